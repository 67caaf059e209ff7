// The Dez mode's operator keys: each completes the pending operator and becomes pending.
#pragma once

#include "shell/state/Calculator.h"

void decimalOperatorKey(Calculator& calc);
