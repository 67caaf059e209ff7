// The Dez mode's operator chain: each operator key completes the pending one.
#include "handlers/decimal/OperatorChain.h"

#include "display/Display.h"
#include "handlers/shared/Awaited.h"
#include "handlers/shared/EntryValue.h"

namespace zorbix::decimal {

void decimalOperatorKey(Calculator& calc, DecimalOperator pending) {
  CalcState& s = calc.state;
  if (entryTyped(s)) entry::readDecimalEntry(s);
  s.sepAllowed = true;
  if (pending == nullptr) {
    finishDecimalOperator(calc);
  } else {
    shell::storeResult<finishDecimalOperator>(calc, s.x, pending(s.y, s.x));
  }
}

void finishDecimalOperator(Calculator& calc) {
  CalcState& s = calc.state;
  entry::showDecimal(calc, s.x);
  s.pendingOp = s.key;
  s.puffer.clear();
  s.y = s.x;
}

}  // namespace zorbix::decimal
