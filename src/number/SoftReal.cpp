// The extended operations through GNU MPFR at a precision of 64 bits: the exponent range is
// set to the extended format's for each operation, and mpfr_subnormalize rounds a result
// below the normal range onto the denormal grid (once, from the exact value). Operands and
// results live in one limb on the stack, so no operation allocates.
#include "number/SoftReal.h"

#include <mpfr.h>


namespace zorbix::extended {
namespace {

static_assert(GMP_NUMB_BITS == 64, "one 64-bit limb holds the significand");

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes a value as 0.1xxx times 2^exp: the smallest denormal, 2^-16445, has exp
// -16444; the largest value is just below 2^16384. Values with exp of kNormalFrom or more
// are normal.
constexpr mpfr_exp_t kMinExp = -16444;
constexpr mpfr_exp_t kMaxExp = 16384;
constexpr mpfr_exp_t kNormalFrom = -16381;
// MPFR's exp of a normal value, 0.1xxx times 2^exp, minus its exponent field (1.xxx times
// 2^(field - kBias)).
constexpr mpfr_exp_t kFieldToExp = 1 - kBias;

enum class Kind { zero, finite, infinity, notANumber, refused };

Kind kindOf(ExtendedBits b) {
  const unsigned e = exponentField(b);
  if (e == kMaxField) {
    if (b.significand == kLeadingBit) return Kind::infinity;
    return (b.significand & kLeadingBit) != 0 ? Kind::notANumber : Kind::refused;
  }
  if (e != 0 && (b.significand & kLeadingBit) == 0) return Kind::refused;
  return b.significand == 0 ? Kind::zero : Kind::finite;
}

ExtendedBits quieted(ExtendedBits b) {
  b.significand |= kQuietBit;
  return b;
}

// Not-a-numbers as the x87 chooses them; a refused pattern is an invalid operation.
bool specialOperands(ExtendedBits a, ExtendedBits b, ExtendedBits& result) {
  const Kind ka = kindOf(a);
  const Kind kb = kindOf(b);
  if (ka == Kind::refused || kb == Kind::refused) {
    result = kIndefinite;
    return true;
  }
  if (ka != Kind::notANumber && kb != Kind::notANumber) return false;
  result = notANumberOf(a, b);
  return true;
}

bool specialOperand(ExtendedBits a, ExtendedBits& result) {
  const Kind k = kindOf(a);
  if (k == Kind::refused) {
    result = kIndefinite;
    return true;
  }
  if (k == Kind::notANumber) {
    result = quieted(a);
    return true;
  }
  return false;
}

// An MPFR number of 64 bits whose one limb is a member.
class Number {
 public:
  Number() { mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, &limb_); }
  explicit Number(ExtendedBits b) {
    const int sign = isNegative(b) ? -1 : 1;
    switch (kindOf(b)) {
      case Kind::zero: mpfr_custom_init_set(value_, sign * MPFR_ZERO_KIND, 0, kPrecision, &limb_); return;
      case Kind::infinity: mpfr_custom_init_set(value_, sign * MPFR_INF_KIND, 0, kPrecision, &limb_); return;
      case Kind::finite: break;
      default: mpfr_custom_init_set(value_, MPFR_NAN_KIND, 0, kPrecision, &limb_); return;
    }
    limb_ = b.significand;
    mpfr_exp_t exp = static_cast<mpfr_exp_t>(exponentField(b)) + kFieldToExp;
    if (exponentField(b) == 0) {
      const int shift = std::countl_zero(limb_);
      limb_ <<= shift;
      exp = kNormalFrom - shift;
    }
    mpfr_custom_init_set(value_, sign * MPFR_REGULAR_KIND, exp, kPrecision, &limb_);
  }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

  ExtendedBits bits() const {
    if (mpfr_nan_p(value_)) return kIndefinite;
    const std::uint16_t sign = mpfr_signbit(value_) ? kSignBit : 0;
    if (mpfr_inf_p(value_)) return {kLeadingBit, static_cast<std::uint16_t>(sign | kMaxField), {}};
    if (mpfr_zero_p(value_)) return {0, sign, {}};
    const mpfr_exp_t exp = mpfr_get_exp(value_);
    const std::uint64_t limb = *static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value_));
    if (exp >= kNormalFrom) return {limb, static_cast<std::uint16_t>(sign | (exp - kFieldToExp)), {}};
    return {limb >> (kNormalFrom - exp), sign, {}};
  }

 private:
  mp_limb_t limb_ = 0;
  mpfr_t value_;
};

// The extended exponent range for the lifetime of the object; the caller's is put back.
class ExtendedRange {
 public:
  ExtendedRange() : min_(mpfr_get_emin()), max_(mpfr_get_emax()) {
    mpfr_set_emin(kMinExp);
    mpfr_set_emax(kMaxExp);
  }
  ~ExtendedRange() {
    mpfr_set_emin(min_);
    mpfr_set_emax(max_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t min_;
  mpfr_exp_t max_;
};

// Runs op(result) (which returns MPFR's ternary value) in the extended range and rounds the
// result onto the denormal grid where it falls below the normal range.
template <typename Op>
ExtendedBits rounded(Op op) {
  const ExtendedRange range;
  Number result;
  const int ternary = op(result.get());
  mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
  return result.bits();
}

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

ExtendedBits binary(Binary f, ExtendedBits a, ExtendedBits b) {
  ExtendedBits special;
  if (specialOperands(a, b, special)) return special;
  const Number x(a);
  const Number y(b);
  return rounded([&](mpfr_ptr r) { return f(r, x.get(), y.get(), MPFR_RNDN); });
}

ExtendedBits unary(Unary f, ExtendedBits a) {
  ExtendedBits special;
  if (specialOperand(a, special)) return special;
  const Number x(a);
  return rounded([&](mpfr_ptr r) { return f(r, x.get(), MPFR_RNDN); });
}

ExtendedBits integral(ExtendedBits a, mpfr_rnd_t direction) {
  ExtendedBits special;
  if (specialOperand(a, special)) return special;
  const Number x(a);
  return rounded([&](mpfr_ptr r) {
    mpfr_rint(r, x.get(), direction);
    return 0;  // an integer of at most 64 bits is exact
  });
}

}  // namespace

ExtendedBits add(ExtendedBits a, ExtendedBits b) { return binary(mpfr_add, a, b); }
ExtendedBits subtract(ExtendedBits a, ExtendedBits b) { return binary(mpfr_sub, a, b); }
ExtendedBits multiply(ExtendedBits a, ExtendedBits b) { return binary(mpfr_mul, a, b); }
ExtendedBits divide(ExtendedBits a, ExtendedBits b) { return binary(mpfr_div, a, b); }
ExtendedBits squareRoot(ExtendedBits a) { return unary(mpfr_sqrt, a); }
ExtendedBits truncate(ExtendedBits a) { return integral(a, MPFR_RNDZ); }
ExtendedBits roundToIntegral(ExtendedBits a) { return integral(a, MPFR_RNDN); }

ExtendedBits scaleByPowerOfTwo(ExtendedBits a, int n) {
  ExtendedBits special;
  if (specialOperand(a, special)) return special;
  const Number x(a);
  return rounded([&](mpfr_ptr r) { return mpfr_mul_2si(r, x.get(), n, MPFR_RNDN); });
}

double toDouble(ExtendedBits a) {
  if (kindOf(a) == Kind::refused) return std::numeric_limits<double>::quiet_NaN();
  const Number x(a);
  return mpfr_get_d(x.get(), MPFR_RNDN);  // rounded once, onto double's denormals too
}

ExtendedBits exp(ExtendedBits a) { return unary(mpfr_exp, a); }
ExtendedBits log(ExtendedBits a) { return unary(mpfr_log, a); }
ExtendedBits sin(ExtendedBits a) { return unary(mpfr_sin, a); }
ExtendedBits cos(ExtendedBits a) { return unary(mpfr_cos, a); }
ExtendedBits atan(ExtendedBits a) { return unary(mpfr_atan, a); }
ExtendedBits power(ExtendedBits base, ExtendedBits exponent) { return binary(mpfr_pow, base, exponent); }
ExtendedBits exp10(ExtendedBits a) { return unary(mpfr_exp10, a); }
ExtendedBits cbrt(ExtendedBits a) { return unary(mpfr_cbrt, a); }

ExtendedBits remainder(ExtendedBits a, ExtendedBits b) { return binary(mpfr_fmod, a, b); }

}  // namespace zorbix::extended
