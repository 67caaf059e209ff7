// The Bin and Hex modes' function and operator keys on 32-bit two's-complement integers.
#pragma once

#include "state/Calculator.h"

namespace zorbix::integer {

// A refusal, or the memory key, awaits one more key; the key loop then runs the finish
// each records in `resume`.
void integerFunctionKey(Calculator& calc);
void integerOperatorKey(Calculator& calc);

void finishIntegerFunction(Calculator& calc);  // shows hexa, empties the entry
void finishIntegerOperator(Calculator& calc);  // also: `key` pending, hexa its left operand

}  // namespace zorbix::integer
