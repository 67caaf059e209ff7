// The Dez mode's operator chain: each operator key completes the pending one.
#include "handlers/decimal/OperatorChain.h"

#include "math/decimal/Functions.h"
#include "display/Display.h"
#include "text/EntryText.h"
#include "display/Panel.h"

namespace zorbix::decimal {

void decimalOperatorKey(Calculator& calc) {
  CalcState& s = calc.state;
  if (entryTyped(s)) entry::readDecimalEntry(s, s.puffer);
  s.sepAllowed = true;
  s.resume = finishDecimalOperator;
  if (shell::storeResult(calc, s.x, decimalOperator(s.pendingOp, s.y, s.x))) {
    finishDecimalOperator(calc);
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
