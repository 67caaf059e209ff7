// Decimal and hexadecimal constants of the tests as extended reals, and MPFR numbers rounded
// to the extended format. 1.3_r is the extended value nearest to 1.3 (ties to even, onto
// the denormals, beyond the range an infinity), converted by MPFR from the literal's text:
// it depends neither on the platform's long double nor on the code under test.
#pragma once

#include <mpfr.h>

#include "number/Real.h"

namespace testing_support {

// A wide MPFR value rounded to the extended format with its denormals and overflow; the bits
// come from the value's parts, not from the code under test.
zorbix::ExtendedBits toExtended(mpfr_srcptr wide, mpfr_rnd_t rounding);

// The literal's text, decimal or hexadecimal with a power of two (0x1p-64_r).
zorbix::Real operator""_r(const char* text);

}  // namespace testing_support
