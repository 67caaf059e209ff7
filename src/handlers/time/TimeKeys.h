// The Time mode's operator keys and memory key.
#pragma once

#include "math/time/TimeMath.h"
#include "state/Calculator.h"

namespace zorbix::time {

// The operator key gets the pending operator's function from the pending key's row (null:
// nothing to complete). A refusal, or the memory key, awaits one more key; the handler's
// finish then ends it.
void timeOperatorKey(Calculator& calc, TimeOperator pending);
void timeMemoryKey(Calculator& calc);

void finishTimeOperator(Calculator& calc);  // shows x as h:mm, `key` pending, x its left operand
void finishTimeMemory(Calculator& calc);    // shows x as h:mm, empties the entry

}  // namespace zorbix::time
