// The decimal steps of the number texts against the x87's results: the power-of-ten rule,
// the eighteen digits, formatReal's text and parseDecimal's value, recorded from the build
// with the x87 (tests/data/x87_number_texts.txt) and replayed by whatever build runs this,
// the software extended real and 64-bit ARM included.
//
// tests/tools/record_number_texts writes the vectors again (on x86-64 with the x87 only).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "text/NumberText.h"
#include "support/ExtendedBitsText.h"
#include "support/RealForTests.h"

namespace {

using namespace zorbix;
using namespace zorbix::entry;
using testing_support::bits;
using testing_support::hex;

std::string vectorFile() { return std::string(ZORBIX_SOURCE_DIR) + "/tests/data/x87_number_texts.txt"; }

bool parseHex(const std::string& word, ExtendedBits& b) {
  unsigned se = 0;
  unsigned long long sig = 0;
  if (std::sscanf(word.c_str(), "%4X:%16llx", &se, &sig) != 2) return false;
  b = bits(static_cast<std::uint16_t>(se), sig);
  return true;
}

bool sameBits(ExtendedBits a, ExtendedBits b) {
  return a.signExponent == b.signExponent && a.significand == b.significand;
}

// Each recorded step again, on this build.
TEST(NumberTextVectors, RecordedX87TextsReplay) {
  std::ifstream in(vectorFile());
  ASSERT_TRUE(in) << "cannot read " << vectorFile();
  std::string line;
  int replayed = 0;
  int mismatches = 0;
  const auto mismatch = [&](const std::string& what) {
    if (mismatches++ < 3) ADD_FAILURE() << "recorded x87: " << line << "\n  this build: " << what;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, value;
    words >> kind >> value;
    ExtendedBits b;
    ASSERT_TRUE(parseHex(value, b)) << line;
    ++replayed;
    if (kind == "scale") {
      int n;
      std::string want;
      words >> n >> want;
      ExtendedBits w;
      ASSERT_TRUE(parseHex(want, w)) << line;
      const ExtendedBits got = bitsOf(scaleByPowerOfTen(realOf(b), n));
      if (!sameBits(got, w)) mismatch(hex(got));
    } else if (kind == "digits") {
      std::uint64_t digits;
      int exponent;
      words >> digits >> exponent;
      const DecimalDigits got = eighteenDigits(realOf(b));
      if (got.digits != digits || got.exponent != exponent) {
        mismatch(std::to_string(got.digits) + " " + std::to_string(got.exponent));
      }
    } else if (kind == "format") {
      const std::string want = line.substr(line.find(value) + value.size() + 1);
      const std::string got = formatReal(realOf(b), 0, 20);
      if (got != want) mismatch(got);
    } else if (kind == "parse") {
      int errorPos;
      words >> errorPos;
      const std::string text = line.substr(static_cast<std::size_t>(words.tellg()) + 1);
      const Parsed<Real> got = parseDecimal(text);
      if (!sameBits(bitsOf(got.value), b) || got.errorPos != errorPos) {
        mismatch(hex(bitsOf(got.value)) + " " + std::to_string(got.errorPos));
      }
    } else {
      FAIL() << "bad line: " << line;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(replayed, 10000);
}

}  // namespace
