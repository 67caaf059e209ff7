// The Dez mode's one-key functions: each works on x at once and leaves y and the pending
// operator alone. Del arrives here as "0", in the Time mode too.
#include "handlers/decimal/FunctionKeys.h"

#include "display/Display.h"
#include "handlers/shared/Awaited.h"
#include "handlers/shared/EntryValue.h"
#include "handlers/shared/Memory.h"

namespace zorbix::decimal {

void decimalFunctionKey(Calculator& calc, DecimalFunction function) {
  CalcState& s = calc.state;
  if (entryTyped(s)) entry::readDecimalEntry(s);
  s.sepAllowed = true;
  // The function key stays in lastFunc: the memory key needs `key` for its second key.
  s.lastFunc = s.key;
  if (s.lastFunc == 'm' || s.lastFunc == 'M') {
    memoryKey<finishDecimalFunction>(calc);
    return;
  }
  shell::storeResult<finishDecimalFunction>(calc, s.x, function(s.x, s.y, angleUnitOf(s)));
}

void finishDecimalFunction(Calculator& calc) {
  entry::showDecimal(calc, calc.state.x);
  calc.state.puffer.clear();
}

}  // namespace zorbix::decimal
