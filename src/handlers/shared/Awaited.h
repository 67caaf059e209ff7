// A refused result in a handler: the error line shows the refusal's message, and the key
// that dismisses it is awaited; the handler then finishes as after success. Each handler
// names its finish, so the awaited step is one plain function, made here for that finish.
#pragma once

#include "display/Panel.h"
#include "state/Calculator.h"
#include "state/Refusal.h"

namespace zorbix::shell {

// The awaited step after a refusal's message: back to the working colour, then the finish.
// The dismissing key stays in `key` (an operator handler's finish makes it pending).
template <AwaitedStep Finish>
void afterError(Calculator& calc) {
  endError(calc);
  Finish(calc);
}

// The refusal's message on the error line; the key that dismisses it is awaited, then Finish.
template <AwaitedStep Finish>
void refuse(Calculator& calc, Refusal why) {
  showError(calc, why);
  calc.state.awaited = afterError<Finish>;
}

// register := the result, where a refused result's value is what the register keeps; then
// Finish, at once or, after a refusal, once a key has dismissed its message.
template <AwaitedStep Finish, typename T>
void storeResult(Calculator& calc, T& target, const Checked<T>& result) {
  target = result.value;
  if (result.refused()) {
    refuse<Finish>(calc, result.refusal);
  } else {
    Finish(calc);
  }
}

}  // namespace zorbix::shell
