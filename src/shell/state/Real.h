// The extended real of the whole program: the 80-bit x87 extended format.
#pragma once

#include <cfloat>

using Real = long double;

#include <cstdint>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "zorbix needs long double to be the 80-bit extended format "
              "(64-bit significand, 15-bit exponent), as on x86-64 Linux");

// The extended format in memory, for checking constants bit by bit: the significand with
// its explicit leading bit, then the sign bit and the 15-bit exponent field.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signExponent;
  unsigned char padding[sizeof(Real) - 10];
};
