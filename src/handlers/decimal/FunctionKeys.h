// The Dez mode's one-key functions (and Del, and the memory key in the Dez mode).
#pragma once

#include "state/Calculator.h"

namespace zorbix::decimal {

// The function in `key` on x. A refusal, or the memory key, awaits one more key; the key
// loop then runs the finish recorded in `resume`, finishDecimalFunction.
void decimalFunctionKey(Calculator& calc);
// Shows x and empties the entry.
void finishDecimalFunction(Calculator& calc);

}  // namespace zorbix::decimal
