// The Bin and Hex modes' function and operator keys on 32-bit two's-complement integers.
#pragma once

#include "shell/state/Calculator.h"

void integerFunctionKey(Calculator& calc);
void integerOperatorKey(Calculator& calc);
