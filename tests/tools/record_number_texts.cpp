// Records the decimal steps of the number texts as the x87 computes them, for
// number_text_vectors_test to replay on every build: the power-of-ten rule, the eighteen
// digits, formatReal's text and parseDecimal's value of values of every magnitude,
// denormals, the ends of the range and values next to powers of ten.
//
// Usage (on x86-64, in a build with the x87): record_number_texts tests/data/x87_number_texts.txt
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/NumberText.h"
#include "support/ExtendedBitsText.h"

#if defined(__x86_64__) && !ZORBIX_REAL_IN_SOFTWARE

namespace {

using namespace zorbix;
using namespace zorbix::entry;
using testing_support::bits;
using testing_support::hex;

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1]);
  out << "# The x87's number texts, written by tests/tools/record_number_texts.\n";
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
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

#else

int main() {
  std::fprintf(stderr, "the number texts are recorded from the x87: build on x86-64 without ZORBIX_SOFT_REAL\n");
  return 1;
}

#endif
