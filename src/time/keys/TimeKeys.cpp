// The Time mode's keys: the operator chain on hours.minutes values and the memory key.
#include "time/keys/TimeKeys.h"

#include <cmath>

#include "decimal/keys/Memory.h"
#include "entry/keys/EntryLine.h"
#include "shell/panel/Panel.h"
#include "time/math/TimeMath.h"

namespace {

// A typed entry goes into x, its colon read as the decimal point ("1:30" is 1.30); an
// empty entry leaves x as shown.
void takeEntry(CalcState& s) {
  if (!s.puffer.empty()) readTimeEntry(s, s.puffer);
  s.sepAllowed = true;
}

// Sets x to a base-60 result, or shows "OV Error" and keeps x when it left the range.
void setResult(Calculator& calc, Real result) { setInRange(calc, calc.state.x, result); }

}  // namespace

void timeOperatorKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeEntry(s);
  // "=" and Enter are stored like the operators but leave nothing to carry out later.
  if (s.pendingOp == '+') setResult(calc, hmAdd(s, s.y, s.x));
  else if (s.pendingOp == '-') setResult(calc, hmSub(s, s.y, s.x));
  showTime(calc, s.x);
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
  memoryKey(calc);
  showTime(calc, s.x);
  s.puffer.clear();
}
