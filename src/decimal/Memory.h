// The two-key memory command, in the form of the current number mode.
#pragma once

#include "shell/Calculator.h"

void memoryKey(Calculator& calc);
