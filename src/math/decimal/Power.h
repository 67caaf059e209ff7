// The general power, correctly rounded, and the factorial.
#pragma once

#include <cstdint>

#include "state/Refusal.h"

namespace zorbix::decimal {

// b raised to e, the extended value nearest to the true power. A result beyond the extended
// range is refused with "OV Error" (one below it is the nearest tiny value or 0); 0 to a
// negative power with "DIV/0 Error"; a negative base with an exponent that is not an
// integer, which has no real power, with "<0 Error". A refusal gives e itself. A negative
// base to an integer power is negative when the exponent is odd. 0 to the 0 is 0.
Checked<Real> power(Real b, Real e);

// n! by repeated products; 1 for n below 2.
Real factorial(std::int16_t n);

}  // namespace zorbix::decimal
