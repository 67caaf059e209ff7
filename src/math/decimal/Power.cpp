// The general power and the factorial.
#include "math/decimal/Power.h"

namespace zorbix::decimal {

// The result is judged, not the exponent: 1.001 ^ 5000 and 0.5 ^ 5000 are results, 0.1 ^ -4933
// (about 1E+4933) is beyond the range.
Checked<Real> power(Real b, Real e) {
  if (b == 0) {
    if (e < 0) return {e, Refusal::divisionByZero};
    return {0};
  }
  if (b < 0 && trunc(e) != e) return {e, Refusal::negative};
  return inExtendedRange(pow(b, e), e);
}

Real factorial(std::int16_t n) {
  Real r = 1;
  for (int i = 2; i <= n; ++i) r = static_cast<Real>(i) * r;
  return r;
}

}  // namespace zorbix::decimal
