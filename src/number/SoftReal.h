// The 80-bit extended real in software: the values, rounding and range of the x87 extended
// format, bit for bit, on any CPU and in either byte order, from integer operations alone.
// A value is two fields, the 64-bit significand with its explicit leading bit and the sign
// with the 15-bit exponent field, read and written as integers with shifts and masks; on
// x86-64 the struct is also the x87's image in memory (padded to 16 bytes), so code that
// reads the fields reads both reals alike.
//
// Arithmetic rounds to nearest, ties to even, on the extended grid with subnormals; the
// results for zeros' signs, infinities, not-a-numbers and invalid operands are the x87's
// with every exception masked. The elementary functions are correctly rounded.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

namespace zorbix {

// The fields of the extended format: the significand with its explicit leading bit, then
// the sign bit and the 15-bit exponent field (on x86-64, the x87's layout in memory).
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signExponent;
  unsigned char padding[6];
};

namespace extended {

inline constexpr std::uint64_t kLeadingBit = 1ULL << 63;
inline constexpr std::uint64_t kQuietBit = 1ULL << 62;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kMaxField = 0x7FFF;
inline constexpr int kBias = 16383;
// The x87's default not-a-number ("real indefinite"), the result of an invalid operation.
inline constexpr ExtendedBits kIndefinite = {0xC000000000000000ULL, 0xFFFF, {}};

constexpr unsigned exponentField(ExtendedBits b) { return b.signExponent & kMaxField; }
constexpr bool isNegative(ExtendedBits b) { return (b.signExponent & kSignBit) != 0; }

// A not-a-number, or a pattern the x87 refuses as an operand: an unnormal (a non-zero
// exponent field without the leading bit) or an all-ones exponent field without it.
constexpr bool isUnordered(ExtendedBits b) {
  const unsigned e = exponentField(b);
  if (e == kMaxField) return b.significand != kLeadingBit;
  return e != 0 && (b.significand & kLeadingBit) == 0;
}

constexpr ExtendedBits fromMagnitude(bool negative, std::uint64_t m) {
  const std::uint16_t sign = negative ? kSignBit : 0;
  if (m == 0) return {0, sign, {}};
  const int shift = std::countl_zero(m);
  return {m << shift, static_cast<std::uint16_t>(sign | (kBias + 63 - shift)), {}};
}

// Integers of up to 64 bits are exact in the format; zero is positive, as the x87 loads it.
constexpr ExtendedBits fromInteger(std::int64_t n) {
  return n < 0 ? fromMagnitude(true, 0 - static_cast<std::uint64_t>(n))
               : fromMagnitude(false, static_cast<std::uint64_t>(n));
}
constexpr ExtendedBits fromUnsigned(std::uint64_t n) { return fromMagnitude(false, n); }

// Truncated toward zero; a value outside the 64-bit range, an infinity or a not-a-number
// gives the x87's integer indefinite, the smallest 64-bit integer.
constexpr std::int64_t toInt64Truncated(ExtendedBits b) {
  constexpr std::int64_t kIntegerIndefinite = std::numeric_limits<std::int64_t>::min();
  if (isUnordered(b) || exponentField(b) == kMaxField) return kIntegerIndefinite;
  const int e = static_cast<int>(exponentField(b)) - kBias;
  if (exponentField(b) == 0 || e < 0) return 0;
  if (e >= 63) return kIntegerIndefinite;  // -2^63 itself is the indefinite pattern too
  const std::uint64_t m = b.significand >> (63 - e);
  return isNegative(b) ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
}

// Rounded to the nearest integer, halfway cases away from zero, as lround gives it; outside
// the 64-bit range, an infinity or a not-a-number the smallest 64-bit integer.
constexpr std::int64_t toInt64RoundedHalfAway(ExtendedBits b) {
  constexpr std::int64_t kOutside = std::numeric_limits<std::int64_t>::min();
  if (isUnordered(b) || exponentField(b) == kMaxField) return kOutside;
  const int e = static_cast<int>(exponentField(b)) - kBias;
  if (exponentField(b) == 0 || e < -1) return 0;
  if (e >= 63) return kOutside;
  std::uint64_t m = e < 0 ? 0 : b.significand >> (63 - e);
  if (((b.significand >> (62 - e)) & 1) != 0) ++m;  // the first bit below the units
  if (m > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return kOutside;
  return isNegative(b) ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
}

// Truncated toward zero to I; outside I's range the smallest value of I, as the x87 stores
// its integer indefinite into an integer of that width.
template <std::signed_integral I>
constexpr I toIntegerTruncated(ExtendedBits b) {
  const std::int64_t t = toInt64Truncated(b);
  if (t < std::numeric_limits<I>::min() || t > std::numeric_limits<I>::max()) {
    return std::numeric_limits<I>::min();
  }
  return static_cast<I>(t);
}

// The order of two values: unordered when either is a not-a-number or a refused pattern;
// the two zeros are equal. Denormals and pseudo-denormals (exponent field 0 with the leading
// bit set) share the scale of the exponent field 1.
constexpr std::partial_ordering compare(ExtendedBits a, ExtendedBits b) {
  if (isUnordered(a) || isUnordered(b)) return std::partial_ordering::unordered;
  const bool aZero = a.significand == 0;
  const bool bZero = b.significand == 0;
  if (aZero && bZero) return std::partial_ordering::equivalent;
  const bool aNegative = isNegative(a) && !aZero;
  const bool bNegative = isNegative(b) && !bZero;
  if (aNegative != bNegative) {
    return aNegative ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  const auto scale = [](ExtendedBits v) { return exponentField(v) == 0 ? 1u : exponentField(v); };
  std::strong_ordering magnitude = scale(a) <=> scale(b);
  if (magnitude == 0) magnitude = a.significand <=> b.significand;
  if (aNegative) magnitude = 0 <=> magnitude;
  return magnitude;
}

// The value of a hexadecimal floating literal ("0xC.90FDAA22168C235p-2"), for constants
// written in the source: the hex digits are the significand and p the power of two, so the
// bits follow from integers alone. A literal that the format does not hold exactly (more
// than 64 significant bits, outside the normal range) or that is malformed is no constant:
// in a constant expression it does not compile.
constexpr ExtendedBits fromHexLiteral(const char* text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const auto fail = [](const char* why) { throw why; };
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) fail("not a hexadecimal literal");
  std::uint64_t significand = 0;
  int scale = 0;  // the power of two of the significand's last bit
  bool point = false;
  bool any = false;
  const char* c = text + 2;
  for (;; ++c) {
    if (*c == '.' && !point) {
      point = true;
      continue;
    }
    const int d = digit(*c);
    if (d < 0) break;
    any = true;
    if ((significand >> 60) != 0) {
      if (d != 0) fail("more than 64 significant bits");
      if (!point) scale += 4;  // a trailing zero of the integer part
    } else {
      significand = significand << 4 | static_cast<unsigned>(d);
      if (point) scale -= 4;
    }
  }
  if (!any || (*c != 'p' && *c != 'P')) fail("a hexadecimal literal needs digits and p");
  ++c;
  const bool negativePower = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  int power = 0;
  bool powerDigits = false;
  for (; *c >= '0' && *c <= '9'; ++c) {
    power = power * 10 + (*c - '0');
    if (power > 100000) fail("the power is out of range");
    powerDigits = true;
  }
  if (!powerDigits || *c != '\0') fail("malformed power");
  if (significand == 0) return {0, 0, {}};
  const int shift = std::countl_zero(significand);
  const int exponent = (negativePower ? -power : power) + scale + 63 - shift;
  if (exponent < 1 - kBias || exponent > kBias) fail("outside the normal range");
  return {significand << shift, static_cast<std::uint16_t>(exponent + kBias), {}};
}

// The x87's result of two operands of which at least one is a not-a-number: the one with the
// larger significand (a quiet one before a signaling one; of equal ones the positive),
// quieted.
constexpr ExtendedBits notANumberOf(ExtendedBits a, ExtendedBits b) {
  const bool aNaN = exponentField(a) == kMaxField && a.significand != kLeadingBit;
  const bool bNaN = exponentField(b) == kMaxField && b.significand != kLeadingBit;
  ExtendedBits r = !bNaN ? a
                   : !aNaN ? b
                   : a.significand != b.significand ? (a.significand > b.significand ? a : b)
                   : isNegative(a) ? b : a;
  r.significand |= kQuietBit;
  return r;
}

// The neighbour of x in the direction of y (y itself when they are equal), as nextafter
// gives it; with a not-a-number the x87's choice of the two.
constexpr ExtendedBits nextAfter(ExtendedBits x, ExtendedBits y) {
  if (isUnordered(x) || isUnordered(y)) return notANumberOf(x, y);
  const std::partial_ordering order = compare(x, y);
  if (order == std::partial_ordering::equivalent) return y;
  const std::uint16_t sign = x.signExponent & kSignBit;
  if (x.significand == 0) return {1, static_cast<std::uint16_t>(y.signExponent & kSignBit), {}};
  const unsigned e = exponentField(x);
  const bool away = (order == std::partial_ordering::less) != isNegative(x);
  if (away) {
    if (x.significand == ~0ULL) return {kLeadingBit, static_cast<std::uint16_t>(x.signExponent + 1), {}};
    if (e == 0 && x.significand == kLeadingBit - 1) return {kLeadingBit, static_cast<std::uint16_t>(sign | 1), {}};
    return {x.significand + 1, x.signExponent, {}};
  }
  if (e >= 2 && x.significand == kLeadingBit) return {~0ULL, static_cast<std::uint16_t>(x.signExponent - 1), {}};
  if (e == 1 && x.significand == kLeadingBit) return {kLeadingBit - 1, sign, {}};
  return {x.significand - 1, x.signExponent, {}};
}

// Rounded to nearest, ties to even, as the x87 computes them with every exception masked
// and a 64-bit significand.
ExtendedBits add(ExtendedBits a, ExtendedBits b);
ExtendedBits subtract(ExtendedBits a, ExtendedBits b);
ExtendedBits multiply(ExtendedBits a, ExtendedBits b);
ExtendedBits divide(ExtendedBits a, ExtendedBits b);
ExtendedBits squareRoot(ExtendedBits a);
// The integral value toward zero, and the nearest integral value with ties to even.
ExtendedBits truncate(ExtendedBits a);
ExtendedBits roundToIntegral(ExtendedBits a);

// x times 2^n, rounded where the result falls below the normal range.
ExtendedBits scaleByPowerOfTwo(ExtendedBits x, int n);

// The nearest double (ties to even), with its denormals.
double toDouble(ExtendedBits x);

// The extended value nearest to the true result (ties to even), the same on every CPU.
ExtendedBits exp(ExtendedBits a);
ExtendedBits log(ExtendedBits a);
ExtendedBits sin(ExtendedBits a);
ExtendedBits cos(ExtendedBits a);
ExtendedBits atan(ExtendedBits a);
ExtendedBits power(ExtendedBits base, ExtendedBits exponent);
ExtendedBits exp10(ExtendedBits a);
ExtendedBits cbrt(ExtendedBits a);

// a - n * b, n the quotient a / b truncated toward zero: exact, the sign of a.
ExtendedBits remainder(ExtendedBits a, ExtendedBits b);

}  // namespace extended

// An arithmetic type on top of the operations above, written like a built-in floating type.
class SoftReal {
 public:
  constexpr SoftReal() : bits_{0, 0, {}} {}
  // Integers of up to 64 bits convert exactly.
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  constexpr SoftReal(I n)  // NOLINT(google-explicit-constructor): written like a built-in type
      : bits_(std::is_signed_v<I> ? extended::fromInteger(static_cast<std::int64_t>(n))
                                  : extended::fromUnsigned(static_cast<std::uint64_t>(n))) {}

  static constexpr SoftReal fromBits(ExtendedBits b) {
    SoftReal r;
    r.bits_ = b;
    for (unsigned char& c : r.bits_.padding) c = 0;
    return r;
  }
  constexpr ExtendedBits bits() const { return bits_; }

  // The nearest double, for messages (the program never computes in double).
  explicit operator double() const { return extended::toDouble(bits_); }

  // Truncated toward zero; outside the target's range its smallest value.
  template <std::signed_integral I>
  constexpr explicit operator I() const {
    return extended::toIntegerTruncated<I>(bits_);
  }

  constexpr SoftReal operator-() const {
    SoftReal r = *this;
    r.bits_.signExponent ^= extended::kSignBit;
    return r;
  }
  constexpr SoftReal operator+() const { return *this; }

  friend SoftReal operator+(SoftReal a, SoftReal b) { return fromBits(extended::add(a.bits_, b.bits_)); }
  friend SoftReal operator-(SoftReal a, SoftReal b) {
    return fromBits(extended::subtract(a.bits_, b.bits_));
  }
  friend SoftReal operator*(SoftReal a, SoftReal b) {
    return fromBits(extended::multiply(a.bits_, b.bits_));
  }
  friend SoftReal operator/(SoftReal a, SoftReal b) { return fromBits(extended::divide(a.bits_, b.bits_)); }
  SoftReal& operator+=(SoftReal b) { return *this = *this + b; }
  SoftReal& operator-=(SoftReal b) { return *this = *this - b; }
  SoftReal& operator*=(SoftReal b) { return *this = *this * b; }
  SoftReal& operator/=(SoftReal b) { return *this = *this / b; }

  friend constexpr bool operator==(SoftReal a, SoftReal b) {
    return extended::compare(a.bits_, b.bits_) == std::partial_ordering::equivalent;
  }
  friend constexpr std::partial_ordering operator<=>(SoftReal a, SoftReal b) {
    return extended::compare(a.bits_, b.bits_);
  }

 private:
  ExtendedBits bits_;
};

static_assert(sizeof(SoftReal) == 16 && std::is_trivially_copyable_v<SoftReal>);

}  // namespace zorbix
