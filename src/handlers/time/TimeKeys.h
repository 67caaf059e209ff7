// The Time mode's operator keys and memory key.
#pragma once

#include "state/Calculator.h"

namespace zorbix::time {

// A refusal, or the memory key, awaits one more key; the key loop then runs the finish
// each records in `resume`.
void timeOperatorKey(Calculator& calc);
void timeMemoryKey(Calculator& calc);

void finishTimeOperator(Calculator& calc);  // shows x as h:mm, `key` pending, x its left operand
void finishTimeMemory(Calculator& calc);    // shows x as h:mm, empties the entry

}  // namespace zorbix::time
