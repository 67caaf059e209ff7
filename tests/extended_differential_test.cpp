// The software extended real against the x87, bit for bit: every operation on a table of
// hard cases (zeros, denormals, the extremes, infinities, not-a-numbers, refused patterns,
// halfway and near-halfway operands) and on a seeded random run.
//
// On x86-64 both run live: ZORBIX_DIFF_COUNT sets the number of random cases per operation
// (default 20000), ZORBIX_DIFF_SEED the seed, and ZORBIX_RECORD=FILE writes the table and
// the random cases with the x87's results to FILE. On every CPU the recorded vectors in
// tests/data/x87_vectors.txt are replayed against the software type, so a CPU without the
// x87 is held to the x87's own results.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "number/SoftReal.h"
#include "support/ExtendedBitsText.h"
#include "support/RealForTests.h"

namespace {

using zorbix::ExtendedBits;
namespace ext = zorbix::extended;

using testing_support::bits;
using testing_support::hex;

bool parseHex(const std::string& word, ExtendedBits& b) {
  unsigned se = 0;
  std::uint64_t sig = 0;
  if (std::sscanf(word.c_str(), "%4X:%16" SCNx64, &se, &sig) != 2) return false;
  b = bits(static_cast<std::uint16_t>(se), sig);
  return true;
}

bool same(ExtendedBits a, ExtendedBits b) {
  return a.signExponent == b.signExponent && a.significand == b.significand;
}

// The operations, each with the same signature: two operands (the second unused by the
// unary ones) and a result written as extended bits. Comparisons give 0 (less), 1 (equal),
// 2 (greater) or 3 (unordered) and conversions to integers the integer's bits, both in the
// significand of the result.
enum class Op { add, subtract, multiply, divide, squareRoot, truncate, roundToIntegral, compare,
                toInt64, toInt32, toInt16, fromInt64, nextAfter, scale, lround };
struct OpInfo {
  Op op;
  const char* name;
  bool binary;
};
constexpr OpInfo kOps[] = {
    {Op::add, "add", true},          {Op::subtract, "sub", true},
    {Op::multiply, "mul", true},     {Op::divide, "div", true},
    {Op::squareRoot, "sqrt", false}, {Op::truncate, "trunc", false},
    {Op::roundToIntegral, "rint", false}, {Op::compare, "cmp", true},
    {Op::toInt64, "int64", false},   {Op::toInt32, "int32", false},
    {Op::toInt16, "int16", false},   {Op::fromInt64, "fromint", false},
    {Op::nextAfter, "next", true},   {Op::scale, "ldexp", true},
    {Op::lround, "lround", false},
};

// The power of two of "ldexp": the second operand's significand as a signed integer, kept
// within the reach that matters (beyond it every result is zero or infinite).
std::int32_t scaleOf(ExtendedBits b) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(b.significand) % 40000);
}

ExtendedBits integerResult(std::int64_t n) { return bits(0, static_cast<std::uint64_t>(n)); }

ExtendedBits orderResult(std::partial_ordering o) {
  if (o == std::partial_ordering::less) return integerResult(0);
  if (o == std::partial_ordering::equivalent) return integerResult(1);
  if (o == std::partial_ordering::greater) return integerResult(2);
  return integerResult(3);
}

ExtendedBits soft(Op op, ExtendedBits a, ExtendedBits b) {
  switch (op) {
    case Op::add: return ext::add(a, b);
    case Op::subtract: return ext::subtract(a, b);
    case Op::multiply: return ext::multiply(a, b);
    case Op::divide: return ext::divide(a, b);
    case Op::squareRoot: return ext::squareRoot(a);
    case Op::truncate: return ext::truncate(a);
    case Op::roundToIntegral: return ext::roundToIntegral(a);
    case Op::compare: return orderResult(ext::compare(a, b));
    case Op::toInt64: return integerResult(ext::toIntegerTruncated<std::int64_t>(a));
    case Op::toInt32: return integerResult(ext::toIntegerTruncated<std::int32_t>(a));
    case Op::toInt16: return integerResult(ext::toIntegerTruncated<std::int16_t>(a));
    case Op::fromInt64: return ext::fromInteger(static_cast<std::int64_t>(a.significand));
    case Op::nextAfter: return ext::nextAfter(a, b);
    case Op::scale: return ext::scaleByPowerOfTwo(a, scaleOf(b));
    case Op::lround: return integerResult(ext::toInt64RoundedHalfAway(a));
  }
  return {};
}

struct Vector {
  Op op;
  ExtendedBits a;
  ExtendedBits b;
  ExtendedBits result;  // the x87's (recorded vectors only)
};

#if defined(__x86_64__)

// The x87 itself, through its instructions on the operands' memory: the control word of
// each operation masks every exception and selects a 64-bit significand with the rounding
// given, and the caller's word is put back after it. No function of the C library takes
// part, so the reference is the processor's own wherever the program is built.
constexpr std::uint16_t kToNearest = 0x037F;
constexpr std::uint16_t kDownward = 0x077F;
constexpr std::uint16_t kUpward = 0x0B7F;
constexpr std::uint16_t kTowardZero = 0x0F7F;

// st(0) = a, st(1) = b for the instruction; the result is stored from st(0) and both popped.
#define ZORBIX_X87_BINARY(instruction)                                                       \
  [](ExtendedBits a, ExtendedBits b, std::uint16_t control) {                                 \
    ExtendedBits r{};                                                                         \
    std::uint16_t saved;                                                                      \
    __asm__ __volatile__("fnstcw %[saved]\n\tfldcw %[control]\n\tfldt %[b]\n\tfldt %[a]\n\t" \
                         instruction "\n\tfstpt %[r]\n\tfstp %%st(0)\n\tfldcw %[saved]"       \
                         : [r] "=m"(r), [saved] "=m"(saved)                                   \
                         : [a] "m"(a), [b] "m"(b), [control] "m"(control)                     \
                         : "memory", "st", "st(1)");                                          \
    return r;                                                                                 \
  }

const auto x87Add = ZORBIX_X87_BINARY("fadd %%st(1), %%st");
const auto x87Subtract = ZORBIX_X87_BINARY("fsub %%st(1), %%st");
const auto x87Multiply = ZORBIX_X87_BINARY("fmul %%st(1), %%st");
const auto x87Divide = ZORBIX_X87_BINARY("fdiv %%st(1), %%st");
const auto x87Scale = ZORBIX_X87_BINARY("fscale");  // a times 2^b, b an integer

#undef ZORBIX_X87_BINARY

#define ZORBIX_X87_UNARY(instruction)                                                        \
  [](ExtendedBits a, std::uint16_t control) {                                                 \
    ExtendedBits r{};                                                                         \
    std::uint16_t saved;                                                                      \
    __asm__ __volatile__("fnstcw %[saved]\n\tfldcw %[control]\n\tfldt %[a]\n\t" instruction  \
                         "\n\tfstpt %[r]\n\tfldcw %[saved]"                                   \
                         : [r] "=m"(r), [saved] "=m"(saved)                                   \
                         : [a] "m"(a), [control] "m"(control)                                 \
                         : "memory", "st");                                                   \
    return r;                                                                                 \
  }

const auto x87SquareRoot = ZORBIX_X87_UNARY("fsqrt");
const auto x87RoundToIntegral = ZORBIX_X87_UNARY("frndint");

#undef ZORBIX_X87_UNARY

// The condition bits C0, C2 and C3 of the status word after fucompp of a with b.
std::partial_ordering x87Compare(ExtendedBits a, ExtendedBits b) {
  std::uint16_t status;
  __asm__ __volatile__("fldt %[b]\n\tfldt %[a]\n\tfucompp\n\tfnstsw %[status]"
                       : [status] "=m"(status)
                       : [a] "m"(a), [b] "m"(b)
                       : "memory", "st", "st(1)");
  constexpr std::uint16_t kC0 = 0x0100, kC2 = 0x0400, kC3 = 0x4000;
  if ((status & kC2) != 0) return std::partial_ordering::unordered;
  if ((status & kC3) != 0) return std::partial_ordering::equivalent;
  return (status & kC0) != 0 ? std::partial_ordering::less : std::partial_ordering::greater;
}

// The conversions as the compiler writes them: fisttp with truncation, which stores the
// integer indefinite for a value outside the range.
template <typename I>
I x87Truncated(ExtendedBits a) {
  I n;
  if constexpr (sizeof(I) == 8) {
    __asm__ __volatile__("fldt %[a]\n\tfisttpll %[n]" : [n] "=m"(n) : [a] "m"(a) : "memory", "st");
  } else if constexpr (sizeof(I) == 4) {
    __asm__ __volatile__("fldt %[a]\n\tfisttpl %[n]" : [n] "=m"(n) : [a] "m"(a) : "memory", "st");
  } else {
    __asm__ __volatile__("fldt %[a]\n\tfisttps %[n]" : [n] "=m"(n) : [a] "m"(a) : "memory", "st");
  }
  return n;
}

ExtendedBits x87FromInteger(std::int64_t n) {
  ExtendedBits r{};
  __asm__ __volatile__("fildll %[n]\n\tfstpt %[r]" : [r] "=m"(r) : [n] "m"(n) : "memory", "st");
  return r;
}

bool isZero(ExtendedBits b) { return b.significand == 0 && (b.signExponent & 0x7FFF) == 0; }

// The neighbour of x toward y from x87 arithmetic: the smallest denormal added with rounding
// upward, or subtracted with rounding downward, lands on the next value either way. What the
// sum cannot give is set as nextafter defines it: a zero reached keeps the sign of x, and an
// infinity steps to the largest value of its sign.
ExtendedBits x87NextAfter(ExtendedBits x, ExtendedBits y) {
  const std::partial_ordering order = x87Compare(x, y);
  if (order == std::partial_ordering::unordered) return x87Add(x, y, kToNearest);
  if (order == std::partial_ordering::equivalent) return y;
  const bool up = order == std::partial_ordering::less;
  if ((x.signExponent & 0x7FFF) == 0x7FFF) return bits(x.signExponent - 1, ~0ULL);
  const ExtendedBits tiny = bits(0, 1);
  ExtendedBits r = up ? x87Add(x, tiny, kUpward) : x87Subtract(x, tiny, kDownward);
  if (isZero(r)) r.signExponent = x.signExponent & 0x8000;
  return r;
}

// To nearest, halfway cases away from zero, for values whose nearest integer fits 63 bits:
// the truncated integer, then one step away from zero when the part cut off (exact on the
// x87) is at least one half.
std::int64_t x87RoundedHalfAway(ExtendedBits a) {
  const std::int64_t t = x87Truncated<std::int64_t>(a);
  ExtendedBits cut = x87Subtract(a, x87FromInteger(t), kToNearest);
  cut.signExponent &= 0x7FFF;
  if (x87Compare(cut, bits(0x3FFE, 1ULL << 63)) == std::partial_ordering::less) return t;
  return (a.signExponent & 0x8000) != 0 ? t - 1 : t + 1;
}

ExtendedBits hardware(Op op, ExtendedBits a, ExtendedBits b) {
  switch (op) {
    case Op::add: return x87Add(a, b, kToNearest);
    case Op::subtract: return x87Subtract(a, b, kToNearest);
    case Op::multiply: return x87Multiply(a, b, kToNearest);
    case Op::divide: return x87Divide(a, b, kToNearest);
    case Op::squareRoot: return x87SquareRoot(a, kToNearest);
    case Op::truncate: return x87RoundToIntegral(a, kTowardZero);
    case Op::roundToIntegral: return x87RoundToIntegral(a, kToNearest);
    case Op::compare: return orderResult(x87Compare(a, b));
    case Op::toInt64: return integerResult(x87Truncated<std::int64_t>(a));
    case Op::toInt32: return integerResult(x87Truncated<std::int32_t>(a));
    case Op::toInt16: return integerResult(x87Truncated<std::int16_t>(a));
    case Op::fromInt64: return x87FromInteger(static_cast<std::int64_t>(a.significand));
    case Op::nextAfter: return x87NextAfter(a, b);
    case Op::scale: return x87Scale(a, ext::fromInteger(scaleOf(b)), kToNearest);
    case Op::lround: return integerResult(x87RoundedHalfAway(a));
  }
  return {};
}

// An unnormal, pseudo-infinity or pseudo-not-a-number: a pattern the x87 refuses.
bool refused(ExtendedBits b) {
  const unsigned e = b.signExponent & 0x7FFFu;
  return e != 0 && (b.significand >> 63) == 0;
}

// A value whose nearest integer fits 63 bits.
bool roundable(ExtendedBits b) {
  const unsigned e = b.signExponent & 0x7FFFu;
  return !refused(b) && e < 0x3FFF + 62;
}

// The hard operands: each sign of zero, the smallest and largest denormal, a pseudo-denormal,
// the smallest normal, one, its neighbours, the halfway points of one, the largest value,
// the infinities, not-a-numbers quiet and signaling with payloads, and refused patterns.
std::vector<ExtendedBits> hardOperands() {
  std::vector<ExtendedBits> v = {
      bits(0x0000, 0),                     // +0
      bits(0x0000, 1),                     // smallest denormal
      bits(0x0000, 3),
      bits(0x0000, 0x7FFFFFFFFFFFFFFF),    // largest denormal
      bits(0x0000, 0x4000000000000000),
      bits(0x0000, 0x8000000000000000),    // pseudo-denormal
      bits(0x0001, 0x8000000000000000),    // smallest normal
      bits(0x0001, 0x8000000000000001),
      bits(0x0002, 0xFFFFFFFFFFFFFFFF),
      bits(0x3FBF, 0x8000000000000000),    // 2^-64, half an ulp of 1
      bits(0x3FBF, 0x8000000000000001),
      bits(0x3FBE, 0xFFFFFFFFFFFFFFFF),
      bits(0x3FC0, 0xC000000000000000),    // 3 * 2^-64
      bits(0x3FFE, 0x8000000000000000),    // 0.5
      bits(0x3FFE, 0xFFFFFFFFFFFFFFFF),    // just below 1
      bits(0x3FFF, 0x8000000000000000),    // 1
      bits(0x3FFF, 0x8000000000000001),    // just above 1
      bits(0x3FFF, 0xC000000000000000),    // 1.5
      bits(0x4000, 0xA000000000000000),    // 2.5
      bits(0x4000, 0xC000000000000000),    // 3
      bits(0x4002, 0xA000000000000000),    // 10
      bits(0x3FFB, 0xCCCCCCCCCCCCCCCD),    // 0.1
      bits(0x4000, 0xC90FDAA22168C235),    // pi
      bits(0x403D, 0xFFFFFFFFFFFFFFFF),    // 2^63 - 1/2^0 region
      bits(0x403E, 0x8000000000000000),    // 2^63
      bits(0x403E, 0xFFFFFFFFFFFFFFFF),    // 2^64 - 1
      bits(0x401D, 0xFFFFFFFE00000000),    // 2^31 - 1
      bits(0x401E, 0x8000000000000000),    // 2^31
      bits(0x401E, 0x8000000100000000),
      bits(0x400D, 0xFFFE000000000000),    // 32767
      bits(0x400E, 0x8000000000000000),    // 32768
      bits(0x7FFE, 0xFFFFFFFFFFFFFFFF),    // largest
      bits(0x7FFE, 0x8000000000000000),
      bits(0x7FFF, 0x8000000000000000),    // infinity
      bits(0x7FFF, 0xC000000000000000),    // quiet not-a-number
      bits(0x7FFF, 0xC000000000000123),
      bits(0x7FFF, 0xA000000000000000),    // signaling not-a-number
      bits(0x7FFF, 0x8000000000000456),
      bits(0x7FFF, 0x0000000000000000),    // pseudo-infinity
      bits(0x7FFF, 0x4000000000000000),    // pseudo-not-a-number
      bits(0x3FFF, 0x4000000000000000),    // unnormal
  };
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(bits(v[i].signExponent ^ 0x8000, v[i].significand));
  return v;
}

// Pairs whose exact sum, product or quotient lies at or next to a halfway point.
std::vector<std::pair<ExtendedBits, ExtendedBits>> halfwayPairs() {
  return {
      {bits(0x3FFF, 0x8000000000000001), bits(0x3FBF, 0x8000000000000000)},  // tie, up to even
      {bits(0x3FFF, 0x8000000000000000), bits(0x3FBF, 0x8000000000000000)},  // tie, stays
      {bits(0x3FFF, 0x8000000000000000), bits(0x3FBF, 0x8000000000000001)},  // just above
      {bits(0x3FFF, 0xFFFFFFFFFFFFFFFF), bits(0x3FBF, 0x8000000000000000)},  // tie, carry
      {bits(0x3FFF, 0x8000000000000000), bits(0xBFBE, 0x8000000000000000)},  // below 1, tie
      {bits(0x403E, 0xFFFFFFFFFFFFFFFF), bits(0x403E, 0xFFFFFFFFFFFFFFFF)},  // (2^64-1)^2
      {bits(0x3FFF, 0x8000000000000001), bits(0x3FFF, 0xFFFFFFFFFFFFFFFF)},
      {bits(0x3FFF, 0xC000000000000001), bits(0x3FFF, 0xC000000000000001)},
      {bits(0x0001, 0x8000000000000000), bits(0x3FFE, 0x8000000000000000)},  // to a denormal
      {bits(0x0001, 0x8000000000000000), bits(0x3FFE, 0xFFFFFFFFFFFFFFFF)},
      {bits(0x0000, 0x0000000000000001), bits(0x3FFE, 0x8000000000000000)},  // half the least
      {bits(0x0000, 0x0000000000000001), bits(0x3FFE, 0x8000000000000001)},
      {bits(0x0000, 0x0000000000000003), bits(0x3FFE, 0x8000000000000000)},
      {bits(0x0001, 0x8000000000000001), bits(0x3FFF, 0xC000000000000000)},  // denormal tie
      {bits(0x7FFE, 0xFFFFFFFFFFFFFFFF), bits(0x3FFF, 0x8000000000000001)},  // overflow
      {bits(0x7FFE, 0xFFFFFFFFFFFFFFFF), bits(0x7FBE, 0x8000000000000000)},  // to inf by a tie
      {bits(0x7FFE, 0xFFFFFFFFFFFFFFFF), bits(0x7FBD, 0xFFFFFFFFFFFFFFFF)},
      {bits(0x3FFF, 0x8000000000000000), bits(0x4000, 0xC000000000000000)},  // 1/3
      {bits(0x4002, 0xA000000000000000), bits(0x4000, 0xC000000000000000)},  // 10/3
  };
}

// Random operands of several kinds: any bit pattern, values near one, denormals and values
// near the ends of the range, significands with long runs of equal bits (the hard roundings),
// and for the binary operations a second operand of nearly the first one's magnitude.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

  ExtendedBits next() {
    const unsigned kind = pick(8);
    const std::uint16_t sign = (rng_() & 1) != 0 ? 0x8000 : 0;
    std::uint64_t sig = rng_() | (1ULL << 63);
    if (pick(3) == 0) sig = runs();
    switch (kind) {
      case 0: return bits(static_cast<std::uint16_t>(rng_()), rng_());
      case 1: return bits(sign | static_cast<std::uint16_t>(0x3FFF - 40 + pick(80)), sig);
      case 2: return bits(sign, rng_() >> pick(64));
      case 3: return bits(sign | static_cast<std::uint16_t>(1 + pick(70)), sig);
      case 4: return bits(sign | static_cast<std::uint16_t>(0x7FFE - pick(70)), sig);
      case 5: return bits(sign | static_cast<std::uint16_t>(0x3FFF + pick(64)), sig);
      default: return bits(sign | static_cast<std::uint16_t>(1 + pick(0x7FFE)), sig);
    }
  }

  ExtendedBits near(ExtendedBits a) {
    const int field = static_cast<int>(a.signExponent & 0x7FFF) - 70 + static_cast<int>(pick(141));
    if (field < 0 || field > 0x7FFE) return next();
    const std::uint16_t sign = (rng_() & 1) != 0 ? 0x8000 : 0;
    std::uint64_t sig = pick(2) == 0 ? runs() : (rng_() | (1ULL << 63));
    if (field == 0) sig >>= 1 + pick(63);
    return bits(sign | static_cast<std::uint16_t>(field), sig);
  }

 private:
  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

  // A leading one, then a few runs of ones and zeros, perhaps a stray bit at the end.
  std::uint64_t runs() {
    std::uint64_t sig = 1ULL << 63;
    int position = 62;
    bool one = (rng_() & 1) != 0;
    while (position >= 0) {
      const int length = 1 + static_cast<int>(pick(40));
      for (int i = 0; i < length && position >= 0; ++i, --position) {
        if (one) sig |= 1ULL << position;
      }
      one = !one;
    }
    if (pick(4) == 0) sig ^= 1ULL << pick(3);
    return sig;
  }

  std::mt19937_64 rng_;
};

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}

// The reference of nextafter steps through arithmetic, which refuses the patterns the x87
// refuses as operands, and lround's is left open outside the 64-bit range and for what is no
// number: only the cases those two references define.
bool comparable(const Vector& v) {
  if (v.op == Op::nextAfter) {
    // Nor pseudo-denormals (exponent field 0 with the leading bit), whose neighbours the
    // recorded vectors take from bit arithmetic that orders them below the values of field 1.
    const auto pseudoDenormal = [](ExtendedBits b) {
      return (b.signExponent & 0x7FFF) == 0 && (b.significand >> 63) != 0;
    };
    return !refused(v.a) && !refused(v.b) && !pseudoDenormal(v.a) && !pseudoDenormal(v.b);
  }
  if (v.op == Op::lround) return roundable(v.a);
  return true;
}

// The cases of one operation, handed to each in turn: the table first, then the random run
// (made one case at a time, so that a long run needs no memory).
template <typename Each>
void forEachCase(const OpInfo& info, std::uint64_t count, std::uint64_t seed, Each each) {
  const auto emit = [&](const Vector& v) {
    if (comparable(v)) each(v);
  };
  const std::vector<ExtendedBits> hard = hardOperands();
  if (info.op == Op::fromInt64) {
    for (std::int64_t n : {INT64_MIN, INT64_MIN + 1, INT64_MAX, std::int64_t{-1}, std::int64_t{0},
                           std::int64_t{1}, std::int64_t{1} << 62, -(std::int64_t{1} << 40) - 1}) {
      emit({info.op, bits(0, static_cast<std::uint64_t>(n)), {}, {}});
    }
  } else if (info.binary) {
    for (ExtendedBits a : hard) {
      for (ExtendedBits b : hard) emit({info.op, a, b, {}});
    }
    for (auto [a, b] : halfwayPairs()) {
      for (std::uint16_t signs = 0; signs < 4; ++signs) {
        const ExtendedBits sa = bits(a.signExponent ^ ((signs & 1) != 0 ? 0x8000 : 0), a.significand);
        const ExtendedBits sb = bits(b.signExponent ^ ((signs & 2) != 0 ? 0x8000 : 0), b.significand);
        emit({info.op, sa, sb, {}});
        emit({info.op, sb, sa, {}});
      }
    }
  } else {
    for (ExtendedBits a : hard) emit({info.op, a, {}, {}});
  }
  OperandSource source(seed ^ (static_cast<std::uint64_t>(info.op) * 0x9E3779B97F4A7C15ULL));
  for (std::uint64_t i = 0; i < count; ++i) {
    const ExtendedBits a = source.next();
    ExtendedBits b = info.binary ? source.near(a) : ExtendedBits{};
    if (info.op == Op::scale) b = bits(0, static_cast<std::uint64_t>(source.next().significand % 33000) - 16500);
    if (info.op == Op::squareRoot && (i & 1) != 0) {
      // Also squares' neighbours, where the root lies near a halfway point.
      emit({info.op, ext::multiply(a, a), {}, {}});
    }
    emit({info.op, a, b, {}});
  }
}

#endif

const OpInfo* opNamed(const std::string& name) {
  for (const OpInfo& info : kOps) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

std::string describe(const Vector& v, ExtendedBits want, ExtendedBits got, const char* wantName) {
  const OpInfo* info = nullptr;
  for (const OpInfo& i : kOps) {
    if (i.op == v.op) info = &i;
  }
  std::ostringstream out;
  out << info->name << " a=" << hex(v.a);
  if (info->binary) out << " b=" << hex(v.b);
  out << ": " << wantName << " " << hex(want) << ", software " << hex(got);
  return out.str();
}

std::string vectorFile() { return std::string(ZORBIX_SOURCE_DIR) + "/tests/data/x87_vectors.txt"; }

#if defined(__x86_64__)

TEST(ExtendedDifferential, EveryOperationMatchesTheX87BitForBit) {
  const std::uint64_t count = environmentNumber("ZORBIX_DIFF_COUNT", 20000);
  const std::uint64_t seed = environmentNumber("ZORBIX_DIFF_SEED", 14);
  const char* recordTo = std::getenv("ZORBIX_RECORD");
  std::ofstream record;
  if (recordTo != nullptr) record.open(recordTo);
  std::uint64_t checked = 0;
  for (const OpInfo& info : kOps) {
    std::uint64_t mismatches = 0;
    forEachCase(info, count, seed, [&](const Vector& v) {
      const ExtendedBits want = hardware(v.op, v.a, v.b);
      const ExtendedBits got = soft(v.op, v.a, v.b);
      ++checked;
      if (record.is_open()) {
        record << info.name << ' ' << hex(v.a) << ' ' << hex(v.b) << ' ' << hex(want) << '\n';
      }
      if (!same(want, got) && mismatches++ == 0) {
        ADD_FAILURE() << "first mismatch: " << describe(v, want, got, "x87");
      }
    });
    EXPECT_EQ(mismatches, 0u) << info.name << " (seed " << seed << ")";
  }
  std::printf("%" PRIu64 " cases compared with the x87\n", checked);
}

#endif

// The recorded x87 results against the software type, on whatever CPU this runs.
TEST(ExtendedDifferential, RecordedX87VectorsReplay) {
  std::ifstream in(vectorFile());
  ASSERT_TRUE(in) << "cannot read " << vectorFile();
  std::string line;
  std::uint64_t replayed = 0;
  std::uint64_t mismatches = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, a, b, result;
    words >> name >> a >> b >> result;
    const OpInfo* info = opNamed(name);
    Vector v{};
    ASSERT_TRUE(info != nullptr && parseHex(a, v.a) && parseHex(b, v.b) && parseHex(result, v.result))
        << "bad line: " << line;
    v.op = info->op;
    const ExtendedBits got = soft(v.op, v.a, v.b);
    ++replayed;
    if (!same(got, v.result) && mismatches++ == 0) {
      ADD_FAILURE() << "first mismatch: " << describe(v, v.result, got, "recorded x87");
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_GT(replayed, 10000u);
  std::printf("%" PRIu64 " recorded cases replayed\n", replayed);
}

}  // namespace
