// The Dez mode's one-key functions: each works on x at once and leaves y and the pending
// operator alone. Del arrives here as "0", in the Time mode too.
#include "handlers/decimal/FunctionKeys.h"

#include "math/decimal/Functions.h"
#include "display/Display.h"
#include "text/EntryText.h"
#include "display/Panel.h"

namespace zorbix::decimal {

void decimalFunctionKey(Calculator& calc) {
  CalcState& s = calc.state;
  if (entryTyped(s)) entry::readDecimalEntry(s, s.puffer);
  s.sepAllowed = true;
  // The function is dispatched from lastFunc: the memory key needs `key` for its second key.
  s.lastFunc = s.key;
  s.resume = finishDecimalFunction;
  if (s.lastFunc == 'm' || s.lastFunc == 'M') {
    shell::showMemPending(calc);
    return;
  }
  if (shell::storeResult(calc, s.x, decimalFunction(s.lastFunc, s.x, s.y, angleUnitOf(s)))) {
    finishDecimalFunction(calc);
  }
}

void finishDecimalFunction(Calculator& calc) {
  entry::showDecimal(calc, calc.state.x);
  calc.state.puffer.clear();
}

}  // namespace zorbix::decimal
