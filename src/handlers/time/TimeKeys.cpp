// The Time mode's keys: the operator chain on hours.minutes values and the memory key.
#include "handlers/time/TimeKeys.h"

#include "display/Display.h"
#include "handlers/shared/Awaited.h"
#include "handlers/shared/EntryValue.h"
#include "handlers/shared/Memory.h"

namespace zorbix::time {
namespace {

// A typed entry goes into x, its colon read as the decimal point ("1:30" is 1.30); an
// empty entry leaves x as shown.
void takeEntry(CalcState& s) {
  if (entryTyped(s)) entry::readTimeEntry(s);
  s.sepAllowed = true;
}

}  // namespace

void timeOperatorKey(Calculator& calc, TimeOperator pending) {
  CalcState& s = calc.state;
  takeEntry(s);
  // "=" and Enter are stored like the operators but leave nothing to carry out later.
  if (pending == nullptr) {
    finishTimeOperator(calc);
  } else {
    shell::storeResult<finishTimeOperator>(calc, s.x, pending(s.y, s.x));  // refused: x stays
  }
}

void finishTimeOperator(Calculator& calc) {
  CalcState& s = calc.state;
  entry::showTime(calc, s.x);
  // After a refused operation `key` holds the key that dismissed the message.
  s.pendingOp = s.key;
  s.puffer.clear();
  s.y = s.x;
}

void timeMemoryKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeEntry(s);
  s.lastFunc = s.key;
  // y and pendingOp stay: a recalled x is the right operand of a pending operator.
  decimal::memoryKey<finishTimeMemory>(calc);
}

void finishTimeMemory(Calculator& calc) {
  entry::showTime(calc, calc.state.x);
  calc.state.puffer.clear();
}

}  // namespace zorbix::time
