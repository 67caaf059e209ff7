// The Dez mode's operator keys: each completes the pending operator and becomes pending.
#pragma once

#include "math/decimal/Functions.h"
#include "state/Calculator.h"

namespace zorbix::decimal {

// Completes the pending operator, whose function the key loop gives from the pending key's
// row (null: nothing to complete, as after "=", Enter or at the start). A refusal awaits
// one more key; finishDecimalOperator then ends the handler, and that key becomes the
// pending operator.
void decimalOperatorKey(Calculator& calc, DecimalOperator pending);
// Shows x, makes `key` the pending operator, and keeps x as its left operand.
void finishDecimalOperator(Calculator& calc);

}  // namespace zorbix::decimal
