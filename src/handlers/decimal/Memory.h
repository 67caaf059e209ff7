// The memory command's second step, in the form of the current number mode: the first step
// (the memory key) shows the M indicator white and awaits this key.
#pragma once

#include "state/Calculator.h"

namespace zorbix::decimal {

// Does what the key in `key` says to the memory: "+" "-" add and subtract the shown value,
// "C" clears, "R" recalls, "X" exchanges; any other key only ends the command. Then the M
// indicator shows the sign. A sum beyond the range awaits one more key for its message.
void memoryCommand(Calculator& calc);

}  // namespace zorbix::decimal
