// The Dez mode's functions and operators on extended reals, with the guards that keep
// every result inside the extended range.
#include "math/decimal/Functions.h"

#include <cstdint>

#include "math/decimal/Power.h"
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

// The percent of x: of y when y is set, else of 1. The product comes first; only when it
// alone leaves the range is the quotient taken first, so that a result inside the range
// is still given.
Checked<Real> percent(Real x, Real y) {
  if (y == 0) return inExtendedRange(x / kHundred, x);
  Real result = (y * x) / kHundred;
  if (!isFinite(result)) result = y * (x / kHundred);
  return inExtendedRange(result, x);
}

// The 32-bit functions of the Dez mode, on x truncated; x beyond 32 bits is refused.
Checked<Real> onInt32(Real x, std::int32_t (*function)(std::int32_t)) {
  if (!inInt32Range(x)) return {x, Refusal::overflow};
  return {static_cast<Real>(function(truncToInt32(x)))};
}

std::int32_t bitwiseNot(std::int32_t n) {
  return static_cast<std::int32_t>(~static_cast<std::uint32_t>(n));
}

// The integer quotient, remainder and bit operators: both operands truncated to 32 bits.
Checked<Real> onInt32Pair(unsigned char op, Real y, Real x) {
  if (!inInt32Range(x) || !inInt32Range(y)) return {x, Refusal::overflow};
  const std::int64_t right = truncToInt32(x);
  const std::int64_t left = truncToInt32(y);
  const auto a = static_cast<std::uint32_t>(left);
  const auto b = static_cast<std::uint32_t>(right);
  std::int64_t result = 0;
  switch (op) {
    case '\\':
    case ';':
      if (right == 0) return {x, Refusal::divisionByZero};
      // In 64 bits the one quotient beyond 32 bits, -2147483648 / -1, is exact; it then
      // wraps to -2147483648 like the integer modes' division.
      result = op == '\\' ? left / right : left % right;
      break;
    case '&': result = a & b; break;
    case 'O':
    case 'o': result = a | b; break;
    default: result = a ^ b; break;  // "X" and "x"
  }
  return {static_cast<Real>(static_cast<std::int32_t>(static_cast<std::uint32_t>(result)))};
}

}  // namespace

Checked<Real> decimalFunction(unsigned char key, Real x, Real y, AngleUnit unit) {
  switch (key) {
    case 'k':
    case 'K':
      if (x == 0) return {x, Refusal::divisionByZero};
      return inExtendedRange(1 / x, x);
    case 's': return sinAngle(unit, x);
    case 'c': return cosAngle(unit, x);
    case 't': return tanAngle(unit, x);
    case 'T': return {arcTanAngle(unit, x)};
    case 'S':
    case 'C':
      if (x < -1 || x > 1) return {x, Refusal::invalid};
      return {fromRadians(unit, key == 'S' ? arcSin(x) : arcCos(x))};
    case 'r':
    case 'Q':
      if (x < 0) return {x, Refusal::negative};
      return {sqrt(x)};
    case 'q':
    case 'R': return inExtendedRange(x * x, x);
    case 'h': return inExtendedRange((x * x) * x, x);
    case 'H': return {cbrt(x)};  // the real cube root: 8 # H shows -2
    case 'g':
      if (!(x > 0)) return {x, Refusal::invalid};
      return {ln(x) / ln(kTen)};
    case 'G':
      // A result below the range is the nearest tiny value or 0, without a message.
      if (x > kTenPowerLimit) return {x, Refusal::overflow};
      return inExtendedRange(exp10(x), x);
    case 'l':
    case 'E':
      if (!(x > 0)) return {x, Refusal::invalid};
      return {ln(x)};
    case 'e':
    case 'L':
      if (x > kExpLimit) return {x, Refusal::overflow};
      return inExtendedRange(exp(x), x);
    case 'n':
    case 'N': return onInt32(x, bitwiseNot);
    case '<': return onInt32(x, integer::shiftLeftOne);
    case '>': return onInt32(x, integer::shiftRightOne);
    case 'i':
    case 'I': return {trunc(x)};
    case '!':
      if (x >= kFactorialLimit) return {x, Refusal::overflow};
      return {factorial(factorialCount(x))};
    case '%': return percent(x, y);
    case 'p': return {kPi};
    case '0': return {0};
    default: return {x};
  }
}

Checked<Real> decimalOperator(unsigned char op, Real y, Real x) {
  switch (op) {
    case '+': return inExtendedRange(y + x, x);
    case '-': return inExtendedRange(y - x, x);
    case '*': return inExtendedRange(y * x, x);
    case '/':
      if (x == 0) return {x, Refusal::divisionByZero};
      return inExtendedRange(y / x, x);
    case '^': return power(y, x);
    case '\\':
    case ';':
    case '&':
    case 'O':
    case 'o':
    case 'X':
    case 'x': return onInt32Pair(op, y, x);
    default: return {x};
  }
}

}  // namespace zorbix::decimal
