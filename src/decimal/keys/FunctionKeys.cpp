// The Dez mode's one-key functions: each works on x at once and leaves y and the pending
// operator alone. Del arrives here as "0", in the Time mode too.
#include "decimal/keys/FunctionKeys.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "decimal/keys/Memory.h"
#include "decimal/math/Power.h"
#include "decimal/math/Trig.h"
#include "entry/display/Display.h"
#include "entry/keys/EntryLine.h"
#include "entry/text/NumberText.h"
#include "integer/text/IntegerText.h"
#include "shell/panel/Panel.h"

namespace {

constexpr Real kOneThird = 0xA.AAAAAAAAAAAAAABp-5L;
constexpr Real kTen = 10.0L;
constexpr Real kHundred = 100.0L;
constexpr Real kTenPowerLimit = 4932.0L;
// The nearest extended value to 11356.523, just below ln of the largest extended value.
constexpr Real kExpLimit = 0xB.172178D4FDF3B64p+10L;
constexpr Real kFactorialLimit = 1755.0L;
constexpr Real kIntMax = 2147483647.0L;
constexpr Real kIntMin = -2147483648.0L;

static_assert(std::bit_cast<ExtendedBits>(kOneThird).signExponent == 0x3FFD);
static_assert(std::bit_cast<ExtendedBits>(kOneThird).significand == 0xAAAAAAAAAAAAAAABu);
static_assert(std::bit_cast<ExtendedBits>(kExpLimit).signExponent == 0x400C);
static_assert(std::bit_cast<ExtendedBits>(kExpLimit).significand == 0xB172178D4FDF3B64u);
// Both are the nearest extended values, as the compiler rounds the decimal forms.
static_assert(kOneThird == 1.0L / 3.0L);
static_assert(kExpLimit == 11356.523L);

// Sets x to a computed result; one beyond the extended range shows "OV Error" instead and
// keeps x, so no register ever holds an infinity or a value that is not a number.
void setResult(Calculator& calc, Real result) { setInRange(calc, calc.state.x, result); }

// The 32-bit guard of "n", "N", "<" and ">": both bounds belong to the range.
bool inIntegerRange(Calculator& calc) {
  const Real x = calc.state.x;
  if (x > kIntMax || x < kIntMin) {
    showError(calc, "OV Error");
    return false;
  }
  return true;
}

// v truncated toward zero to 32 bits; only called with v inside the 32-bit range.
std::int32_t truncToInt(Real v) { return static_cast<std::int32_t>(std::trunc(v)); }

// The factorial's 16-bit count: v truncated toward zero and saturated at the 16-bit
// bounds, so that a large negative value stays negative (and gives 1).
std::int16_t factorialCount(Real v) {
  const Real whole = std::trunc(v);
  if (whole < INT16_MIN) return INT16_MIN;
  if (whole > INT16_MAX) return INT16_MAX;
  return static_cast<std::int16_t>(whole);
}

// The percent of x: of y when y is set, else of 1. The product comes first; only when it
// alone leaves the range is the quotient taken first, so that a result inside the range
// is still given.
void percent(Calculator& calc) {
  const CalcState& s = calc.state;
  if (s.y == 0) {
    setResult(calc, s.x / kHundred);
    return;
  }
  Real result = (s.y * s.x) / kHundred;
  if (!std::isfinite(result)) result = s.y * (s.x / kHundred);
  setResult(calc, result);
}

void applyFunction(Calculator& calc) {
  CalcState& s = calc.state;
  switch (s.lastFunc) {
    case 'k':
    case 'K':
      if (s.x == 0) {
        showError(calc, "DIV/0 Error");
      } else {
        setResult(calc, 1 / s.x);
      }
      break;
    case 's': s.x = sinAngle(calc, s.x); break;
    case 'c': s.x = cosAngle(calc, s.x); break;
    case 't': s.x = tanAngle(calc, s.x); break;
    case 'T': s.x = arcTanAngle(s, s.x); break;
    case 'S':
    case 'C':
      if (s.x < -1 || s.x > 1) {
        showError(calc, "Error");
      } else {
        s.x = fromRadians(s, s.lastFunc == 'S' ? arcSin(s.x) : arcCos(s.x));
      }
      break;
    case 'r':
    case 'Q':
      if (s.x < 0) {
        showError(calc, "<0 Error");
      } else {
        s.x = std::sqrt(s.x);
      }
      break;
    case 'q':
    case 'R': setResult(calc, s.x * s.x); break;
    case 'h': setResult(calc, (s.x * s.x) * s.x); break;
    case 'H': s.x = power(calc, s.x, kOneThird); break;
    case 'g':
      if (!(s.x > 0)) {
        showError(calc, "Error");
      } else {
        s.x = std::log(s.x) / std::log(kTen);
      }
      break;
    case 'G':
      // power refuses exponents above 4931 itself and takes a result below the range as 0
      // or the nearest tiny value, without a message.
      if (s.x > kTenPowerLimit) {
        showError(calc, "OV Error");
      } else {
        s.x = power(calc, kTen, s.x);
      }
      break;
    case 'l':
    case 'E':
      if (!(s.x > 0)) {
        showError(calc, "Error");
      } else {
        s.x = std::log(s.x);
      }
      break;
    case 'e':
    case 'L':
      if (s.x > kExpLimit) {
        showError(calc, "OV Error");
      } else {
        setResult(calc, std::exp(s.x));
      }
      break;
    case 'n':
    case 'N':
      if (inIntegerRange(calc)) {
        s.x = static_cast<std::int32_t>(~static_cast<std::uint32_t>(truncToInt(s.x)));
      }
      break;
    case '<':
      if (inIntegerRange(calc)) s.x = shiftLeftOne(truncToInt(s.x));
      break;
    case '>':
      if (inIntegerRange(calc)) s.x = shiftRightOne(truncToInt(s.x));
      break;
    case 'i':
    case 'I': s.x = std::trunc(s.x); break;
    case '!':
      if (s.x >= kFactorialLimit) {
        showError(calc, "OV Error");
      } else {
        s.x = factorial(factorialCount(s.x));
      }
      break;
    case '%': percent(calc); break;
    case 'p': s.x = kPi; break;
    case '0': s.x = 0; break;
    case 'm':
    case 'M': memoryKey(calc); break;
    default: break;
  }
}

}  // namespace

void decimalFunctionKey(Calculator& calc) {
  CalcState& s = calc.state;
  if (!s.puffer.empty()) readDecimalEntry(s, s.puffer);
  s.sepAllowed = true;
  // The function is dispatched from lastFunc: the memory key needs `key` for its second key.
  s.lastFunc = s.key;
  applyFunction(calc);
  showDecimal(calc, s.x);
  s.puffer.clear();
}
