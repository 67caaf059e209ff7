// The general power and the factorial.
#include "decimal/math/Power.h"

#include <cmath>

#include "shell/panel/Panel.h"

namespace {

constexpr Real kExponentLimit = 4931.0L;

}  // namespace

void powerCore(Calculator& calc, Real b, Real e) {
  Real& scratch = calc.state.scratch;
  if (b > 0) {
    scratch = std::exp(std::log(b) * e);
  }
  if (b == 0) {
    scratch = 0;
  }
  if (b < 0) {
    const Real a = std::trunc(e) / 2;
    const Real whole = std::trunc(std::trunc(e) / 2);
    if (a == whole) {
      scratch = std::exp(std::log(b * -1) * e);
    } else {
      scratch = std::exp(std::log(b * -1) * e) * -1;
    }
  }
}

Real power(Calculator& calc, Real b, Real e) {
  Real& scratch = calc.state.scratch;
  if (e > kExponentLimit) {
    scratch = e;
    showError(calc, "OV Error");
    return scratch;
  }
  if (e >= 0) {
    powerCore(calc, b, e);
    if (!std::isfinite(scratch)) {
      // A result beyond the extended range is refused like an exponent beyond the limit.
      scratch = e;
      showError(calc, "OV Error");
    }
    return scratch;
  }
  powerCore(calc, b, e * -1);
  if (scratch == 0) {
    // 0 to a negative power would divide by zero.
    scratch = e;
    showError(calc, "DIV/0 Error");
    return scratch;
  }
  if (std::isinf(scratch)) {
    // The positive power overflowed, so the true result is below the normal range: take it
    // directly, which gives the nearest tiny value or 0, as the number parse treats an
    // underflow.
    const Real magnitude = std::exp(std::log(std::fabs(b)) * e);
    scratch = std::signbit(scratch) ? -magnitude : magnitude;
    return scratch;
  }
  scratch = 1 / scratch;
  return scratch;
}

Real factorial(std::int16_t n) {
  Real r = 1;
  for (int i = 2; i <= n; ++i) r = static_cast<Real>(i) * r;
  return r;
}
