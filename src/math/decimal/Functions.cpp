// The Dez mode's functions and operators on extended reals, with the guards that keep
// every result inside the extended range.
#include "math/decimal/Functions.h"

#include <cstdint>

#include "math/integer/IntegerText.h"

namespace zorbix::decimal {
namespace {

constexpr Real kTen = 10;
constexpr Real kHundred = 100;
constexpr Real kTenPowerLimit = 4932;
// The nearest extended value to 11356.523, just below ln of the largest extended value.
constexpr Real kExpLimit = 0xB.172178D4FDF3B64p+10_x;
constexpr Real kFactorialLimit = 1755;

static_assert(sameBits(kExpLimit, 0x400C, 0xB172178D4FDF3B64u));

using integer::inInt32Range;
using integer::truncToInt32;

// The factorial's 16-bit count: v truncated toward zero and saturated at the 16-bit
// bounds, so that a large negative value stays negative (and gives 1).
std::int16_t factorialCount(Real v) {
  const Real whole = trunc(v);
  if (whole < INT16_MIN) return INT16_MIN;
  if (whole > INT16_MAX) return INT16_MAX;
  return static_cast<std::int16_t>(whole);
}

// The 32-bit functions of the Dez mode, on x truncated; x beyond 32 bits is refused.
Checked<Real> onInt32(Real x, std::int32_t (*function)(std::int32_t)) {
  if (!inInt32Range(x)) return {x, Refusal::overflow};
  return {static_cast<Real>(function(truncToInt32(x)))};
}

std::int32_t invertBits(std::int32_t n) {
  return static_cast<std::int32_t>(~static_cast<std::uint32_t>(n));
}

// The integer quotient, remainder and bit operators: both operands truncated to 32 bits,
// the result wrapped to 32 bits.
Checked<Real> onInt32Pair(Real y, Real x,
                          Checked<std::int64_t> (*combine)(std::int64_t left, std::int64_t right)) {
  if (!inInt32Range(x) || !inInt32Range(y)) return {x, Refusal::overflow};
  const Checked<std::int64_t> result = combine(truncToInt32(y), truncToInt32(x));
  if (result.refused()) return {x, result.refusal};
  return {static_cast<Real>(static_cast<std::int32_t>(static_cast<std::uint32_t>(result.value)))};
}

// In 64 bits the one quotient beyond 32 bits, -2147483648 / -1, is exact; it then wraps to
// -2147483648 like the integer modes' division.
Checked<std::int64_t> int64Quotient(std::int64_t left, std::int64_t right) {
  if (right == 0) return {0, Refusal::divisionByZero};
  return {left / right};
}

Checked<std::int64_t> int64Remainder(std::int64_t left, std::int64_t right) {
  if (right == 0) return {0, Refusal::divisionByZero};
  return {left % right};
}

std::uint32_t bits(std::int64_t n) { return static_cast<std::uint32_t>(n); }
Checked<std::int64_t> int64And(std::int64_t a, std::int64_t b) { return {bits(a) & bits(b)}; }
Checked<std::int64_t> int64Or(std::int64_t a, std::int64_t b) { return {bits(a) | bits(b)}; }
Checked<std::int64_t> int64Xor(std::int64_t a, std::int64_t b) { return {bits(a) ^ bits(b)}; }

}  // namespace

Checked<Real> reciprocal(Real x, Real, AngleUnit) {
  if (x == 0) return {x, Refusal::divisionByZero};
  return inExtendedRange(1 / x, x);
}

Checked<Real> sine(Real x, Real, AngleUnit unit) { return sinAngle(unit, x); }
Checked<Real> cosine(Real x, Real, AngleUnit unit) { return cosAngle(unit, x); }
Checked<Real> tangent(Real x, Real, AngleUnit unit) { return tanAngle(unit, x); }

Checked<Real> arcSine(Real x, Real, AngleUnit unit) {
  if (x < -1 || x > 1) return {x, Refusal::invalid};
  return {fromRadians(unit, arcSin(x))};
}

Checked<Real> arcCosine(Real x, Real, AngleUnit unit) {
  if (x < -1 || x > 1) return {x, Refusal::invalid};
  return {fromRadians(unit, arcCos(x))};
}

Checked<Real> arcTangent(Real x, Real, AngleUnit unit) { return {arcTanAngle(unit, x)}; }

Checked<Real> squareRoot(Real x, Real, AngleUnit) {
  if (x < 0) return {x, Refusal::negative};
  return {sqrt(x)};
}

Checked<Real> square(Real x, Real, AngleUnit) { return inExtendedRange(x * x, x); }
Checked<Real> cube(Real x, Real, AngleUnit) { return inExtendedRange((x * x) * x, x); }
Checked<Real> cubeRoot(Real x, Real, AngleUnit) { return {cbrt(x)}; }

Checked<Real> commonLog(Real x, Real, AngleUnit) {
  if (!(x > 0)) return {x, Refusal::invalid};
  return {ln(x) / ln(kTen)};
}

Checked<Real> tenPower(Real x, Real, AngleUnit) {
  // A result below the range is the nearest tiny value or 0, without a message.
  if (x > kTenPowerLimit) return {x, Refusal::overflow};
  return inExtendedRange(exp10(x), x);
}

Checked<Real> naturalLog(Real x, Real, AngleUnit) {
  if (!(x > 0)) return {x, Refusal::invalid};
  return {ln(x)};
}

Checked<Real> exponential(Real x, Real, AngleUnit) {
  if (x > kExpLimit) return {x, Refusal::overflow};
  return inExtendedRange(exp(x), x);
}

Checked<Real> bitwiseNot(Real x, Real, AngleUnit) { return onInt32(x, invertBits); }
Checked<Real> shiftLeft(Real x, Real, AngleUnit) { return onInt32(x, integer::shiftLeftOne); }
Checked<Real> shiftRight(Real x, Real, AngleUnit) { return onInt32(x, integer::shiftRightOne); }
Checked<Real> integerPart(Real x, Real, AngleUnit) { return {trunc(x)}; }

Checked<Real> factorialOf(Real x, Real, AngleUnit) {
  if (x >= kFactorialLimit) return {x, Refusal::overflow};
  return {factorial(factorialCount(x))};
}

// The product comes first; only when it alone leaves the range is the quotient taken
// first, so that a result inside the range is still given.
Checked<Real> percent(Real x, Real y, AngleUnit) {
  if (y == 0) return inExtendedRange(x / kHundred, x);
  Real result = (y * x) / kHundred;
  if (!isFinite(result)) result = y * (x / kHundred);
  return inExtendedRange(result, x);
}

Checked<Real> pi(Real, Real, AngleUnit) { return {kPi}; }
Checked<Real> zero(Real, Real, AngleUnit) { return {0}; }

Checked<Real> add(Real y, Real x) { return inExtendedRange(y + x, x); }
Checked<Real> subtract(Real y, Real x) { return inExtendedRange(y - x, x); }
Checked<Real> multiply(Real y, Real x) { return inExtendedRange(y * x, x); }

Checked<Real> divide(Real y, Real x) {
  if (x == 0) return {x, Refusal::divisionByZero};
  return inExtendedRange(y / x, x);
}

Checked<Real> quotient(Real y, Real x) { return onInt32Pair(y, x, int64Quotient); }
Checked<Real> remainder(Real y, Real x) { return onInt32Pair(y, x, int64Remainder); }

Checked<Real> bitAnd(Real y, Real x) { return onInt32Pair(y, x, int64And); }
Checked<Real> bitOr(Real y, Real x) { return onInt32Pair(y, x, int64Or); }
Checked<Real> bitXor(Real y, Real x) { return onInt32Pair(y, x, int64Xor); }

}  // namespace zorbix::decimal
