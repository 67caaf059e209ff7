// The general power through logarithm and exponential, and the factorial.
#pragma once

#include <cstdint>

#include "shell/state/Refusal.h"

namespace zorbix::decimal {

// b raised to e. An exponent above 4931, or a result beyond the extended range, is refused
// with "OV Error"; 0 to a negative power with "DIV/0 Error". A refusal gives e itself.
// A negative base gives the power of its absolute value, negated when the integer part of
// e is odd.
Checked<Real> power(Real b, Real e);

// n! by repeated products; 1 for n below 2.
Real factorial(std::int16_t n);

}  // namespace zorbix::decimal
