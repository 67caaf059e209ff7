// The decimal steps of the number texts against the x87's results: the power-of-ten rule,
// the eighteen digits, formatReal's text and parseDecimal's value, recorded from the build
// with the x87 (tests/data/x87_number_texts.txt) and replayed by whatever build runs this,
// the software extended real and 64-bit ARM included.
//
// ZORBIX_RECORD_TEXTS=FILE writes the vectors again (on x86-64 with the x87 only).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "entry/text/NumberText.h"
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

#if defined(__x86_64__) && !ZORBIX_REAL_IN_SOFTWARE

// Values of every magnitude, denormals and the ends of the range, and values next to powers
// of ten, where the digit steps round.
std::vector<Real> recordedValues() {
  std::mt19937_64 rng(14);
  std::vector<Real> values;
  for (int i = 0; i < 3000; ++i) {
    const std::uint16_t sign = (rng() & 1) != 0 ? 0x8000 : 0;
    const std::uint64_t sig = rng() | (1ULL << 63);
    int field;
    switch (i % 4) {
      case 0: field = 1 + static_cast<int>(rng() % 0x7FFE); break;
      case 1: field = 0x3FFF - 70 + static_cast<int>(rng() % 200); break;
      case 2: field = static_cast<int>(rng() % 3); break;
      default: field = 0x7FFE - static_cast<int>(rng() % 3); break;
    }
    values.push_back(realOf(bits(static_cast<std::uint16_t>(sign | field), field == 0 ? sig >> 1 : sig)));
  }
  for (int k = -4950; k <= 4932; k += 7) {
    const Real p = scaleByPowerOfTen(1, k);
    values.push_back(p);
    values.push_back(nextAfter(p, 0));
    values.push_back(-nextAfter(p, std::numeric_limits<Real>::infinity()));
  }
  return values;
}

TEST(NumberTextVectors, Record) {
  const char* to = std::getenv("ZORBIX_RECORD_TEXTS");
  if (to == nullptr) GTEST_SKIP() << "set ZORBIX_RECORD_TEXTS=FILE to record the vectors";
  std::ofstream out(to);
  out << "# The x87's number texts, written by number_text_vectors_test with ZORBIX_RECORD_TEXTS.\n";
  std::mt19937_64 rng(41);
  for (const Real v : recordedValues()) {
    const ExtendedBits b = bitsOf(v);
    const DecimalDigits d = eighteenDigits(v);
    const int n = static_cast<int>(rng() % 9000) - 4500;
    const std::string text = formatReal(v, 0, 20);
    const Parsed<Real> back = parseDecimal(text);
    out << "scale " << hex(b) << ' ' << n << ' ' << hex(bitsOf(scaleByPowerOfTen(v, n))) << '\n';
    out << "digits " << hex(b) << ' ' << d.digits << ' ' << d.exponent << '\n';
    out << "format " << hex(b) << ' ' << text << '\n';
    out << "parse " << hex(bitsOf(back.value)) << ' ' << back.errorPos << ' ' << text << '\n';
  }
}

#endif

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
