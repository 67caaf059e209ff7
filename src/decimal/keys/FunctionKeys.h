// The Dez mode's one-key functions (and Del, and the memory key in the Dez and Time modes).
#pragma once

#include "shell/state/Calculator.h"

void decimalFunctionKey(Calculator& calc);
