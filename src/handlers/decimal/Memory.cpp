// The memory command's second key, on the display register of the current number mode.
#include "handlers/decimal/Memory.h"

#include "math/integer/IntegerText.h"
#include "display/Panel.h"
#include "math/time/TimeMath.h"

namespace zorbix::decimal {
namespace {

// Stores a new memory value; a sum or difference beyond the extended range is refused
// with "OV Error" and leaves the memory as it was. The indicator leaves white before the
// message stands.
void setMemory(Calculator& calc, const Checked<Real>& value) {
  if (!value.refused()) {
    calc.state.mem = value.value;
    return;
  }
  shell::showMemSign(calc);
  shell::showError(calc, value.refusal);
  calc.state.awaiting = Awaiting::memoryErrorKey;
}

// Dez and Time: the display register is x.
void applyToReal(Calculator& calc, bool hoursMinutes) {
  CalcState& s = calc.state;
  switch (s.key) {
    case '+':
      setMemory(calc, hoursMinutes ? time::hmAdd(s.mem, s.x) : inExtendedRange(s.mem + s.x, s.mem));
      break;
    case '-':
      setMemory(calc, hoursMinutes ? time::hmSub(s.mem, s.x) : inExtendedRange(s.mem - s.x, s.mem));
      break;
    case 'C':
    case 'c': s.mem = 0; break;
    case 'R':
    case 'r': s.x = s.mem; break;
    case 'X':
    case 'x':
      s.scratch = s.x;
      s.x = s.mem;
      s.mem = s.scratch;
      break;
    default: break;
  }
}

// Bin and Hex: hexa enters the memory exactly, and leaves it truncated and saturated.
void applyToInteger(Calculator& calc) {
  CalcState& s = calc.state;
  switch (s.key) {
    case '+': setMemory(calc, inExtendedRange(s.mem + s.hexa, s.mem)); break;
    case '-': setMemory(calc, inExtendedRange(s.mem - s.hexa, s.mem)); break;
    case 'C':
    case 'c': s.mem = 0; break;
    case 'R':
    case 'r': s.hexa = integer::saturateToInt(s.mem); break;
    case 'X':
    case 'x':
      s.scratch = s.mem;
      s.mem = s.hexa;
      s.hexa = integer::saturateToInt(s.scratch);
      break;
    default: break;
  }
}

}  // namespace

void memoryCommand(Calculator& calc) {
  CalcState& s = calc.state;
  if (s.binMode || s.hexMode) {
    applyToInteger(calc);
  } else {
    applyToReal(calc, s.timeMode);
  }
  if (s.awaiting == Awaiting::nothing) shell::showMemSign(calc);
}

}  // namespace zorbix::decimal
