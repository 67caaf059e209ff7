// Moving the current value between the number modes (F4 to F7).
#pragma once

#include <cstdint>

#include "shell/state/Calculator.h"

// target: 2 Bin, 10 Dez, 16 Hex, 17 Time. Runs before the mode flags change.
void switchMode(Calculator& calc, std::uint8_t target);
