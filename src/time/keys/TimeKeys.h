// The Time mode's operator keys and memory key.
#pragma once

#include "shell/state/Calculator.h"

void timeOperatorKey(Calculator& calc);
void timeMemoryKey(Calculator& calc);
