// The extended real of the whole program, and every function the program computes with on
// it. Other files compute only through these names, so this is the one home that knows how
// the type is made: today the x87 80-bit extended format through long double.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace zorbix {

using Real = long double;

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "zorbix needs long double to be the 80-bit extended format "
              "(64-bit significand, 15-bit exponent), as on x86-64 Linux");

// The fields of the extended format: sign, 15-bit exponent field and the 64-bit significand
// with its explicit leading bit.
struct RealFields {
  bool negative = false;
  unsigned exponentField = 0;  // 0 .. 0x7FFF
  std::uint64_t significand = 0;
};

namespace detail {
// The format in memory: the significand, then the sign bit and the exponent field.
struct RealBytes {
  std::uint64_t significand;
  std::uint16_t signExponent;
  unsigned char padding[sizeof(Real) - 10];
};
}  // namespace detail

// Also usable in constant expressions, to check a constant bit by bit.
constexpr RealFields fieldsOf(Real v) {
  const auto bytes = std::bit_cast<detail::RealBytes>(v);
  return {(bytes.signExponent & 0x8000u) != 0, bytes.signExponent & 0x7FFFu, bytes.significand};
}

constexpr bool sameBits(Real v, unsigned signExponent, std::uint64_t significand) {
  const RealFields f = fieldsOf(v);
  return ((f.negative ? 0x8000u : 0u) | f.exponentField) == signExponent &&
         f.significand == significand;
}

// True for every value of the extended range: not an infinity, not a not-a-number.
inline bool isFinite(Real v) { return std::isfinite(v); }
inline bool signbit(Real v) { return std::signbit(v); }

inline Real abs(Real v) { return std::fabs(v); }
inline Real trunc(Real v) { return std::trunc(v); }        // toward zero
inline Real nearbyint(Real v) { return std::nearbyint(v); }  // to nearest, ties to even
inline long lround(Real v) { return std::lround(v); }      // to nearest, ties away from zero
inline Real sqrt(Real v) { return std::sqrt(v); }

inline Real exp(Real v) { return std::exp(v); }
inline Real ln(Real v) { return std::log(v); }
inline Real sin(Real radians) { return std::sin(radians); }
inline Real cos(Real radians) { return std::cos(radians); }
inline Real atan(Real v) { return std::atan(v); }

}  // namespace zorbix
