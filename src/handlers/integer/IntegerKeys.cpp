// The Bin and Hex modes' keys: the entry into hexa, the key's arithmetic, the register shown.
#include "handlers/integer/IntegerKeys.h"

#include "display/Display.h"
#include "math/integer/IntegerMath.h"
#include "math/integer/IntegerText.h"
#include "display/Panel.h"

namespace zorbix::integer {
namespace {

// An empty entry leaves hexa as it is, so a key right after a result works on that result.
void takeInEntry(CalcState& s) {
  if (!s.puffer.empty()) readIntegerEntry(s);
}

void showRegister(Calculator& calc) {
  if (calc.state.binMode) {
    entry::showBinary(calc, calc.state.hexa);
  } else {
    entry::showHex(calc, calc.state.hexa);
  }
}

}  // namespace

void integerFunctionKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeInEntry(s);
  s.lastFunc = s.key;
  s.resume = finishIntegerFunction;
  if (s.lastFunc == 'm' || s.lastFunc == 'M') {
    shell::showMemPending(calc);
    return;
  }
  if (shell::storeResult(calc, s.hexa, integerFunction(s.lastFunc, s.hexa))) {
    finishIntegerFunction(calc);
  }
}

void finishIntegerFunction(Calculator& calc) {
  showRegister(calc);
  calc.state.puffer.clear();
}

void integerOperatorKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeInEntry(s);
  s.resume = finishIntegerOperator;
  if (shell::storeResult(calc, s.hexa, integerOperator(s.pendingOp, s.hexb, s.hexa))) {
    finishIntegerOperator(calc);
  }
}

void finishIntegerOperator(Calculator& calc) {
  CalcState& s = calc.state;
  showRegister(calc);
  // After a refusal `key` holds the key that dismissed the message, and it becomes pending.
  s.pendingOp = s.key;
  s.puffer.clear();
  s.hexb = s.hexa;
}

}  // namespace zorbix::integer
