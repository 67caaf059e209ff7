// The general power and the factorial.
#include "decimal/math/Power.h"

namespace zorbix::decimal {
namespace {

constexpr Real kExponentLimit = 4931.0L;

// b raised to e, e not negative; the sign from a negative base by the parity of the integer
// part of e.
Real powerOfMagnitude(Real b, Real e) {
  if (b > 0) return exp(ln(b) * e);
  if (b == 0) return 0;
  const Real half = trunc(e) / 2;
  const Real magnitude = exp(ln(b * -1) * e);
  return half == trunc(half) ? magnitude : magnitude * -1;
}

}  // namespace

Checked<Real> power(Real b, Real e) {
  if (e > kExponentLimit) return {e, Refusal::overflow};
  if (e >= 0) {
    const Real result = powerOfMagnitude(b, e);
    // A result beyond the extended range is refused like an exponent beyond the limit.
    if (!isFinite(result)) return {e, Refusal::overflow};
    return {result};
  }
  const Real positive = powerOfMagnitude(b, e * -1);
  // 0 to a negative power would divide by zero.
  if (positive == 0) return {e, Refusal::divisionByZero};
  if (!isFinite(positive)) {
    // The positive power overflowed, so the true result is below the normal range: take it
    // directly, which gives the nearest tiny value or 0, as the number parse treats an
    // underflow.
    const Real magnitude = exp(ln(abs(b)) * e);
    return {signbit(positive) ? -magnitude : magnitude};
  }
  return {1 / positive};
}

Real factorial(std::int16_t n) {
  Real r = 1;
  for (int i = 2; i <= n; ++i) r = static_cast<Real>(i) * r;
  return r;
}

}  // namespace zorbix::decimal
