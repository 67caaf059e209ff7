#include "support/RealLiteral.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

zorbix::ExtendedBits toExtended(mpfr_srcptr wide, mpfr_rnd_t rounding) {
  const mpfr_exp_t oldMin = mpfr_get_emin();
  const mpfr_exp_t oldMax = mpfr_get_emax();
  mpfr_t r;
  mpfr_init2(r, 64);
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  int t = mpfr_set(r, wide, rounding);
  t = mpfr_check_range(r, t, rounding);
  mpfr_subnormalize(r, t, rounding);
  mpfr_set_emin(oldMin);
  mpfr_set_emax(oldMax);
  zorbix::ExtendedBits b{};
  const std::uint16_t sign = mpfr_signbit(r) ? 0x8000 : 0;
  if (mpfr_nan_p(r)) {
    b = {0xC000000000000000ULL, 0xFFFF, {}};
  } else if (mpfr_inf_p(r)) {
    b = {1ULL << 63, static_cast<std::uint16_t>(sign | 0x7FFF), {}};
  } else if (mpfr_zero_p(r)) {
    b = {0, sign, {}};
  } else {
    // r = m * 2^k with m < 2^64 an integer.
    mpz_t m;
    mpz_init(m);
    const mpfr_exp_t k = mpfr_get_z_2exp(m, r);
    mpz_abs(m, m);
    // All 64 bits, as one word (an unsigned long may hold only 32).
    std::uint64_t sig = 0;
    mpz_export(&sig, nullptr, -1, sizeof sig, 0, 0, m);
    mpfr_exp_t field = k + 63 + 16383;
    while (sig != 0 && (sig >> 63) == 0 && field > 1) {
      sig <<= 1;
      --field;
    }
    while (field < 1) {  // a denormal: the scale of field 1, field 0
      sig >>= 1;
      ++field;
    }
    if ((sig >> 63) == 0) field = 0;
    b = {sig, static_cast<std::uint16_t>(sign | field), {}};
    mpz_clear(m);
  }
  mpfr_clear(r);
  return b;
}

zorbix::Real operator""_r(const char* text) {
  // Rounded once at 64 bits in the extended range, then onto the denormal grid with the
  // direction of that rounding, so that a tie is told from a near-tie.
  mpfr_t wide;
  mpfr_init2(wide, 64);
  const mpfr_exp_t oldMin = mpfr_get_emin();
  const mpfr_exp_t oldMax = mpfr_get_emax();
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  char* end = nullptr;
  int t = mpfr_strtofr(wide, text, &end, 0, MPFR_RNDN);
  if (end == nullptr || *end != '\0') {
    std::fprintf(stderr, "not a number literal: %s\n", text);
    std::abort();
  }
  t = mpfr_check_range(wide, t, MPFR_RNDN);
  mpfr_subnormalize(wide, t, MPFR_RNDN);
  mpfr_set_emin(oldMin);
  mpfr_set_emax(oldMax);
  const zorbix::ExtendedBits b = toExtended(wide, MPFR_RNDN);
  mpfr_clear(wide);
  return zorbix::realOf(b);
}

}  // namespace testing_support
