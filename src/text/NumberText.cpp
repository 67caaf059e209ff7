// Decimal texts of extended reals and 32-bit integers. The texts follow fixed rules (a table
// of rounded powers of ten, 18 significant digits, a decimal cut with carry) so that every
// digit on the screen and in the results file is reproducible.
#include "text/NumberText.h"

#include <algorithm>
#include <climits>

namespace zorbix::entry {
namespace {

// T0 .. T9 = 10^(8 * 2^i), each the nearest extended value. They are written as a 64-bit
// significand times a power of two, exact in every build.
constexpr Real kPowerTable[10] = {
    0xBEBC200000000000p-37_x,    // 10^8
    0x8E1BC9BF04000000p-10_x,    // 10^16
    0x9DC5ADA82B70B59Ep+43_x,    // 10^32
    0xC2781F49FFCFA6D5p+149_x,   // 10^64
    0x93BA47C980E98CE0p+362_x,   // 10^128
    0xAA7EEBFB9DF9DE8Ep+787_x,   // 10^256
    0xE319A0AEA60E91C7p+1637_x,  // 10^512
    0xC976758681750C17p+3338_x,  // 10^1024
    0x9E8B3B5DC53D5DE5p+6740_x,  // 10^2048
    0xC46052028A20979Bp+13543_x, // 10^4096
};
constexpr Real kSmallPowers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr int kTableReach = 4096;

constexpr int kSignificantDigits = 18;
constexpr std::uint64_t kTenToThe18 = 1000000000000000000ULL;
constexpr int kExponentFormFrom = 36;  // decimal exponent at which the exponent form begins
constexpr int kMaxDecimals = 18;
constexpr std::size_t kMaxText = 255;
constexpr int kExponentLimit = 4998;

// The power-of-ten rule, inside an environment already set up by the caller.
Real scaleUnguarded(Real v, int n) {
  while (n > kTableReach) {
    v *= kPowerTable[9];
    n -= kTableReach;
  }
  while (n < -kTableReach) {
    v /= kPowerTable[9];
    n += kTableReach;
  }
  if (n == 0) return v;
  const unsigned magnitude = n < 0 ? static_cast<unsigned>(-n) : static_cast<unsigned>(n);
  Real p = kSmallPowers[magnitude % 8];
  unsigned bits = magnitude / 8;
  for (int i = 0; bits != 0; ++i, bits >>= 1) {
    if (bits & 1u) p *= kPowerTable[i];
  }
  return n > 0 ? v * p : v / p;
}

// Rounds s, 0 <= s < 2^63, to an integer (to nearest, ties to even, as rint does under the
// conversion's rounding): in s + 2^63 the unit of the last place is 1, and the low 63 bits
// of the significand are the integer. Cheaper than frndint and a conversion to an integer.
std::uint64_t roundToInteger(Real s) {
  constexpr Real kTwoToThe63 = 0x1p63_x;
  return fieldsOf(s + kTwoToThe63).significand & ~(1ULL << 63);
}

// Steps 3 and 4 of formatReal (listed there) for a normal |v|, inside a set-up environment.
DecimalDigits digitsUnguarded(Real magnitude, unsigned exponentField) {
  pin(magnitude);
  // Decimal exponent estimate: e * log10 2 with 19728/65536 for log10 2, rounded down.
  const std::int32_t e = static_cast<std::int32_t>(exponentField) - extended::kBias;
  int d = (e * 19728) >> 16;
  // s stays below 2.4 * 10^18 < 2^63: the estimate is at most one too low.
  std::uint64_t s = roundToInteger(scaleUnguarded(magnitude, 17 - d));
  if (s >= kTenToThe18) {
    s = roundToInteger(static_cast<Real>(s) / 10);
    ++d;
  }
  pin(s);
  return {s, d};
}

bool isNormal(const RealFields& f) {
  return f.exponentField != 0 && f.exponentField != extended::kMaxField &&
         (f.significand & extended::kLeadingBit) != 0;
}

// The text so far in a fixed buffer; the longest text of the rules has 56 characters.
struct TextBuffer {
  char chars[64];
  std::size_t size = 0;
  void put(char c) { chars[size++] = c; }
};

std::string finishText(const TextBuffer& text, std::int16_t width) {
  // Step 9 of formatReal: blanks in front up to the width, then at most 255 characters.
  const std::size_t wanted = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t padding = wanted > text.size ? wanted - text.size : 0;
  std::string out;
  out.reserve(std::min(padding + text.size, kMaxText));
  out.append(std::min(padding, kMaxText), ' ');
  out.append(text.chars, std::min(text.size, kMaxText - out.size()));
  return out;
}

std::int16_t positionAt(std::size_t index) {
  return static_cast<std::int16_t>(std::min<std::size_t>(index + 1, INT16_MAX));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Steps 2 to 4 of parseInteger (listed there) from index i: sign, then "$" and hexadecimal
// digits or decimal digits. `stop` is the index of the first character not taken or of the
// failure; parseDecimal reads its exponent with the same steps.
struct IntegerScan {
  std::int32_t value;
  std::size_t stop;
  bool ok;
};

IntegerScan scanInteger(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  if (i == n) return {0, i, false};
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    if (++i == n) return {0, i, false};
  }
  std::uint32_t value = 0;
  if (s[i] == '$') {
    if (++i == n) return {0, i, false};
    for (; i < n; ++i) {
      const int digit = hexDigitValue(s[i]);
      if (digit < 0) return {0, i, false};
      if ((value >> 28) != 0) return {0, i, false};  // a 1 bit would leave the 32 bits
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return {static_cast<std::int32_t>(value), i, true};
  }
  for (; i < n && isDigit(s[i]); ++i) {
    if (value >= (1u << 28)) return {0, i, false};
    value = value * 10 + static_cast<std::uint32_t>(s[i] - '0');
  }
  if (value != 0) {
    if (negative) value = 0u - value;
    if ((static_cast<std::int32_t>(value) < 0) != negative) return {0, i, false};
  }
  return {static_cast<std::int32_t>(value), i, true};
}

// a := a * 10 + digit, rounded to extended at each step. While a fits 64 bits the integer
// sum is the same exact value, so the rounding work starts only from the 20th digit on.
class DigitAccumulator {
 public:
  void add(unsigned digit) {
    if (!wide_) {
      constexpr std::uint64_t kLargestTimesTen = UINT64_MAX / 10;
      if (exact_ < kLargestTimesTen || (exact_ == kLargestTimesTen && digit <= UINT64_MAX % 10)) {
        exact_ = exact_ * 10 + digit;
        return;
      }
      wide_ = true;
      rounded_ = static_cast<Real>(exact_);
    }
    rounded_ = rounded_ * 10;
    if (digit != 0) rounded_ = rounded_ + static_cast<Real>(digit);  // adding 0 changes nothing
  }
  Real value() const { return wide_ ? rounded_ : static_cast<Real>(exact_); }

 private:
  std::uint64_t exact_ = 0;
  Real rounded_ = 0;
  bool wide_ = false;
};

// An infinity, a not-a-number or an unnormal, shown as a word.
bool isWord(const RealFields& f) {
  return f.exponentField == extended::kMaxField ||
         (f.exponentField != 0 && (f.significand & extended::kLeadingBit) == 0);
}

// "INF" or "-INF" where the top 16 bits of the significand are 8000h, else "NAN".
void putWord(TextBuffer& text, const RealFields& f) {
  const bool infinity = f.exponentField == extended::kMaxField && (f.significand >> 48) == 0x8000;
  const char* word = !infinity ? "NAN" : f.negative ? "-INF" : "INF";
  for (; *word != '\0'; ++word) text.put(*word);
}

// The significant digits of a value and its decimal exponent: the first digit stands for
// 10^exponent. Zero has none.
struct DigitString {
  char digits[kSignificantDigits];
  int length = 0;
  int exponent = 0;
};

// Hands out the digits in order, then zeros.
class DigitReader {
 public:
  explicit DigitReader(const DigitString& digits) : digits_(digits) {}
  char next() { return used_ < digits_.length ? digits_.digits[used_++] : '0'; }

 private:
  const DigitString& digits_;
  int used_ = 0;
};

// Steps 2 to 4 of formatReal: the eighteen digits of |v| and its decimal exponent.
DigitString digitStringOf(Real v, const RealFields& f) {
  DigitString out;
  if (f.exponentField == 0) return out;
  DecimalDigits rounded;
  {
    const ConversionFloatEnv env;
    rounded = digitsUnguarded(abs(v), f.exponentField);
  }
  std::uint64_t rest = rounded.digits;
  for (int i = kSignificantDigits - 1; i >= 0; --i) {
    out.digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  out.length = kSignificantDigits;
  out.exponent = rounded.exponent;
  return out;
}

// Step 8 of formatReal: the exponent form, " d.ddddddddddddddddddE+dddd".
void putExponentForm(TextBuffer& text, bool negative, const DigitString& digits) {
  DigitReader reader(digits);
  text.put(negative ? '-' : ' ');
  text.put(reader.next());
  text.put('.');
  for (int i = 1; i < kSignificantDigits; ++i) text.put(reader.next());
  text.put('E');
  const int d = digits.exponent;
  text.put(d >= 0 ? '+' : '-');
  const int magnitude = d >= 0 ? d : -d;
  for (int unit = 1000; unit >= 1; unit /= 10) text.put(static_cast<char>('0' + magnitude / unit % 10));
}

// Step 6 of formatReal: the cut keeps the digits down to the last decimal and rounds the
// magnitude half up at the first dropped one.
void cutAfterDecimals(DigitString& digits, int decimals) {
  if (digits.length == 0) return;
  const int k = decimals + digits.exponent + 1;
  if (k < 0) {
    digits.length = 0;
    return;
  }
  if (k >= digits.length) return;
  const bool roundUp = digits.digits[k] >= '5';
  digits.length = k;
  if (!roundUp) return;
  while (digits.length > 0 && digits.digits[digits.length - 1] == '9') --digits.length;  // a 10 leaves the string
  if (digits.length == 0) {
    digits.digits[0] = '1';
    digits.length = 1;
    ++digits.exponent;
  } else {
    ++digits.digits[digits.length - 1];
  }
}

// Step 7 of formatReal: the fixed-point text.
void putFixedPoint(TextBuffer& text, bool negative, const DigitString& digits, int decimals) {
  DigitReader reader(digits);
  const int d = digits.exponent;
  if (negative) text.put('-');
  if (d < 0) {
    text.put('0');
  } else {
    for (int i = 0; i <= d; ++i) text.put(reader.next());
  }
  if (decimals == 0) return;
  text.put('.');
  int written = 0;
  if (d < -1) {
    for (; written < std::min(-d - 1, decimals); ++written) text.put('0');
  }
  for (; written < decimals; ++written) text.put(reader.next());
}

}  // namespace

Real scaleByPowerOfTen(Real v, int n) {
  const ConversionFloatEnv env;
  pin(v);
  Real result = scaleUnguarded(v, n);
  pin(result);
  return result;
}

DecimalDigits eighteenDigits(Real v) {
  const RealFields f = fieldsOf(v);
  if (!isNormal(f)) return {};
  const ConversionFloatEnv env;
  return digitsUnguarded(abs(v), f.exponentField);
}

// The text in nine steps:
//  1. at most 18 decimals;
//  2. zero (exponent field 0) has no digits and takes the fixed-point form;
//  3. a decimal exponent estimate D from the binary exponent;
//  4. eighteen digits: |v| * 10^(17 - D) rounded to an integer, once more after a division by
//     10 when it reached 10^18;
//  5. the exponent form from D >= 36 on, else the fixed-point form;
//  6. the cut of the fixed-point digits after the last decimal, half up on the magnitude;
//  7. the fixed-point text; 8. the exponent-form text; 9. the width.
// Infinities, not-a-numbers and unnormals are a word instead.
std::string formatReal(Real v, std::int16_t width, std::int16_t decimalsAsked) {
  const RealFields f = fieldsOf(v);
  TextBuffer text;
  if (isWord(f)) {
    putWord(text, f);
    return finishText(text, width);
  }
  const int decimals = std::clamp<int>(decimalsAsked, 0, kMaxDecimals);  // step 1
  DigitString digits = digitStringOf(v, f);                               // steps 2 to 4
  if (digits.exponent >= kExponentFormFrom) {                             // step 5
    putExponentForm(text, f.negative, digits);                            // step 8
  } else {
    cutAfterDecimals(digits, decimals);                                   // step 6
    putFixedPoint(text, f.negative, digits, decimals);                    // step 7
  }
  return finishText(text, width);                                         // step 9
}

// The integer in five steps: 1. skip blanks; 2. at least one character, an optional sign and
// then at least one more; 3. "$" and hexadecimal digits, at most 32 significant bits, all
// the rest digits; 4. else decimal digits below 2^28 before each one more, and a result
// whose sign is the one asked for; 5. nothing may follow.
Parsed<std::int32_t> parseInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const IntegerScan scan = scanInteger(s, i);
  if (!scan.ok || scan.stop < s.size()) return {0, positionAt(scan.stop)};
  return {scan.value, 0};
}

// The real in nine steps: 1. skip blanks, at least one character must follow; 2. an
// optional sign; 3. digits, a := a * 10 + digit; 4. a point and more digits, counted by f;
// 5. at least a digit or the point; 6. "E" and an integer exponent within +-4998; 7. a times
// 10^(exponent - f), negated for "-"; 8. overflow is an error, underflow is not; 9. nothing
// may follow.
Parsed<Real> parseDecimal(std::string_view s) {
  const std::size_t n = s.size();
  const auto failAt = [](std::size_t index) { return Parsed<Real>{0, positionAt(index)}; };

  // Steps 1 and 2.
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  if (i == n) return failAt(i);
  const bool negative = s[i] == '-';
  if (s[i] == '+' || s[i] == '-') ++i;

  // Steps 3 to 5: only the syntax here; the digits are summed further down.
  const std::size_t wholeBegin = i;
  while (i < n && isDigit(s[i])) ++i;
  const std::size_t wholeEnd = i;
  std::size_t fractionBegin = i;
  if (i < n && s[i] == '.') {
    fractionBegin = ++i;
    while (i < n && isDigit(s[i])) ++i;
  }
  const std::size_t fractionEnd = i;
  if (i == wholeBegin) return failAt(i);

  // Step 6.
  int exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    const IntegerScan scan = scanInteger(s, i + 1);
    if (!scan.ok || scan.value < -kExponentLimit || scan.value > kExponentLimit) {
      return failAt(scan.stop);
    }
    exponent = scan.value;
    i = scan.stop;
  }
  // Step 9 comes before the arithmetic: either error stops at the same character.
  if (i < n) return failAt(i);

  // Steps 3, 4, 7 and 8: the digits, the power of ten and the overflow test.
  Real v;
  {
    const ConversionFloatEnv env;
    DigitAccumulator a;
    for (std::size_t j = wholeBegin; j < wholeEnd; ++j) a.add(static_cast<unsigned>(s[j] - '0'));
    for (std::size_t j = fractionBegin; j < fractionEnd; ++j) a.add(static_cast<unsigned>(s[j] - '0'));
    // |exponent| <= 4998 and at most 255 decimals: the scale fits an int.
    const int f = static_cast<int>(fractionEnd - fractionBegin);
    v = scaleUnguarded(a.value(), exponent - f);
    pin(v);
  }
  // Overflow leaves an infinity (rounding to nearest), and nothing else in the computation
  // can be invalid: a finite result is the test.
  if (!isFinite(v)) return failAt(i);
  return {negative ? -v : v, 0};
}

}  // namespace zorbix::entry
