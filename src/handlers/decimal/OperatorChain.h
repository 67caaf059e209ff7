// The Dez mode's operator keys: each completes the pending operator and becomes pending.
#pragma once

#include "state/Calculator.h"

namespace zorbix::decimal {

// Completes the pending operator. A refusal awaits one more key; the key loop then runs
// the finish recorded in `resume`, finishDecimalOperator, and that key becomes the
// pending operator.
void decimalOperatorKey(Calculator& calc);
// Shows x, makes `key` the pending operator, and keeps x as its left operand.
void finishDecimalOperator(Calculator& calc);

}  // namespace zorbix::decimal
