// The decimal texts: formatReal, parseDecimal, parseInteger and the power-of-ten rule,
// with an exact big-integer reference for the digits and checks of the caller's
// floating-point environment.
#include <gtest/gtest.h>

#include <fenv.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/NumberText.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::entry;

namespace {

using testing_support::operator""_r;

// ---------------------------------------------------------------------------------------
// Building extended values bit by bit.

Real fromFields(bool negative, unsigned exponentField, std::uint64_t significand) {
  const unsigned top = exponentField | (negative ? 0x8000u : 0u);
  return realOf({significand, static_cast<std::uint16_t>(top), {}});
}

void fieldsOf(Real v, unsigned& exponentField, std::uint64_t& significand) {
  const RealFields f = zorbix::fieldsOf(v);
  exponentField = f.exponentField;
  significand = f.significand;
}

bool sameBits(Real a, Real b) {
  unsigned ea, eb;
  std::uint64_t ma, mb;
  fieldsOf(a, ea, ma);
  fieldsOf(b, eb, mb);
  return ea == eb && ma == mb && zorbix::signbit(a) == zorbix::signbit(b);
}

// The significand and power of two, exact, for messages.
std::string hexOf(Real v) {
  const RealFields f = zorbix::fieldsOf(v);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s0x%016llXp%+d", f.negative ? "-" : "",
                static_cast<unsigned long long>(f.significand),
                static_cast<int>(f.exponentField == 0 ? 1 : f.exponentField) - 16383 - 63);
  return buffer;
}

// ---------------------------------------------------------------------------------------
// A small unsigned big integer, only what an exact decimal expansion needs.

class BigUint {
 public:
  explicit BigUint(std::uint64_t v = 0) {
    while (v != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  void multiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // Divides in place; returns whether the remainder was non-zero.
  bool divideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
    return remainder != 0;
  }

  void shiftLeft(unsigned bits) {
    if (limbs_.empty()) return;
    const unsigned whole = bits / 32, part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0u);
  }

  // Shifts right in place; returns whether a 1 bit was shifted out.
  bool shiftRight(unsigned bits) {
    const unsigned whole = bits / 32, part = bits % 32;
    bool lost = false;
    for (unsigned i = 0; i < whole && i < limbs_.size(); ++i) lost |= limbs_[i] != 0;
    limbs_.erase(limbs_.begin(), limbs_.begin() + std::min<std::size_t>(whole, limbs_.size()));
    if (part != 0 && !limbs_.empty()) {
      lost |= (limbs_[0] & ((1u << part) - 1)) != 0;
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0;
        limbs_[i] = (limbs_[i] >> part) | high;
      }
    }
    trim();
    return lost;
  }

  void multiplyPowerOfTen(int n) {
    for (; n >= 9; n -= 9) multiplySmall(1000000000u);
    for (; n > 0; --n) multiplySmall(10u);
  }

  bool dividePowerOfTen(int n) {
    bool lost = false;
    for (; n >= 9; n -= 9) lost |= divideSmall(1000000000u);
    for (; n > 0; --n) lost |= divideSmall(10u);
    return lost;
  }

  unsigned bitLength() const {
    if (limbs_.empty()) return 0;
    unsigned bits = static_cast<unsigned>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  bool fitsU64() const { return limbs_.size() <= 2; }
  std::uint64_t toU64() const {
    std::uint64_t v = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) v = (v << 32) | limbs_[i];
    return v;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// floor(2 * m * 2^q / 10^k) and whether that division left a remainder.
struct DoubledQuotient {
  BigUint value;
  bool inexact;
};

DoubledQuotient doubledQuotient(std::uint64_t m, int q, int k) {
  BigUint n(m);
  if (q > 0) n.shiftLeft(static_cast<unsigned>(q));
  if (k < 0) n.multiplyPowerOfTen(-k);
  n.shiftLeft(1);
  bool inexact = false;
  if (q < 0) inexact |= n.shiftRight(static_cast<unsigned>(-q));
  if (k > 0) inexact |= n.dividePowerOfTen(k);
  return {n, inexact};
}

// |v| / 10^(d - 17), exactly rounded to an integer (to nearest, ties to even), and its
// truncation; UINT64_MAX stands for anything that does not fit 64 bits.
struct ExactQuotient {
  std::uint64_t truncated;
  std::uint64_t rounded;
};

ExactQuotient exactQuotient(Real v, int d) {
  unsigned field;
  std::uint64_t m;
  fieldsOf(v, field, m);
  const int q = static_cast<int>(field) - 16383 - 63;  // |v| = m * 2^q
  const DoubledQuotient dq = doubledQuotient(m, q, d - 17);
  if (!dq.value.fitsU64()) return {UINT64_MAX, UINT64_MAX};
  const std::uint64_t doubled = dq.value.toU64();
  const std::uint64_t truncated = doubled >> 1;
  const bool half = (doubled & 1) != 0;
  const bool up = half && (dq.inexact || (truncated & 1) != 0);
  return {truncated, truncated + (up ? 1 : 0)};
}

constexpr std::uint64_t kTenToThe17 = 100000000000000000ULL;
constexpr std::uint64_t kTenToThe18 = 10 * kTenToThe17;

// |v| rounded exactly to 18 significant digits, with its decimal exponent.
DecimalDigits exactEighteenDigits(Real v) {
  // From the binary exponent, within one of the decimal exponent; the loop settles it.
  int d = static_cast<int>(std::floor((static_cast<int>(zorbix::fieldsOf(v).exponentField) - 16383) * 0.3010299956639812));
  for (;;) {
    const ExactQuotient e = exactQuotient(v, d);
    if (e.truncated < kTenToThe17) {
      --d;
    } else if (e.truncated >= kTenToThe18) {
      ++d;
    } else if (e.rounded == kTenToThe18) {
      return {kTenToThe17, d + 1};
    } else {
      return {e.rounded, d};
    }
  }
}

// How far value lies from reference, both digits * 10^(exponent - 17), in tenths of the
// unit of reference's 18th digit; the exponents may differ by one either way.
std::uint64_t tenthsApart(const DecimalDigits& value, const DecimalDigits& reference) {
  const auto apart = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };
  switch (value.exponent - reference.exponent) {
    case 0: return 10 * apart(value.digits, reference.digits);
    case 1: return 10 * apart(10 * value.digits, reference.digits);
    case -1: return apart(value.digits, 10 * reference.digits);
    default: return UINT64_MAX;
  }
}

// The nearest extended value to 10^n, n >= 0, from the exact integer.
Real nearestPowerOfTen(int n) {
  BigUint p(1);
  p.multiplyPowerOfTen(n);
  const int excess = static_cast<int>(p.bitLength()) - 64;
  if (excess <= 0) return static_cast<Real>(p.toU64());
  // Keep 65 bits: the significand and the half bit; below them only whether any bit is set.
  const bool sticky = p.shiftRight(static_cast<unsigned>(excess - 1));
  const bool half = (p.toU64() & 1) != 0;
  p.shiftRight(1);
  std::uint64_t significand = p.toU64();
  int exponent = excess;
  if (half && (sticky || (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = 1ULL << 63;
      ++exponent;
    }
  }
  return scaleByTwo(static_cast<Real>(significand), exponent);
}

// ---------------------------------------------------------------------------------------
// The texts behind the display.

struct FormatCase {
  Real value;
  const char* text;
};

TEST(FormatReal, TwentyDecimalsGiveEighteenDigitsAndTheirLayout) {
  const std::string tenToThe35 = "1" + std::string(35, '0') + "." + std::string(18, '0');
  const FormatCase cases[] = {
      {0.0_r, "0.000000000000000000"},
      {-0.0_r, "-0.000000000000000000"},
      {-1e-20_r, "-0.000000000000000000"},
      {-5.0_r, "-5.000000000000000000"},
      {1.0_r / 3, "0.333333333333333333"},
      {2.0_r / 3, "0.666666666666666667"},
      {10.0_r / 3, "3.333333333333333330"},
      {0.00123_r, "0.001230000000000000"},
      {1e20_r, "100000000000000000000.000000000000000000"},
      {parseDecimal("123456789012345678901").value, "123456789012345679000.000000000000000000"},
      {1e-18_r, "0.000000000000000001"},
      {5e-19_r, "0.000000000000000001"},
      {4.9e-19_r, "0.000000000000000000"},
      {1e35_r, tenToThe35.c_str()},
      {1e36_r, " 1.00000000000000000E+0036"},
      {-1e40_r, "-1.00000000000000000E+0040"},
      {1e40_r, " 1.00000000000000000E+0040"},
      {1e100_r, " 1.00000000000000000E+0100"},
      {parseDecimal("0.1").value, "0.100000000000000000"},
      {100.0_r, "100.000000000000000000"},
      {0.5_r, "0.500000000000000000"},
      {-0.0000000000000000005_r, "-0.000000000000000001"},
      {0.0000000000000000005_r, "0.000000000000000001"},
      {0.0999999999999999999_r, "0.100000000000000000"},  // the carry runs through all digits
      {0.0123456789012345678_r, "0.012345678901234568"},
      // Rounded twice: the 18 digits end in 675, and the cut at 17 rounds that up.
      {0.01234567890123456749_r, "0.012345678901234568"},
      {0.01234567890123456740_r, "0.012345678901234567"},
      {-7.25e-10_r, "-0.000000000725000000"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatReal(c.value, 0, 20), c.text) << hexOf(c.value);
  }
}

TEST(FormatReal, ExactPowersOfTenBelowTheExponentFormAreOneAndZeros) {
  // Each power of ten up to 10^27 is exact; beyond, the nearest value still rounds to 10^k.
  for (int k = 0; k < 36; ++k) {
    std::string typed = "1E";
    typed += std::to_string(k);
    const Real v = parseDecimal(typed).value;
    std::string expected(static_cast<std::size_t>(k) + 1, '0');
    expected[0] = '1';
    expected += "." + std::string(18, '0');
    EXPECT_EQ(formatReal(v, 0, 20), expected) << k;
  }
}

TEST(FormatReal, TheExponentFormBeginsAfterTheRoundingTo18Digits) {
  const Real justBelow = nextAfter(1e36_r, 0.0_r);
  const FormatCase cases[] = {
      {justBelow, " 1.00000000000000000E+0036"},  // rounds up to 10^36
      {9.99999999999999999e35_r, "999999999999999999000000000000000000.000000000000000000"},
      {-9.99999999999999999e35_r, "-999999999999999999000000000000000000.000000000000000000"},
      {9.999999999999999995e35_r, " 1.00000000000000000E+0036"},
      {1.23456789012345678e36_r, " 1.23456789012345678E+0036"},
      {-4.5e123_r, "-4.50000000000000000E+0123"},
      {std::numeric_limits<Real>::max(), " 1.18973149535723176E+4932"},  // the exact rounding would end in 77
      {std::numeric_limits<Real>::lowest(), "-1.18973149535723176E+4932"},
      {1e4000_r, " 1.00000000000000000E+4000"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatReal(c.value, 0, 20), c.text) << hexOf(c.value);
  }
}

TEST(FormatReal, ZeroDenormalsAndNonNumbers) {
  const FormatCase cases[] = {
      {std::numeric_limits<Real>::denorm_min(), "0.000000000000000000"},
      {-std::numeric_limits<Real>::denorm_min(), "-0.000000000000000000"},
      {fromFields(false, 0, 0x7FFFFFFFFFFFFFFFULL), "0.000000000000000000"},  // largest denormal
      {fromFields(false, 0, 0x8000000000000000ULL), "0.000000000000000000"},  // pseudo-denormal
      {std::numeric_limits<Real>::min(), "0.000000000000000000"},
      {std::numeric_limits<Real>::infinity(), "INF"},
      {-std::numeric_limits<Real>::infinity(), "-INF"},
      {std::numeric_limits<Real>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<Real>::quiet_NaN(), "NAN"},
      {std::numeric_limits<Real>::signaling_NaN(), "NAN"},
      // Only the top 16 bits of the significand tell infinity from not-a-number.
      {fromFields(false, 0x7FFF, 0x8000000000000001ULL), "INF"},
      {fromFields(true, 0x7FFF, 0x8000FFFFFFFFFFFFULL), "-INF"},
      {fromFields(false, 0x7FFF, 0x8001000000000000ULL), "NAN"},
      {fromFields(false, 0x7FFF, 0), "NAN"},  // pseudo-infinity
      {fromFields(false, 0x3FFF, 0x4000000000000000ULL), "NAN"},  // unnormal
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatReal(c.value, 0, 20), c.text) << hexOf(c.value);
  }
}

struct LayoutCase {
  Real value;
  int width;
  int decimals;
  const char* text;
};

TEST(FormatReal, DecimalsCutAndCarryOnTheMagnitude) {
  const LayoutCase cases[] = {
      {0.995_r, 0, 2, "1.00"},
      {-0.995_r, 0, 2, "-1.00"},
      {9.5_r, 0, 0, "10"},
      {0.5_r, 0, 0, "1"},
      {-0.5_r, 0, 0, "-1"},
      {0.49_r, 0, 0, "0"},
      {-0.49_r, 0, 0, "-0"},
      {2.5_r, 0, 0, "3"},    // half up, not half even
      {1.25_r, 0, 1, "1.3"},
      {1.35_r, 0, 1, "1.4"},
      {123.456_r, 0, 2, "123.46"},
      {123.454_r, 0, 2, "123.45"},
      {99.96_r, 0, 1, "100.0"},
      {0.0006_r, 0, 3, "0.001"},
      {0.0004_r, 0, 3, "0.000"},
      {0.00095_r, 0, 3, "0.001"},
      {129.0_r, 0, 0, "129"},
      {1.0_r / 3, 0, 5, "0.33333"},
      {2.0_r / 3, 0, 5, "0.66667"},
      {1e20_r, 0, 0, "100000000000000000000"},
      {1e20_r, 0, 3, "100000000000000000000.000"},
      {10.0_r / 3, 0, 18, "3.333333333333333330"},
      {10.0_r / 3, 0, 30, "3.333333333333333330"},      // more than 18 count as 18
      {10.0_r / 3, 0, 19, "3.333333333333333330"},
      {10.0_r / 3, 0, -3, "3"},                        // negative decimals count as 0
      {0.0_r, 0, 0, "0"},
      {0.0_r, 0, 3, "0.000"},
      {-0.0_r, 0, 0, "-0"},
      {1e36_r, 0, 0, " 1.00000000000000000E+0036"},  // the exponent form ignores decimals
      {1e36_r, 0, 5, " 1.00000000000000000E+0036"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(formatReal(c.value, static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.decimals)), c.text)
        << hexOf(c.value) << " decimals " << c.decimals;
  }
}

TEST(FormatReal, WidthPadsInFrontAndTheTextStopsAt255) {
  const LayoutCase cases[] = {
      {5.0_r, 6, 2, "  5.00"},
      {5.0_r, 4, 2, "5.00"},
      {5.0_r, 2, 2, "5.00"},
      {-5.0_r, 0, 0, "-5"},
      {-5.0_r, -10, 0, "-5"},
      {1e36_r, 28, 0, "   1.00000000000000000E+0036"},
      {std::numeric_limits<Real>::infinity(), 5, 0, "  INF"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(formatReal(c.value, static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.decimals)), c.text);
  }
  EXPECT_EQ(formatReal(7.0_r, 255, 0), std::string(254, ' ') + "7");
  const std::string cut = formatReal(12345.0_r, 258, 0);
  EXPECT_EQ(cut, std::string(253, ' ') + "12");  // the first 255 characters stay
  EXPECT_EQ(formatReal(1.0_r, 1000, 2), std::string(255, ' '));
}

// ---------------------------------------------------------------------------------------
// The power-of-ten rule.

TEST(PowerOfTen, TableConstantsAreTheNearestExtendedValues) {
  for (int i = 0; i < 10; ++i) {
    const int n = 8 << i;
    // 10^n with n = 8 * 2^i takes exactly one table entry, times 1.
    EXPECT_TRUE(sameBits(scaleByPowerOfTen(1.0_r, n), nearestPowerOfTen(n)))
        << "10^" << n << ": " << hexOf(scaleByPowerOfTen(1.0_r, n)) << " vs " << hexOf(nearestPowerOfTen(n));
  }
}

TEST(PowerOfTen, SmallPowersAreExactAndTheRuleStaysWithinFourUnits) {
  for (int n = 0; n <= 27; ++n) {
    EXPECT_TRUE(sameBits(scaleByPowerOfTen(1.0_r, n), nearestPowerOfTen(n))) << n;
  }
  // Every power up to the top of the range, against the exact integer: the rounded table
  // products may differ from the nearest value, but only by a few units in the last place.
  for (int n = 28; n <= 4932; n += 7) {
    const Real rule = scaleByPowerOfTen(1.0_r, n);
    const Real exact = nearestPowerOfTen(n);
    const Real ulp = nextAfter(exact, std::numeric_limits<Real>::infinity()) - exact;
    EXPECT_LE(zorbix::abs(rule - exact), 4 * ulp) << n;
  }
}

TEST(PowerOfTen, MultipliesAndDividesByTheSameProduct) {
  struct Case {
    Real value;
    int n;
    Real expected;
  };
  const Case cases[] = {
      {3.0_r, 0, 3.0_r},
      {3.0_r, 2, 300.0_r},
      {3.0_r, -1, 3.0_r / 10},
      {1.0_r, -8, 1.0_r / 100000000},
      {2.0_r, 4096, 2.0_r * 0xC46052028A20979Bp+13543_r},
      {2.0_r, -4096, 2.0_r / 0xC46052028A20979Bp+13543_r},
      {1.0_r, 4933, std::numeric_limits<Real>::infinity()},
      {1.0_r, -5000, 0.0_r},
      {-0.0_r, 100, -0.0_r},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(sameBits(scaleByPowerOfTen(c.value, c.n), c.expected)) << c.n;
  }
}

// ---------------------------------------------------------------------------------------
// Reading decimal texts.

struct ParseCase {
  const char* text;
  Real value;
  int position;
};

TEST(ParseDecimal, ValuesAndErrorPositions) {
  const Real negativeZero = -0.0_r;
  const ParseCase cases[] = {
      {"0.1", 1.0_r / 10, 0},
      {"5.", 5.0_r, 0},
      {".5", 0.5_r, 0},
      {".", 0.0_r, 0},
      {"-0", negativeZero, 0},
      {"-.", negativeZero, 0},
      {"  7", 7.0_r, 0},
      {"2e3", 2000.0_r, 0},
      {"2E3", 2000.0_r, 0},
      {"+5", 5.0_r, 0},
      {"1.5e2", 150.0_r, 0},
      {"1E-0", 1.0_r, 0},
      {"1E+2", 100.0_r, 0},
      {"15E-1", 1.5_r, 0},
      {".e5", 0.0_r, 0},
      {"0000000000000000000000000012", 12.0_r, 0},
      {"12345678901234567890", 12345678901234567890.0_r, 0},  // 20 digits, still exact
      {"1E$A", 1e10_r, 0},                    // the exponent takes the "$" form too
      {"1E-$2", 0.01_r, 0},
      {"1E$FFFFFFFF", 1.0_r / 10, 0},
      {"1E4932", 1e4932_r, 0},
      {"0E4998", 0.0_r, 0},
      {"1E-4998", 0.0_r, 0},                   // underflow is no error
      {"1E-4940", scaleByPowerOfTen(1.0_r, -4940), 0},
      {"", 0.0_r, 1},
      {" ", 0.0_r, 2},
      {"-", 0.0_r, 2},
      {"+", 0.0_r, 2},
      {"- 5", 0.0_r, 2},
      {"\t5", 0.0_r, 1},
      {"x", 0.0_r, 1},
      {"E5", 0.0_r, 1},
      {"12a", 0.0_r, 3},
      {"5 ", 0.0_r, 2},
      {"1.2.3", 0.0_r, 4},
      {"1,5", 0.0_r, 2},
      {"--1", 0.0_r, 2},
      {"1E", 0.0_r, 3},
      {"1E+", 0.0_r, 4},
      {"1E$", 0.0_r, 4},
      {"1E-x", 0.0_r, 4},
      {"1Ex", 0.0_r, 3},
      {"1E5x", 0.0_r, 4},
      {"1E5000", 0.0_r, 7},
      {"1E4999", 0.0_r, 7},
      {"1E-4999", 0.0_r, 8},
      {"1E32768", 0.0_r, 8},
      {"1E99999999999", 0.0_r, 12},            // the 2^28 test stops at the tenth digit
      {"1E$1388", 0.0_r, 8},                   // 5000
      {"1E4933", 0.0_r, 7},                    // overflow
      {"2E4932", 0.0_r, 7},
      {"-2E4932", 0.0_r, 8},
      {"1E4933 ", 0.0_r, 7},
      {"1E2 ", 0.0_r, 4},
  };
  for (const ParseCase& c : cases) {
    const Parsed<Real> parsed = parseDecimal(c.text);
    EXPECT_EQ(parsed.errorPos, c.position) << '"' << c.text << '"';
    EXPECT_TRUE(sameBits(parsed.value, c.value))
        << '"' << c.text << "\" gives " << hexOf(parsed.value) << ", expected " << hexOf(c.value);
  }
}

TEST(ParseDecimal, DigitsBeyondNineteenRoundAtEachStep) {
  // 123456789012345678901 needs 67 bits; its 18 digits are what the display shows.
  const Parsed<Real> parsed = parseDecimal("123456789012345678901");
  ASSERT_EQ(parsed.errorPos, 0);
  EXPECT_EQ(formatReal(parsed.value, 0, 20), "123456789012345679000.000000000000000000");
  // a * 10 + digit rounds twice per digit; the 21-digit sum is near, not necessarily nearest.
  const Real nearest = 123456789012345678901.0_r;
  const Real ulp = nearest - nextAfter(nearest, 0.0_r);
  EXPECT_LE(zorbix::abs(parsed.value - nearest), 2 * ulp);
  // A long run of digits keeps going without overflow and agrees with the exponent form.
  const std::string long_digits = "1" + std::string(200, '0');
  EXPECT_EQ(formatReal(parseDecimal(long_digits).value, 0, 20), " 1.00000000000000000E+0200");
  const std::string long_fraction = "0." + std::string(200, '0') + "1";
  EXPECT_EQ(parseDecimal(long_fraction).errorPos, 0);
  EXPECT_GT(parseDecimal(long_fraction).value, 0.0_r);
}

struct IntegerCase {
  const char* text;
  std::int32_t value;
  int position;
};

TEST(ParseInteger, HexadecimalForm) {
  const IntegerCase cases[] = {
      {"$FFFFFFFF", -1, 0},
      {"$7FFFFFFF", 2147483647, 0},
      {"$80000000", INT32_MIN, 0},
      {"$ff", 255, 0},
      {"$fF", 255, 0},
      {"$0000000001", 1, 0},
      {"$00000000FFFFFFFF", -1, 0},
      {"-$1", -1, 0},
      {"+$10", 16, 0},
      {"-$80000000", INT32_MIN, 0},
      {"-$FFFFFFFF", 1, 0},
      {"  $A", 10, 0},
      {"$123456789", 0, 10},
      {"$100000000", 0, 10},
      {"$", 0, 2},
      {"-$", 0, 3},
      {"$-1", 0, 2},
      {"$G", 0, 2},
      {"$12g", 0, 4},
      {"$12 ", 0, 4},
      {"$ 1", 0, 2},
      {"$$1", 0, 2},
  };
  for (const IntegerCase& c : cases) {
    const Parsed<std::int32_t> parsed = parseInteger(c.text);
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parsed.errorPos, c.position) << '"' << c.text << '"';
  }
}

TEST(ParseInteger, DecimalForm) {
  const IntegerCase cases[] = {
      {"0", 0, 0},
      {"-0", 0, 0},
      {"+7", 7, 0},
      {"  12", 12, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {"-2147483647", -2147483647, 0},
      {"00000000002147483647", 2147483647, 0},
      {"2147483648", 0, 11},     // the sign test, after the digits
      {"-2147483649", 0, 12},
      {"2684354559", 0, 11},     // the largest sum the 2^28 test lets through
      {"2684354560", 0, 10},     // 2^28 after nine digits: no tenth may follow
      {"4294967296", 0, 10},     // the 2^28 test stops at the tenth digit
      {"99999999999", 0, 10},
      {"", 0, 1},
      {"   ", 0, 4},
      {"-", 0, 2},
      {"+", 0, 2},
      {"-x", 0, 2},
      {"x", 0, 1},
      {"12 ", 0, 3},
      {"1.5", 0, 2},
      {"1e3", 0, 2},
  };
  for (const IntegerCase& c : cases) {
    const Parsed<std::int32_t> parsed = parseInteger(c.text);
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parsed.errorPos, c.position) << '"' << c.text << '"';
  }
}

// ---------------------------------------------------------------------------------------
// Properties over many values.

// Values of every magnitude, with the ranges the calculator lives in weighted heavily.
std::vector<Real> sampleValues(std::uint32_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<Real> values;
  const auto significand = [&] { return random() | (1ULL << 63); };
  for (int i = 0; i < count; ++i) {
    const bool negative = (random() & 1) != 0;
    unsigned field = 0;
    switch (i % 6) {
      case 0: field = 1 + static_cast<unsigned>(random() % 0x7FFE); break;  // anywhere
      case 1: field = 16383 - 70 + static_cast<unsigned>(random() % 200); break;  // 1e-21 .. 1e39
      case 2: field = 16383 + 116 + static_cast<unsigned>(random() % 8); break;   // near 10^36
      case 3: field = 0x7FFE - static_cast<unsigned>(random() % 20); break;       // near the top
      case 4: field = 1 + static_cast<unsigned>(random() % 20); break;            // near the bottom
      case 5: field = 16383 - 10 + static_cast<unsigned>(random() % 70); break;   // 1e-3 .. 1e18
    }
    values.push_back(fromFields(negative, field, significand()));
  }
  // Powers of ten and their neighbours, where the digit estimate and the rounding turn over.
  for (int k = -4931; k <= 4932; k += 13) {
    const Real p = scaleByPowerOfTen(1.0_r, k);
    values.push_back(p);
    values.push_back(nextAfter(p, 0.0_r));
    values.push_back(nextAfter(p, std::numeric_limits<Real>::infinity()));
  }
  values.push_back(std::numeric_limits<Real>::max());
  values.push_back(std::numeric_limits<Real>::min());
  return values;
}

int digitCount(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Every text reads back without error. Read back and formatted again it gives the same text,
// except where the text has more than 19 digits (a fixed-point text of a value from about
// 10^28 on, with its 18 zero decimals): parseDecimal rounds a * 10 + digit from the 20th digit
// on, and a long run of such roundings can move the value by more than half a unit of the
// 18th digit. Then the new text differs by exactly one unit in that digit, and that is rare.
TEST(FormatReal, EveryTextReadsBackAndAlmostAlwaysFormatsTheSame) {
  const std::vector<Real> values = sampleValues(20240601, 30000);
  int changed = 0;
  for (const Real v : values) {
    const std::string text = formatReal(v, 0, 20);
    const Parsed<Real> back = parseDecimal(text);
    ASSERT_EQ(back.errorPos, 0) << '"' << text << "\" from " << hexOf(v);
    const std::string again = formatReal(back.value, 0, 20);
    if (again == text) continue;
    ++changed;
    ASSERT_GT(digitCount(text), 19) << hexOf(v) << ": \"" << text << "\" became \"" << again << '"';
    const DecimalDigits before = eighteenDigits(v);
    const DecimalDigits after = eighteenDigits(back.value);
    ASSERT_EQ(tenthsApart(after, before), 10u)
        << '"' << text << "\" became \"" << again << '"';
  }
  std::printf("[ readback ] %d of %zu texts format differently after reading back\n", changed, values.size());
  EXPECT_LE(changed, static_cast<int>(values.size()) / 1000);
}

// Found by the property above: 28 zeros after 18 digits move the read-back value by one unit.
TEST(FormatReal, RegressionLongFixedTextReadsBackOneUnitAway) {
  const Real v = -0x9.76a8485bd5b53abp+93_r;
  const std::string text = formatReal(v, 0, 20);
  EXPECT_EQ(text, "-93722016878679096300000000000.000000000000000000");
  const Parsed<Real> back = parseDecimal(text);
  EXPECT_EQ(back.errorPos, 0);
  EXPECT_EQ(formatReal(back.value, 0, 20), "-93722016878679096400000000000.000000000000000000");
  // The same digits in the exponent form have 18 digits only and read back exactly enough.
  EXPECT_EQ(formatReal(parseDecimal("-9.37220168786790963E+0028").value, 0, 20), text);
}

TEST(FormatReal, ADashBeforeTheBlankOfTheExponentFormIsInvalid) {
  const std::string text = formatReal(1e40_r, 0, 20);
  ASSERT_EQ(text.front(), ' ');
  EXPECT_EQ(parseDecimal(text).errorPos, 0);
  EXPECT_EQ(parseDecimal("-" + text).errorPos, 2);
}

// The digits, checked against the exact decimal expansion of each binary value.
// The rule rounds the power of ten and the product before it rounds to an integer, so it
// is not always the exactly rounded result. This proves that its integer is always within
// one unit of the exact quotient |v| / 10^(D - 17) at the rule's own exponent D, and that
// D is the true decimal exponent or one off where the rounding crosses a power of ten
// (999..9 x 10^(D-1) next to 100..0 x 10^D). One more difference is allowed where it is
// known: below 2^-680 the exponent estimate can be one too high, which leaves a leading
// zero and 17 significant digits; no text shows digits of such small magnitudes. It also
// measures how often the 18 digits differ from the exactly rounded ones (by value, at most
// one unit): where the true value lies close to half a unit, more often for huge and tiny
// magnitudes whose power of ten takes several rounded table entries.
TEST(EighteenDigits, WithinOneUnitOfTheExactlyRoundedDigits) {
  const std::vector<Real> values = sampleValues(7771, 12000);
  int differing = 0, overshot = 0;
  std::uint64_t worstTenths = 0;
  for (const Real v : values) {
    const DecimalDigits rule = eighteenDigits(v);
    const DecimalDigits exact = exactEighteenDigits(v);
    const ExactQuotient atRule = exactQuotient(v, rule.exponent);
    ASSERT_LT(rule.digits, kTenToThe18) << hexOf(v);
    ASSERT_LE(std::max(rule.digits, atRule.rounded) - std::min(rule.digits, atRule.rounded), 1u)
        << hexOf(v) << ": rule " << rule.digits << "e" << rule.exponent << ", exact " << atRule.rounded;
    if (rule.digits < kTenToThe17) {
      unsigned field;
      std::uint64_t m;
      fieldsOf(v, field, m);
      ASSERT_LT(static_cast<int>(field) - 16383, -680) << hexOf(v);
      ASSERT_EQ(rule.exponent, exact.exponent + 1) << hexOf(v);
      ++overshot;
      continue;
    }
    ASSERT_LE(std::abs(rule.exponent - exact.exponent), 1) << hexOf(v);
    const std::uint64_t difference = tenthsApart(rule, exact);
    if (difference != 0) ++differing;
    worstTenths = std::max(worstTenths, difference);
    ASSERT_LE(difference, 10u) << hexOf(v) << ": rule " << rule.digits << "e" << rule.exponent
                              << ", exact " << exact.digits << "e" << exact.exponent;
  }
  std::printf("[ digits   ] %d of %zu values differ from the exactly rounded 18 digits, by at most "
              "%llu tenths of a unit; %d tiny values have 17 digits\n",
              differing, values.size(), static_cast<unsigned long long>(worstTenths), overshot);
  // Close to exact: a difference must stay the exception.
  EXPECT_LT(differing, static_cast<int>(values.size()) / 20);
}

TEST(EighteenDigits, TheTextShowsTheDigitsAndTheExponent) {
  for (const Real v : sampleValues(99, 6000)) {
    const DecimalDigits d = eighteenDigits(v);
    const std::string text = formatReal(v, 0, 20);
    const std::string digits = std::to_string(d.digits);
    if (d.exponent >= 36) {
      const std::string expected = std::string(zorbix::signbit(v) ? "-" : " ") + digits[0] + "." +
                                   digits.substr(1);
      char exponent[16];
      std::snprintf(exponent, sizeof exponent, "E+%04d", d.exponent);
      EXPECT_EQ(text, expected + exponent);
    } else if (d.exponent >= -1) {
      // The fixed-point text holds all 18 digits, whichever side of the point.
      std::string shown;
      for (const char c : text) {
        if (c >= '0' && c <= '9') shown += c;
      }
      const std::size_t first = shown.find_first_not_of('0');
      ASSERT_NE(first, std::string::npos) << text;
      EXPECT_EQ(shown.substr(first, 18), digits) << text;
      EXPECT_EQ(text.find('.') - (zorbix::signbit(v) ? 1u : 0u),
                static_cast<std::size_t>(std::max(d.exponent, 0) + 1))
          << text;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The caller's floating-point environment.

// The five flags of IEEE 754. glibc's FE_ALL_EXCEPT is these; mingw-w64's adds the x87's
// denormal-operand flag, which a load of a subnormal raises and no caller can ask for in C.
constexpr int kIeeeFlags = FE_INEXACT | FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO;

class CallerEnvironment {
 public:
  CallerEnvironment(int rounding, int raised) {
    std::fegetenv(&saved_);
    std::fesetround(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised != 0) std::feraiseexcept(raised);
  }
  ~CallerEnvironment() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

struct EnvironmentCase {
  int rounding;
  int raised;
};

constexpr EnvironmentCase kEnvironments[] = {
    {FE_TONEAREST, 0},
    {FE_UPWARD, 0},
    {FE_DOWNWARD, FE_DIVBYZERO},
    {FE_TOWARDZERO, FE_INEXACT | FE_UNDERFLOW},
    {FE_UPWARD, FE_OVERFLOW | FE_INVALID},
};

const Real kAwkwardValues[] = {
    1.0_r / 3, -2.0_r / 3, 1e36_r, std::numeric_limits<Real>::max(), std::numeric_limits<Real>::lowest(), std::numeric_limits<Real>::min(), std::numeric_limits<Real>::denorm_min(), 0.0_r, 1e-4000_r,
    std::numeric_limits<Real>::infinity(), std::numeric_limits<Real>::quiet_NaN(),
    std::numeric_limits<Real>::signaling_NaN(), fromFields(false, 0x3FFF, 0x4000000000000000ULL),
};
const char* const kAwkwardTexts[] = {
    "0.1", "1E4932", "1E4933", "9E4998", "1E-4998", "1E-4940", "x", "", "123456789012345678901234567890",
    "$", "1E$7FFFFFFF",
};

TEST(FloatEnvironment, ConversionsLeaveTheCallersRoundingAndFlags) {
  // The texts under round-to-nearest are the reference; every other rounding mode must give
  // the same texts, since the conversions select their own.
  std::vector<std::string> formatted;
  std::vector<Real> parsed;
  for (const Real v : kAwkwardValues) formatted.push_back(formatReal(v, 0, 20));
  for (const char* t : kAwkwardTexts) parsed.push_back(parseDecimal(t).value);

  for (const EnvironmentCase& env : kEnvironments) {
    const CallerEnvironment caller(env.rounding, env.raised);
    // The flags as the caller has them: raising one may raise others too (overflow raises
    // inexact on 64-bit ARM).
    const int raised = std::fetestexcept(kIeeeFlags);
    ASSERT_EQ(raised & env.raised, env.raised);
    for (std::size_t i = 0; i < std::size(kAwkwardValues); ++i) {
      const std::string text = formatReal(kAwkwardValues[i], 0, 20);
      ASSERT_EQ(std::fegetround(), env.rounding);
      ASSERT_EQ(std::fetestexcept(kIeeeFlags), raised) << "formatReal " << text;
      EXPECT_EQ(text, formatted[i]) << "rounding " << env.rounding;
      const DecimalDigits d = eighteenDigits(kAwkwardValues[i]);
      static_cast<void>(d);
      ASSERT_EQ(std::fegetround(), env.rounding);
      ASSERT_EQ(std::fetestexcept(kIeeeFlags), raised) << "eighteenDigits " << text;
    }
    for (std::size_t i = 0; i < std::size(kAwkwardTexts); ++i) {
      const Real value = parseDecimal(kAwkwardTexts[i]).value;
      ASSERT_EQ(std::fegetround(), env.rounding);
      ASSERT_EQ(std::fetestexcept(kIeeeFlags), raised) << "parseDecimal " << kAwkwardTexts[i];
      EXPECT_TRUE(sameBits(value, parsed[i])) << kAwkwardTexts[i] << " rounding " << env.rounding;
      static_cast<void>(parseInteger(kAwkwardTexts[i]));
      ASSERT_EQ(std::fetestexcept(kIeeeFlags), raised) << "parseInteger " << kAwkwardTexts[i];
    }
    const Real scaled = scaleByPowerOfTen(3.0_r, 5000);
    EXPECT_EQ(scaled, std::numeric_limits<Real>::infinity());
    ASSERT_EQ(std::fegetround(), env.rounding);
    ASSERT_EQ(std::fetestexcept(kIeeeFlags), raised) << "scaleByPowerOfTen";
  }
}

TEST(FloatEnvironment, TheCallersDoubleArithmeticKeepsItsRounding) {
  // double arithmetic runs on the SSE unit, whose rounding is set apart from the x87 one.
  const CallerEnvironment caller(FE_UPWARD, 0);
  volatile double one = 1.0, three = 3.0;
  const double before = one / three;
  static_cast<void>(formatReal(2.0_r / 3, 0, 20));
  static_cast<void>(parseDecimal("0.1"));
  const double after = one / three;
  EXPECT_EQ(before, after);
  EXPECT_GT(before, 1.0 / 3.0);  // the constant is folded with rounding to nearest
}

#if defined(__x86_64__)
// The x87's control word, read and set with its own instructions (glibc's fpu_control.h
// is not everywhere): bits 8 and 9 are the precision control, 3 extended and 2 double.
std::uint16_t x87ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}
void setX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
constexpr std::uint16_t kPrecisionBits = 0x300;
constexpr std::uint16_t kDoublePrecision = 0x200;

std::uint32_t sseControl() {
  std::uint32_t word = 0;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}
void setSseControl(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word)); }

// The traps of excepts unmasked on the x87 and the SSE unit alike (glibc's feenableexcept
// is not everywhere): the masks are the exceptions' own bits, in MXCSR 7 places higher.
int enableTraps(int excepts) {
  setX87ControlWord(static_cast<std::uint16_t>(x87ControlWord() & ~excepts));
  setSseControl(sseControl() & ~(static_cast<std::uint32_t>(excepts) << 7));
  return 0;
}
int enabledTraps() { return ~x87ControlWord() & kIeeeFlags; }
#else
int enableTraps(int excepts) { return feenableexcept(excepts); }
int enabledTraps() { return fegetexcept(); }
#endif

TEST(FloatEnvironment, ConversionsNeverTrapAndKeepTheCallersMasks) {
  fenv_t saved;
  std::fegetenv(&saved);
  std::feclearexcept(FE_ALL_EXCEPT);
  // Unmasked, any inexact or overflowing step inside a conversion would stop the program.
  if (enableTraps(FE_INEXACT | FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO) == -1) {
    std::fesetenv(&saved);
    GTEST_SKIP() << "this CPU has no floating-point traps";
  }
  std::string texts;
  for (const Real v : kAwkwardValues) texts += formatReal(v, 0, 20);
  int positions = 0;
  for (const char* t : kAwkwardTexts) positions += parseDecimal(t).errorPos;
  const int enabled = enabledTraps();
  const int raised = std::fetestexcept(kIeeeFlags);
  std::fesetenv(&saved);
  EXPECT_EQ(enabled, FE_INEXACT | FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(texts.empty());
  EXPECT_GT(positions, 0);
}

#if defined(__x86_64__)
// The x87's precision control, set to double by a caller.
TEST(FloatEnvironment, DoublePrecisionControlOfTheCallerDoesNotShortenTheDigits) {
  const Real third = 1.0_r / 3;
  const std::string reference = formatReal(third, 0, 20);
  const Real parsedReference = parseDecimal("0.333333333333333333").value;
  const std::uint16_t original = x87ControlWord();
  const auto doublePrecision = static_cast<std::uint16_t>((original & ~kPrecisionBits) | kDoublePrecision);
  setX87ControlWord(doublePrecision);
  const std::string text = formatReal(third, 0, 20);
  const Real parsed = parseDecimal("0.333333333333333333").value;
  const std::uint16_t after = x87ControlWord();
  setX87ControlWord(original);
  EXPECT_EQ(after, doublePrecision);
  EXPECT_EQ(text, reference);
  EXPECT_TRUE(sameBits(parsed, parsedReference));
}
#endif

}  // namespace
