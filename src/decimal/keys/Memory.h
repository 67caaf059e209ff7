// The two-key memory command, in the form of the current number mode.
#pragma once

#include "shell/state/Calculator.h"

void memoryKey(Calculator& calc);
