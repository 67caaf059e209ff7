// The binary and hexadecimal texts of 32-bit integers and the saturation of reals.
#include <gtest/gtest.h>

#include <fenv.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "math/integer/IntegerText.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::integer;

namespace {

using testing_support::operator""_r;

// The tables use it both ways round: `value` is the input for toBinText and toHexText, but the
// expected result for binTextToInt.
struct TextCase {
  std::int32_t value;
  std::string text;
};

// The parentheses matter: with braces the compiler would choose the constructor taking a list of
// characters and reject narrowing `n` to a char.
std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(ToBinText, PositiveShortNegativeFullPattern) {
  const TextCase cases[] = {
      {0, "0"},
      {1, "1"},
      {2, "10"},
      {5, "101"},
      {255, "11111111"},
      {256, "100000000"},
      {0x40000000, "1" + repeat('0', 30)},
      {2147483647, repeat('1', 31)},
      {-1, repeat('1', 32)},
      {-2, repeat('1', 31) + "0"},
      {INT32_MIN, "1" + repeat('0', 31)},
      {-256, repeat('1', 24) + repeat('0', 8)},
      {static_cast<std::int32_t>(0x80000001u), "1" + repeat('0', 30) + "1"},
      // Each byte in its place: 0x81 02 40 7F.
      {static_cast<std::int32_t>(0x8102407Fu), "10000001" "00000010" "01000000" "01111111"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(toBinText(c.value), c.text) << c.value;
  }
}

TEST(ToHexText, PositiveShortNegativeTwoDigitsPerByte) {
  const TextCase cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "A"},
      {255, "FF"},
      {4096, "1000"},
      {0x0ABCDEF0, "ABCDEF0"},
      {0x10000000, "10000000"},
      {2147483647, "7FFFFFFF"},
      {-1, "FFFFFFFF"},
      {-16, "FFFFFFF0"},
      {-65536, "FFFF0000"},
      {-2147418111, "80010001"},  // the bytes 01, 00 and 01 each with two digits
      {INT32_MIN, "80000000"},
      {static_cast<std::int32_t>(0x800A00B0u), "800A00B0"},
      {static_cast<std::int32_t>(0xF00F0F00u), "F00F0F00"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(toHexText(c.value), c.text) << c.value;
  }
}

// The last character weighs 1 and each one to its left twice as much, modulo 2^32: "2/1" is 4 + 0
// + 1 = 5, and in 33 ones the first weighs 2^32, which wraps to 0 and leaves -1. "\xFC" is
// negative where char is signed, so it counts as a one only if characters compare as unsigned.
TEST(BinTextToInt, WeightsWrapAndAnyCharacterAboveZeroIsAOne) {
  const TextCase cases[] = {
      {0, ""},
      {0, "0"},
      {0, "0000"},
      {1, "1"},
      {5, "101"},
      {5, "000101"},
      {INT32_MIN, "1" + repeat('0', 31)},
      {-1, repeat('1', 32)},
      {-1, repeat('1', 33)},
      {-1, repeat('1', 40)},           // characters left of the 32nd weigh nothing
      {0, "1" + repeat('0', 32)},
      {2147483647, "0" + repeat('1', 31)},
      {5, "2/1"},                      // "2" counts as a one, "/" (below "0") as a zero
      {3, "x1"},
      {0, " !"},
      {1, "\xFC"},                     // a code page 437 letter above "0"
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(binTextToInt(c.text), c.value) << '"' << c.text << '"';
  }
}

struct HexCase {
  const char* text;
  std::int32_t value;
  // 0 on success, otherwise a position counted from 1 in the text with "$" put before it: in "12 "
  // the blank is the fourth character of "$12 ". The empty text gives 2, just behind the "$", and
  // "123456789" gives 10, its ninth digit. With a non-zero code the value is 0.
  std::int16_t valCode;
};

TEST(HexTextToInt, ValuesAndTheErrorPositionBehindTheDollar) {
  const HexCase cases[] = {
      {"FFFFFFFF", -1, 0},
      {"7FFFFFFF", 2147483647, 0},
      {"80000000", INT32_MIN, 0},
      {"ff", 255, 0},
      {"aBc", 0xABC, 0},
      {"0FFFFFFFF", -1, 0},            // nine digits with a leading zero
      {"0000000000001", 1, 0},
      {"0", 0, 0},
      {"123456789", 0, 10},            // more than 32 significant bits
      {"", 0, 2},
      {"G", 0, 2},
      {"12 ", 0, 4},
      {" 1", 0, 2},
      {"-1", 0, 2},
      {"1-", 0, 3},
  };
  for (const HexCase& c : cases) {
    // No case expects -99, so a call that leaves the code unset fails even where 0 is right.
    std::int16_t valCode = -99;
    EXPECT_EQ(hexTextToInt(c.text, valCode), c.value) << '"' << c.text << '"';
    EXPECT_EQ(valCode, c.valCode) << '"' << c.text << '"';
  }
}

struct SaturateCase {
  Real value;
  std::int32_t result;
};

// The cut goes toward zero, so the edges need care: 2147483647.9 and -2147483648.7 lie outside the
// integer range as reals, yet their truncated values are exactly the two limits.
TEST(SaturateToInt, TruncatesInsideAndSaturatesOutside) {
  const SaturateCase cases[] = {
      {1e10_r, 2147483647},
      {-1e10_r, INT32_MIN},
      {-2.5_r, -2},
      {2.9_r, 2},
      {-0.9_r, 0},
      {-0.0_r, 0},
      {std::numeric_limits<Real>::denorm_min(), 0},
      {2147483647.0_r, 2147483647},
      {2147483647.9_r, 2147483647},
      {2147483648.0_r, 2147483647},
      {-2147483648.0_r, INT32_MIN},
      {-2147483648.7_r, INT32_MIN},
      {-2147483647.5_r, -2147483647},
      {std::numeric_limits<Real>::max(), 2147483647},
      {std::numeric_limits<Real>::lowest(), INT32_MIN},
      {std::numeric_limits<Real>::infinity(), 2147483647},
      {-std::numeric_limits<Real>::infinity(), INT32_MIN},
      {std::numeric_limits<Real>::quiet_NaN(), INT32_MIN},  // fails both comparisons
      {-std::numeric_limits<Real>::quiet_NaN(), INT32_MIN},
  };
  for (const SaturateCase& c : cases) {
    EXPECT_EQ(saturateToInt(c.value), c.result) << static_cast<double>(c.value);
  }
}

// Bit patterns where the texts change shape, and random 32-bit values with a fixed seed.
std::vector<std::int32_t> sampleIntegers() {
  std::vector<std::int32_t> values = {0, 1, -1, 2147483647, INT32_MIN, 16, -16, 255, 256, -256};
  for (int bit = 0; bit < 32; ++bit) {
    // Unsigned, so that shifting into bit 31 and the subtraction from zero below are well defined.
    // Bit 4 gives 16, 15, -17 and -16.
    const std::uint32_t one = 1u << bit;
    values.push_back(static_cast<std::int32_t>(one));
    values.push_back(static_cast<std::int32_t>(one - 1));
    values.push_back(static_cast<std::int32_t>(~one));
    values.push_back(static_cast<std::int32_t>(0u - one));
  }
  std::mt19937 random(4711);
  // The standard fixes this generator's output, so raw draws repeat on every platform; a
  // distribution's results could differ between libraries.
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<std::int32_t>(random()));
  return values;
}

TEST(IntegerTexts, EveryTextReadsBackAndHasItsShape) {
  for (const std::int32_t n : sampleIntegers()) {
    const std::string bin = toBinText(n);
    const std::string hex = toHexText(n);
    ASSERT_EQ(binTextToInt(bin), n) << bin;
    // Not 0, so the check below proves that the call stored its success code.
    std::int16_t valCode = -1;
    ASSERT_EQ(hexTextToInt(hex, valCode), n) << hex;
    ASSERT_EQ(valCode, 0) << hex;
    // The sign shows in the length: full patterns only for negative values, no leading zeros.
    if (n < 0) {
      ASSERT_EQ(bin.size(), 32u) << n;
      ASSERT_EQ(hex.size(), 8u) << n;
      // A set sign bit makes the first digit 8 to F, and in ASCII the letters also sort above '8'.
      ASSERT_GE(hex[0], '8') << n;
    } else if (n > 0) {
      ASSERT_LE(bin.size(), 31u) << n;
      ASSERT_EQ(bin[0], '1') << n;
      ASSERT_NE(hex[0], '0') << n;
      // Only a full eight-digit text is limited to a first digit of 7; a shorter one may start
      // with any non-zero digit, as "FF" for 255.
      ASSERT_TRUE(hex.size() < 8 || hex[0] <= '7') << n;
    }
    // Outside the branches, so it covers zero as well; lower-case digits would fail here although
    // hexTextToInt reads them.
    ASSERT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
  }
}

TEST(SaturateToInt, LeavesTheCallersRoundingAndFlags) {
  const int roundings[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  fenv_t saved;
  std::fegetenv(&saved);
  for (const int rounding : roundings) {
    std::fesetround(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Stands for a flag the caller already had: the test fails if saturateToInt clears it just as
    // if it adds another.
    std::feraiseexcept(FE_DIVBYZERO);
    // Truncation, not the caller's rounding; an inexact truncation and a not-a-number raise
    // nothing the caller sees.
    const std::int32_t a = saturateToInt(2.9_r);
    // Both signs are needed to tell truncation from each other mode: to nearest gives 3 and -3,
    // upward turns 2.9 into 3, downward turns -2.9 into -3.
    const std::int32_t b = saturateToInt(-2.9_r);
    const std::int32_t c = saturateToInt(std::numeric_limits<Real>::signaling_NaN());
    // Flags and rounding must be read before fesetenv, which overwrites both.
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    const int after = std::fegetround();
    // Restored before the first EXPECT, so that the test framework and the next round never run
    // under the changed rounding.
    std::fesetenv(&saved);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, INT32_MIN);
    EXPECT_EQ(raised, FE_DIVBYZERO) << rounding;
    EXPECT_EQ(after, rounding);
  }
}

}  // namespace
