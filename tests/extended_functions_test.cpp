// The elementary functions are correctly rounded: for a table of hard arguments and a seeded
// random run, each result is the extended value nearest to the true one. The reference comes
// from MPFR at 256 bits, rounded down and rounded up; both bounds must round to one extended
// value (on the denormal grid below the normal range), else the argument is too hard for the
// reference and the case fails.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cinttypes>
#include <cmath>
#include <utility>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "number/SoftReal.h"
#include "support/ExtendedBitsText.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

namespace {

using zorbix::ExtendedBits;
namespace ext = zorbix::extended;

using testing_support::bits;
using testing_support::hex;
using testing_support::toExtended;

constexpr mpfr_prec_t kReferencePrecision = 256;

// The exact value of a finite extended real in an MPFR number of 64 bits (any range).
void setExact(mpfr_t x, ExtendedBits b) {
  const int field = b.signExponent & 0x7FFF;
  const mpfr_exp_t exponent = (field == 0 ? 1 : field) - 16383 - 63;
  mpfr_set_ui_2exp(x, 0, 0, MPFR_RNDN);
  mpfr_set_uj_2exp(x, b.significand, exponent, MPFR_RNDN);
  if ((b.signExponent & 0x8000) != 0) mpfr_neg(x, x, MPFR_RNDN);
  if (b.significand == 0 && (b.signExponent & 0x8000) != 0) mpfr_set_zero(x, -1);
}

using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
struct FunctionCase {
  const char* name;
  ExtendedBits (*function)(ExtendedBits);
  Function reference;
};
const FunctionCase kFunctions[] = {
    {"exp", ext::exp, mpfr_exp}, {"log", ext::log, mpfr_log}, {"sin", ext::sin, mpfr_sin},
    {"cos", ext::cos, mpfr_cos}, {"atan", ext::atan, mpfr_atan},
    {"exp10", ext::exp10, mpfr_exp10}, {"cbrt", ext::cbrt, mpfr_cbrt},
};

// True and the nearest extended value when the reference settles it.
bool reference(const FunctionCase& f, ExtendedBits a, ExtendedBits& nearest) {
  mpfr_t x, low, high;
  mpfr_init2(x, 64);
  mpfr_init2(low, kReferencePrecision);
  mpfr_init2(high, kReferencePrecision);
  setExact(x, a);
  f.reference(low, x, MPFR_RNDD);
  f.reference(high, x, MPFR_RNDU);
  const ExtendedBits fromLow = toExtended(low, MPFR_RNDN);
  const ExtendedBits fromHigh = toExtended(high, MPFR_RNDN);
  mpfr_clears(x, low, high, static_cast<mpfr_ptr>(nullptr));
  nearest = fromLow;
  return fromLow.signExponent == fromHigh.signExponent && fromLow.significand == fromHigh.significand;
}

ExtendedBits fromDouble(double d) {
  mpfr_t x;
  mpfr_init2(x, 64);
  mpfr_set_d(x, d, MPFR_RNDN);
  const ExtendedBits b = toExtended(x, MPFR_RNDN);
  mpfr_clear(x);
  return b;
}

// Arguments at which the functions are hard or the calculator's guards lie.
std::vector<ExtendedBits> hardArguments(const std::string& name) {
  std::vector<ExtendedBits> v = {
      bits(0x0000, 1),                     // smallest denormal
      bits(0x0000, 0x7FFFFFFFFFFFFFFF),    // largest denormal
      bits(0x0001, 0x8000000000000000),    // smallest normal
      bits(0x3FBF, 0x8000000000000000),    // 2^-64
      bits(0x3FDF, 0xFFFFFFFFFFFFFFFF),    // just below 2^-31
      bits(0x3FEE, 0xABCDEF0123456789),
      bits(0x3FFB, 0xCCCCCCCCCCCCCCCD),    // 0.1
      bits(0x3FFE, 0x8000000000000000),    // 0.5
      bits(0x3FFE, 0xFFFFFFFFFFFFFFFF),    // just below 1
      bits(0x3FFF, 0x8000000000000000),    // 1
      bits(0x3FFF, 0x8000000000000001),    // just above 1
      bits(0x3FFF, 0xC90FDAA22168C235),    // the nearest to pi/2
      bits(0x3FFF, 0xC90FDAA22168C234),
      bits(0x4000, 0xC90FDAA22168C235),    // the nearest to pi
      bits(0x4000, 0xADF85458A2BB4A9A),    // the nearest to e
      bits(0x4000, 0x935D8DDDAAA8AC17),    // the nearest to ln 10
      bits(0x4002, 0xA000000000000000),    // 10
      bits(0x400C, 0x9C40000000000000),    // 10000
      bits(0x400C, 0xB172178D4FDF3B64),    // the exponential's guard, just below ln(max)
      bits(0x400C, 0xB17217F7D1CF79AB),    // ln 2 * 16384: overflow
      bits(0xC00C, 0xB17217F7D1CF79AB),
      bits(0xC00C, 0xB1C0000000000000),    // into the denormals
      bits(0xC00C, 0xB220000000000000),    // below the least denormal
      bits(0x403E, 0x8000000000000000),    // 2^63
      bits(0x4049, 0xFFFFFFFFFFFFFFFB),    // the angle guard, 2^75 - 10240
      bits(0x4049, 0xFFFFFFFFFFFFFFFC),
      bits(0x4049, 0x87A1B23C4D5E6F70),
      bits(0x43FF, 0xDEADBEEF01234567),    // huge arguments of the sine and cosine
      bits(0x7FFE, 0xFFFFFFFFFFFFFFFF),    // largest
  };
  for (double d : {1e-10, 1e-300, 0.7853981633974483, 2.0, 3.0, 100.0, 355.0, 1e5, 1e6, 1e22, 1e300,
                   104348.0, 6381956970095103.0 * 0x1p797, 5.0e-324}) {
    v.push_back(fromDouble(d));
  }
  if (name == "exp") {
    for (double d : {11356.0, -11355.0, -11399.5, -11432.0, -11355.137111933024, 0.6931471805599453}) {
      v.push_back(fromDouble(d));
    }
  }
  if (name == "exp10") {  // exact powers, and the guards of "G"
    for (double d : {12.0, 17.0, 27.0, 4931.0, 4931.5, 4932.0, 4932.5, -4931.0, -4950.0, -4952.0}) {
      v.push_back(fromDouble(d));
    }
  }
  if (name == "cbrt") {  // exact cubes
    for (double d : {8.0, 27.0, 999970000299999.0, 1e15, 0.125}) v.push_back(fromDouble(d));
  }
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(bits(v[i].signExponent ^ 0x8000, v[i].significand));
  v.push_back(bits(0x0000, 0));
  v.push_back(bits(0x8000, 0));
  return v;
}

// Random arguments where each function has something to compute: any magnitude, and the
// ranges of the calculator's usual numbers.
std::vector<ExtendedBits> randomArguments(const std::string& name, std::uint64_t seed, int count) {
  std::mt19937_64 rng(seed);
  std::vector<ExtendedBits> v;
  for (int i = 0; i < count; ++i) {
    const std::uint16_t sign = (name == "log" || (rng() & 1) == 0) ? 0 : 0x8000;
    int field;
    switch (rng() % 3) {
      case 0: field = 0x3FFF - 70 + static_cast<int>(rng() % 140); break;
      case 1: field = 0x3FFF - 5 + static_cast<int>(rng() % 20); break;
      default: field = 1 + static_cast<int>(rng() % 0x7FFE); break;
    }
    if ((name == "exp" || name == "exp10") && field > 0x400C) field = 0x3FFF + static_cast<int>(rng() % 14);
    v.push_back(bits(static_cast<std::uint16_t>(sign | field), rng() | (1ULL << 63)));
  }
  return v;
}

TEST(ExtendedFunctions, CorrectlyRoundedOnHardAndRandomArguments) {
  int checked = 0;
  for (const FunctionCase& f : kFunctions) {
    std::vector<ExtendedBits> arguments = hardArguments(f.name);
    for (ExtendedBits a : randomArguments(f.name, 14, 3000)) arguments.push_back(a);
    int wrong = 0;
    for (ExtendedBits a : arguments) {
      ExtendedBits want;
      if (f.reference == mpfr_log && (a.signExponent & 0x8000) != 0 && a.significand != 0) continue;
      ASSERT_TRUE(reference(f, a, want)) << f.name << "(" << hex(a) << ") too close to a halfway point";
      const ExtendedBits got = f.function(a);
      ++checked;
      if ((got.signExponent != want.signExponent || got.significand != want.significand) && wrong++ < 3) {
        ADD_FAILURE() << f.name << "(" << hex(a) << ") = " << hex(got) << ", nearest " << hex(want);
      }
    }
    EXPECT_EQ(wrong, 0) << f.name;
  }
  std::printf("%d arguments checked\n", checked);
}

// The power: base and exponent from a table of hard pairs (exact powers, the edges of the
// range, negative bases with integer exponents) and a seeded random run.
bool powerReference(ExtendedBits base, ExtendedBits exponent, ExtendedBits& nearest) {
  mpfr_t b, e, low, high;
  mpfr_inits2(64, b, e, static_cast<mpfr_ptr>(nullptr));
  mpfr_inits2(kReferencePrecision, low, high, static_cast<mpfr_ptr>(nullptr));
  setExact(b, base);
  setExact(e, exponent);
  mpfr_pow(low, b, e, MPFR_RNDD);
  mpfr_pow(high, b, e, MPFR_RNDU);
  const ExtendedBits fromLow = toExtended(low, MPFR_RNDN);
  const ExtendedBits fromHigh = toExtended(high, MPFR_RNDN);
  mpfr_clears(b, e, low, high, static_cast<mpfr_ptr>(nullptr));
  nearest = fromLow;
  return fromLow.signExponent == fromHigh.signExponent && fromLow.significand == fromHigh.significand;
}

TEST(ExtendedFunctions, PowerCorrectlyRounded) {
  std::vector<std::pair<ExtendedBits, ExtendedBits>> pairs;
  for (const auto& [b, e] : std::vector<std::pair<double, double>>{
           {10, 12}, {7, 7}, {5, 17}, {10, 17}, {3, 40}, {1.001, 5000}, {1, 5000}, {0.5, 5000},
           {2, 5000}, {2, 4931.5}, {10, 4931}, {10, 4932}, {2, 16383.5}, {2, 16384},
           {0.1, -4931}, {0.1, -4933}, {0.01, -2470}, {0.1, -5000}, {-0.1, -4941}, {-2, 3},
           {-2, -3}, {-3, 41}, {-7, 22}, {27, 1.0 / 3}, {0.5, 16445}, {0.5, 16446}, {1e-300, 16.5}}) {
    pairs.emplace_back(fromDouble(b), fromDouble(e));
  }
  std::mt19937_64 rng(15);
  for (int i = 0; i < 3000; ++i) {
    // Bases of any size, exponents from tiny to a few thousand; a negative base only with
    // an integer exponent.
    const int field = 0x3FFF - 60 + static_cast<int>(rng() % 120);
    const ExtendedBits base = bits(static_cast<std::uint16_t>(field), rng() | (1ULL << 63));
    const double exponent = std::ldexp(static_cast<double>(rng() % 2000000) - 1000000.0,
                                       -static_cast<int>(rng() % 24));
    pairs.emplace_back(base, fromDouble(exponent));
    if (i % 4 == 0) {
      pairs.emplace_back(bits(base.signExponent | 0x8000, base.significand),
                         fromDouble(static_cast<double>(static_cast<int>(rng() % 600) - 300)));
    }
  }
  int wrong = 0;
  for (const auto& [b, e] : pairs) {
    ExtendedBits want;
    ASSERT_TRUE(powerReference(b, e, want)) << "pow(" << hex(b) << ", " << hex(e) << ") too close to a halfway point";
    const ExtendedBits got = ext::power(b, e);
    if ((got.signExponent != want.signExponent || got.significand != want.significand) && wrong++ < 3) {
      ADD_FAILURE() << "pow(" << hex(b) << ", " << hex(e) << ") = " << hex(got) << ", nearest " << hex(want);
    }
  }
  EXPECT_EQ(wrong, 0);
  std::printf("%zu pairs checked\n", pairs.size());
}

// The remainder is exact: a - n * b, the sign of a.
TEST(ExtendedFunctions, RemainderIsExact) {
  struct Case {
    double a, b, want;
  };
  for (const Case& c : {Case{3630, 360, 30}, Case{-450, 360, -90}, Case{360000000000030.0, 360, 30},
                        Case{1e22, 360, 280}, Case{0x1p70, 400, 224}, Case{-0.5, 360, -0.5}}) {
    const ExtendedBits got = ext::remainder(fromDouble(c.a), fromDouble(c.b));
    const ExtendedBits want = fromDouble(c.want);
    EXPECT_TRUE(got.signExponent == want.signExponent && got.significand == want.significand)
        << c.a << " mod " << c.b << " = " << hex(got);
  }
}

// The values outside every function's domain or range, as the x87 library gives them.
TEST(ExtendedFunctions, SpecialArguments) {
  constexpr ExtendedBits kInfinity = bits(0x7FFF, 1ULL << 63);
  constexpr ExtendedBits kMinusInfinity = bits(0xFFFF, 1ULL << 63);
  constexpr ExtendedBits kQuiet = bits(0x7FFF, 0xC000000000000123);
  constexpr ExtendedBits kSignaling = bits(0x7FFF, 0x8000000000000123);
  const auto is = [](ExtendedBits got, ExtendedBits want) {
    return got.signExponent == want.signExponent && got.significand == want.significand;
  };
  struct Case {
    const char* what;
    ExtendedBits got;
    ExtendedBits want;
  };
  const Case cases[] = {
      {"log 0", ext::log(bits(0, 0)), kMinusInfinity},
      {"log -0", ext::log(bits(0x8000, 0)), kMinusInfinity},
      {"log -1", ext::log(bits(0xBFFF, 1ULL << 63)), ext::kIndefinite},
      {"log inf", ext::log(kInfinity), kInfinity},
      {"exp inf", ext::exp(kInfinity), kInfinity},
      {"exp -inf", ext::exp(kMinusInfinity), bits(0, 0)},
      {"exp of a large value", ext::exp(bits(0x400D, 1ULL << 63)), kInfinity},
      {"sin inf", ext::sin(kInfinity), ext::kIndefinite},
      {"cos -inf", ext::cos(kMinusInfinity), ext::kIndefinite},
      {"sin -0", ext::sin(bits(0x8000, 0)), bits(0x8000, 0)},
      {"atan -0", ext::atan(bits(0x8000, 0)), bits(0x8000, 0)},
      {"atan inf", ext::atan(kInfinity), bits(0x3FFF, 0xC90FDAA22168C235)},
      {"sin of a quiet NaN", ext::sin(kQuiet), kQuiet},
      {"exp of a signaling NaN", ext::exp(kSignaling), bits(0x7FFF, 0xC000000000000123)},
      {"log of an unnormal", ext::log(bits(0x3FFF, 0x4000000000000000)), ext::kIndefinite},
  };
  for (const Case& c : cases) EXPECT_TRUE(is(c.got, c.want)) << c.what << ": " << hex(c.got);
}

}  // namespace
