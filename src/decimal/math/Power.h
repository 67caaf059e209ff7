// The general power through logarithm and exponential, and the factorial.
#pragma once

#include <cstdint>

#include "shell/state/Calculator.h"

// b raised to e. An exponent above 4931 shows "OV Error" and gives e itself.
Real power(Calculator& calc, Real b, Real e);
// b raised to e (e not negative) into `scratch`; the sign from a negative base by the
// parity of the integer part of e.
void powerCore(Calculator& calc, Real b, Real e);
Real factorial(std::int16_t n);
