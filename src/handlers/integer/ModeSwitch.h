// Moving the current value between the number modes (F4 to F7).
#pragma once

#include "state/Calculator.h"

namespace zorbix::integer {

// Runs before the mode flags change, so it still sees the mode being left.
void switchMode(Calculator& calc, NumberMode target);

}  // namespace zorbix::integer
