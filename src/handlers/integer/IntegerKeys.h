// The Bin and Hex modes' function and operator keys on 32-bit two's-complement integers.
#pragma once

#include "math/integer/IntegerMath.h"
#include "state/Calculator.h"

namespace zorbix::integer {

// As in the Dez mode: a function key gets its function from its row (none for the memory
// key, which runs the memory command), an operator key the pending operator's (null:
// nothing to complete). A refusal, or the memory key, awaits one more key; the handler's
// finish then ends it.
void integerFunctionKey(Calculator& calc, IntegerFunction function);
void integerOperatorKey(Calculator& calc, IntegerOperator pending);

void finishIntegerFunction(Calculator& calc);  // shows hexa, empties the entry
void finishIntegerOperator(Calculator& calc);  // also: `key` pending, hexa its left operand

}  // namespace zorbix::integer
