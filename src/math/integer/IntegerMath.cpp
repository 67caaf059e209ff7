// The integer keys' arithmetic. Arithmetic that may leave 32 bits is done on unsigned
// values, so it wraps without undefined behaviour.
#include "math/integer/IntegerMath.h"

#include <limits>

#include "math/integer/IntegerText.h"

namespace zorbix::integer {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kSquareLimit = 46340;  // the largest base whose square fits
constexpr std::int32_t kCubeLimit = 1290;     // the largest base whose cube fits

std::uint32_t bits(std::int32_t n) { return static_cast<std::uint32_t>(n); }
std::int32_t fromBits(std::uint32_t b) { return static_cast<std::int32_t>(b); }

// The nearest integer to the exact root; the root of an integer is never halfway.
std::int32_t roundedRoot(std::int32_t n) {
  return static_cast<std::int32_t>(lround(sqrt(static_cast<Real>(n))));
}

}  // namespace

Checked<std::int32_t> integerFunction(unsigned char key, std::int32_t n) {
  switch (key) {
    case '0': return {0};
    case '<': return {shiftLeftOne(n)};
    case '>': return {shiftRightOne(n)};
    case 'N':
    case 'n': return {fromBits(~bits(n))};
    case 'r':
    case 'Q':
      if (n < 0) return {n, Refusal::negative};
      return {roundedRoot(n)};
    case 'R':
    case 'q':
      if (n > kSquareLimit || n < -kSquareLimit) return {n, Refusal::overflow};
      return {n * n};
    case 'h':
      if (n > kCubeLimit || n < -kCubeLimit) return {n, Refusal::overflow};
      return {n * n * n};
    default: return {n};
  }
}

Checked<std::int32_t> integerOperator(unsigned char op, std::int32_t left, std::int32_t right) {
  switch (op) {
    case '+': return {fromBits(bits(left) + bits(right))};
    case '-': return {fromBits(bits(left) - bits(right))};
    case '*': return {fromBits(bits(left) * bits(right))};
    case '/':
    case '\\':
      if (right == 0) return {right, Refusal::divisionByZero};
      if (left == kIntMin && right == -1) return {kIntMin};  // the one quotient beyond 32 bits wraps
      return {left / right};
    case ';':
      if (right == 0) return {right, Refusal::divisionByZero};
      if (right == -1) return {0};  // also keeps kIntMin % -1 from trapping
      return {left % right};
    case '&': return {fromBits(bits(left) & bits(right))};
    case 'O':
    case 'o': return {fromBits(bits(left) | bits(right))};
    case 'X':
    case 'x': return {fromBits(bits(left) ^ bits(right))};
    default: return {right};  // none, "=" and Enter: nothing to complete
  }
}

}  // namespace zorbix::integer
