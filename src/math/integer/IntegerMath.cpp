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

Checked<std::int32_t> clear(std::int32_t) { return {0}; }
Checked<std::int32_t> shiftLeft(std::int32_t n) { return {shiftLeftOne(n)}; }
Checked<std::int32_t> shiftRight(std::int32_t n) { return {shiftRightOne(n)}; }
Checked<std::int32_t> bitwiseNot(std::int32_t n) { return {fromBits(~bits(n))}; }

Checked<std::int32_t> squareRoot(std::int32_t n) {
  if (n < 0) return {n, Refusal::negative};
  return {roundedRoot(n)};
}

Checked<std::int32_t> square(std::int32_t n) {
  if (n > kSquareLimit || n < -kSquareLimit) return {n, Refusal::overflow};
  return {n * n};
}

Checked<std::int32_t> cube(std::int32_t n) {
  if (n > kCubeLimit || n < -kCubeLimit) return {n, Refusal::overflow};
  return {n * n * n};
}

Checked<std::int32_t> add(std::int32_t left, std::int32_t right) {
  return {fromBits(bits(left) + bits(right))};
}

Checked<std::int32_t> subtract(std::int32_t left, std::int32_t right) {
  return {fromBits(bits(left) - bits(right))};
}

Checked<std::int32_t> multiply(std::int32_t left, std::int32_t right) {
  return {fromBits(bits(left) * bits(right))};
}

Checked<std::int32_t> divide(std::int32_t left, std::int32_t right) {
  if (right == 0) return {right, Refusal::divisionByZero};
  if (left == kIntMin && right == -1) return {kIntMin};  // the one quotient beyond 32 bits wraps
  return {left / right};
}

Checked<std::int32_t> remainder(std::int32_t left, std::int32_t right) {
  if (right == 0) return {right, Refusal::divisionByZero};
  if (right == -1) return {0};  // also keeps kIntMin % -1 from trapping
  return {left % right};
}

Checked<std::int32_t> bitAnd(std::int32_t left, std::int32_t right) {
  return {fromBits(bits(left) & bits(right))};
}

Checked<std::int32_t> bitOr(std::int32_t left, std::int32_t right) {
  return {fromBits(bits(left) | bits(right))};
}

Checked<std::int32_t> bitXor(std::int32_t left, std::int32_t right) {
  return {fromBits(bits(left) ^ bits(right))};
}

}  // namespace zorbix::integer
