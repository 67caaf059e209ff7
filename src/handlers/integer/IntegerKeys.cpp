// The Bin and Hex modes' keys: the entry into hexa, the key's arithmetic, the register shown.
#include "handlers/integer/IntegerKeys.h"

#include "display/Display.h"
#include "handlers/shared/Awaited.h"
#include "handlers/shared/EntryValue.h"
#include "handlers/shared/Memory.h"

namespace zorbix::integer {
namespace {

// An empty entry leaves hexa as it is, so a key right after a result works on that result.
void takeInEntry(CalcState& s) {
  if (!s.puffer.empty()) entry::readIntegerEntry(s);
}

void showRegister(Calculator& calc) {
  if (calc.state.binMode) {
    entry::showBinary(calc, calc.state.hexa);
  } else {
    entry::showHex(calc, calc.state.hexa);
  }
}

}  // namespace

void integerFunctionKey(Calculator& calc, IntegerFunction function) {
  CalcState& s = calc.state;
  takeInEntry(s);
  s.lastFunc = s.key;
  if (s.lastFunc == 'm' || s.lastFunc == 'M') {
    decimal::memoryKey<finishIntegerFunction>(calc);
    return;
  }
  shell::storeResult<finishIntegerFunction>(calc, s.hexa, function(s.hexa));
}

void finishIntegerFunction(Calculator& calc) {
  showRegister(calc);
  calc.state.puffer.clear();
}

void integerOperatorKey(Calculator& calc, IntegerOperator pending) {
  CalcState& s = calc.state;
  takeInEntry(s);
  if (pending == nullptr) {
    finishIntegerOperator(calc);
  } else {
    shell::storeResult<finishIntegerOperator>(calc, s.hexa, pending(s.hexb, s.hexa));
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
