// The extended real of the whole program, and every function the program computes with on
// it. Other files compute only through these names, so this is the one home that knows how
// the type is made: the x87's 80-bit extended format, through long double where the
// compiler's long double is that format on the x87 (x86-64 with GCC or clang), through the
// software type of SoftReal.h everywhere else (a 53-bit, quad or double-double long double,
// either byte order) and on x86-64 when built with ZORBIX_SOFT_REAL, with the same results
// bit for bit. The elementary functions are correctly rounded, from one implementation on
// every CPU.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "number/SoftReal.h"

#if !defined(ZORBIX_SOFT_REAL) && defined(__x86_64__) && \
    defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384
#define ZORBIX_REAL_IN_SOFTWARE 0
#include <cfloat>
#include <cmath>
#else
#define ZORBIX_REAL_IN_SOFTWARE 1
#endif

namespace zorbix {

#if ZORBIX_REAL_IN_SOFTWARE

using Real = SoftReal;

constexpr ExtendedBits bitsOf(Real v) { return v.bits(); }
constexpr Real realOf(ExtendedBits b) { return Real::fromBits(b); }

#else

using Real = long double;

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && sizeof(Real) == sizeof(ExtendedBits),
              "long double is the x87 80-bit extended format");

constexpr ExtendedBits bitsOf(Real v) { return std::bit_cast<ExtendedBits>(v); }
constexpr Real realOf(ExtendedBits b) {
  b = {b.significand, b.signExponent, {}};
  return std::bit_cast<Real>(b);
}

#endif

// The program's constants beyond the integers, written as hexadecimal floating literals with
// the suffix _x (0xC.90FDAA22168C235p-2_x): the digits and the power of two give the bits
// exactly in every build, and a literal that the format cannot hold exactly does not compile.
consteval Real operator""_x(const char* text) { return realOf(extended::fromHexLiteral(text)); }

// The fields of the extended format: sign, 15-bit exponent field and the 64-bit significand
// with its explicit leading bit.
struct RealFields {
  bool negative = false;
  unsigned exponentField = 0;  // 0 .. 0x7FFF
  std::uint64_t significand = 0;
};

// Also usable in constant expressions, to check a constant bit by bit.
constexpr RealFields fieldsOf(Real v) {
  const ExtendedBits bits = bitsOf(v);
  return {(bits.signExponent & 0x8000u) != 0, bits.signExponent & 0x7FFFu, bits.significand};
}

constexpr bool sameBits(Real v, unsigned signExponent, std::uint64_t significand) {
  const RealFields f = fieldsOf(v);
  return ((f.negative ? 0x8000u : 0u) | f.exponentField) == signExponent &&
         f.significand == significand;
}

#if ZORBIX_REAL_IN_SOFTWARE

// True for every value of the extended range: not an infinity, not a not-a-number.
constexpr bool isFinite(Real v) {
  return extended::exponentField(v.bits()) != extended::kMaxField && !extended::isUnordered(v.bits());
}
constexpr bool signbit(Real v) { return extended::isNegative(v.bits()); }

constexpr Real abs(Real v) { return signbit(v) ? -v : v; }
inline Real trunc(Real v) { return realOf(extended::truncate(v.bits())); }         // toward zero
inline Real nearbyint(Real v) { return realOf(extended::roundToIntegral(v.bits())); }  // ties to even
// To nearest, ties away from zero.
constexpr std::int64_t lround(Real v) { return extended::toInt64RoundedHalfAway(v.bits()); }
inline Real sqrt(Real v) { return realOf(extended::squareRoot(v.bits())); }
// The exact remainder of a / b with the sign of a (a - n * b, n = a / b truncated).
inline Real fmod(Real a, Real b) { return realOf(extended::remainder(a.bits(), b.bits())); }

// x toward y by one unit in the last place; x times 2^n.
constexpr Real nextAfter(Real x, Real y) { return realOf(extended::nextAfter(x.bits(), y.bits())); }
inline Real scaleByTwo(Real v, int n) { return realOf(extended::scaleByPowerOfTwo(v.bits(), n)); }

// Ties a value to this point of the program; the software type needs no barrier, as no
// environment of the processor rounds it.
inline void pin(Real&) {}
template <std::integral I>
inline void pin(I&) {}

// The rounding of extended arithmetic set up for a conversion; the software type always
// rounds to nearest and touches no environment of the processor, so there is nothing to do.
class ConversionFloatEnv {
 public:
  ConversionFloatEnv() {}          // NOLINT: not trivial, so that a scope of it is no unused variable
  ~ConversionFloatEnv() {}         // NOLINT
  ConversionFloatEnv(const ConversionFloatEnv&) = delete;
  ConversionFloatEnv& operator=(const ConversionFloatEnv&) = delete;
};

#else

// True for every value of the extended range: not an infinity, not a not-a-number.
inline bool isFinite(Real v) { return std::isfinite(v); }
inline bool signbit(Real v) { return std::signbit(v); }

inline Real abs(Real v) { return std::fabs(v); }
inline Real trunc(Real v) { return std::trunc(v); }        // toward zero
inline Real nearbyint(Real v) { return std::nearbyint(v); }  // to nearest, ties to even
inline std::int64_t lround(Real v) { return std::llround(v); }  // to nearest, ties away from zero
inline Real sqrt(Real v) { return std::sqrt(v); }
// The exact remainder of a / b with the sign of a (a - n * b, n = a / b truncated).
inline Real fmod(Real a, Real b) { return std::fmod(a, b); }

// x toward y by one unit in the last place; x times 2^n.
inline Real nextAfter(Real x, Real y) { return std::nextafter(x, y); }
inline Real scaleByTwo(Real v, int n) { return std::ldexp(v, n); }

// Ties a value to this point of the program, between the switches of the environment: the
// arithmetic that produces it stays before, the arithmetic that uses it stays after.
inline void pin(Real& x) { __asm__ __volatile__("" : "+t"(x)); }
template <std::integral I>
inline void pin(I& x) {
  __asm__ __volatile__("" : "+r"(x));
}

// The floating-point environment of a conversion, for the lifetime of the object: it saves
// the caller's x87 control and status words, masks every exception and selects rounding to
// nearest with a 64-bit significand; the destructor puts the caller's words back as they
// were, raised flags, masks and rounding mode included, and drops the flags the conversion
// raised. Extended arithmetic uses only these words (the SSE register is neither used nor
// changed), and saving a whole environment costs more than a conversion.
class ConversionFloatEnv {
 public:
  ConversionFloatEnv();
  ~ConversionFloatEnv();
  ConversionFloatEnv(const ConversionFloatEnv&) = delete;
  ConversionFloatEnv& operator=(const ConversionFloatEnv&) = delete;

 private:
  std::uint16_t controlWord_ = 0;
  std::uint16_t statusWord_ = 0;
};

#endif

// The elementary functions, correctly rounded (the extended value nearest to the true
// result, ties to even) by one implementation on every CPU.
inline Real exp(Real v) { return realOf(extended::exp(bitsOf(v))); }
inline Real ln(Real v) { return realOf(extended::log(bitsOf(v))); }
inline Real sin(Real radians) { return realOf(extended::sin(bitsOf(radians))); }
inline Real cos(Real radians) { return realOf(extended::cos(bitsOf(radians))); }
inline Real atan(Real v) { return realOf(extended::atan(bitsOf(v))); }
// base to the power exponent (a negative base only with an integral exponent), 10 to the
// v, and the real cube root (negative for a negative v).
inline Real pow(Real base, Real exponent) { return realOf(extended::power(bitsOf(base), bitsOf(exponent))); }
inline Real exp10(Real v) { return realOf(extended::exp10(bitsOf(v))); }
inline Real cbrt(Real v) { return realOf(extended::cbrt(bitsOf(v))); }

}  // namespace zorbix
