// The Dez mode's one-key functions (and Del, and the memory key in the Dez mode).
#pragma once

#include "math/decimal/Functions.h"
#include "state/Calculator.h"

namespace zorbix::decimal {

// The function key in `key`: its function, from the key's row, on x; the memory key (whose
// row has no function) runs the memory command. A refusal, or the memory key, awaits one
// more key; finishDecimalFunction then ends the handler.
void decimalFunctionKey(Calculator& calc, DecimalFunction function);
// Shows x and empties the entry.
void finishDecimalFunction(Calculator& calc);

}  // namespace zorbix::decimal
