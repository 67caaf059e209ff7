// The Time mode's keys: the operator chain on hours.minutes values and the memory key.
#include "handlers/time/TimeKeys.h"

#include "display/Display.h"
#include "display/Panel.h"
#include "math/time/TimeMath.h"

namespace zorbix::time {
namespace {

// A typed entry goes into x, its colon read as the decimal point ("1:30" is 1.30); an
// empty entry leaves x as shown.
void takeEntry(CalcState& s) {
  if (entryTyped(s)) readTimeEntry(s, s.puffer);
  s.sepAllowed = true;
}

}  // namespace

void timeOperatorKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeEntry(s);
  s.resume = finishTimeOperator;
  // "=" and Enter are stored like the operators but leave nothing to carry out later.
  if (s.pendingOp == '+' || s.pendingOp == '-') {
    const Checked<Real> result = s.pendingOp == '+' ? hmAdd(s.y, s.x) : hmSub(s.y, s.x);
    if (!shell::storeResult(calc, s.x, result)) return;  // refused: x stays as it was
  }
  finishTimeOperator(calc);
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
  s.resume = finishTimeMemory;
  // y and pendingOp stay: a recalled x is the right operand of a pending operator.
  shell::showMemPending(calc);
}

void finishTimeMemory(Calculator& calc) {
  entry::showTime(calc, calc.state.x);
  calc.state.puffer.clear();
}

}  // namespace zorbix::time
