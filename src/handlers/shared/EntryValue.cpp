// Reading the entry into the register: the pure parse, then the value and its code stored.
#include "handlers/shared/EntryValue.h"

#include "math/integer/IntegerText.h"
#include "math/time/TimeMath.h"
#include "text/NumberText.h"

namespace zorbix::entry {
namespace {

void store(CalcState& s, const Parsed<Real>& parsed) {
  s.x = parsed.value;
  s.valCode = parsed.errorPos;
}

}  // namespace

void readDecimalEntry(CalcState& s) { store(s, parseDecimal(s.puffer)); }

void readTimeEntry(CalcState& s) { store(s, time::parseTimeEntry(s.puffer)); }

void readIntegerEntry(CalcState& s) {
  s.hexa = s.binMode ? integer::binTextToInt(s.puffer) : integer::hexTextToInt(s.puffer, s.valCode);
}

}  // namespace zorbix::entry
