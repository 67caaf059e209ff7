// The Dez mode's one-key functions (and Del, and the memory key in the Dez mode).
#pragma once

#include "state/Calculator.h"

namespace zorbix::decimal {

// The function in `key` on x, or the memory command. A refusal, or the memory key, awaits
// one more key; finishDecimalFunction then ends the handler.
void decimalFunctionKey(Calculator& calc);
// Shows x and empties the entry.
void finishDecimalFunction(Calculator& calc);

}  // namespace zorbix::decimal
