// Hours.minutes numbers: the minute count, the base-60 sum and difference with the carry
// into the hours, the h:mm display text and the reading of a typed h:mm entry.
#include "math/time/TimeMath.h"

#include "text/EntryText.h"
#include "text/NumberText.h"

namespace zorbix::time {
namespace {

// m(v) = 60 * Int(v) + 100 * Frac(v); for a negative v both parts are negative.
Real minuteCount(Real v) {
  const Real hours = trunc(v);
  const Real hoursInMinutes = 60 * hours;
  const Real fractionInMinutes = 100 * (v - hours);
  return hoursInMinutes + fractionInMinutes;
}

// An upper bound of the rounding error in a total of two minute counts: each input is
// off by up to half its last place (100 times that in minutes), and each product and sum
// of minuteCount and the total rounds once more.
Real totalErrorBound(Real a, Real b, Real ma, Real mb, Real total) {
  constexpr Real kUnitRoundoff = 0x1p-64_x;
  return kUnitRoundoff * (160 * (abs(a) + abs(b)) + 200 + abs(ma) +
                          abs(mb) + abs(total));
}

// Rounds a total to a decimal grid of a minute, so that whole (and few-decimal) minutes
// come out exact: 0:01 plus 0:59 totals 59.99999999999999999 in binary, which the carry
// would leave as 0:60. The grid is 10^-9 minute, coarser only where the inputs themselves
// carry less precision (very large hour counts), and at most one minute.
//
// The total splits exactly into its nearest whole minute n and a rest d with |d| <= 1/2
// (Sterbenz); only d is scaled and rounded, so nothing overflows and a large total, whose
// last place exceeds the grid, comes back unchanged. The rounding is symmetric in sign.
Real roundToMinuteGrid(Real total, Real errorBound) {
  Real perMinute = 1000000000;  // grid points per minute, a power of ten
  while (perMinute > 1 && 4 * errorBound * perMinute > 1) perMinute /= 10;
  const Real wholeMinutes = nearbyint(total);
  const Real rest = total - wholeMinutes;
  const Real gridPoints = nearbyint(rest * perMinute);
  return wholeMinutes + gridPoints / perMinute;
}

// a plus or minus b in base 60: the total minute count, corrected; then the whole hours
// carried out of it. A total beyond the extended range is refused.
Checked<Real> combine(Real a, Real b, bool subtract) {
  const Real ma = minuteCount(a);
  const Real mb = minuteCount(b);
  const Real total = subtract ? ma - mb : ma + mb;
  if (!isFinite(total)) return {b, Refusal::overflow};
  const Real minutes = roundToMinuteGrid(total, totalErrorBound(a, b, ma, mb, total));
  const Real h = trunc(minutes / 60);
  const Real remainder = minutes - 60 * h;
  return {remainder / 100 + h};
}

}  // namespace

Checked<Real> hmAdd(Real a, Real b) { return combine(a, b, false); }

Checked<Real> hmSub(Real a, Real b) { return combine(a, b, true); }

std::string timeText(Real v) {
  // Step 1 and 2: the decimal display text, trailing zeros and point removed.
  std::string text = entry::decimalDisplayText(v);
  // The text keeps 18 digits. Where that leaves the minutes one digit, or two, their
  // rounding can lift them to 60: 12345678901234567 h 59 min shows as ".6". Unless the
  // value is that very text (a typed, uncarried h:60), the minutes are carried then, and
  // the text is that of the next hour.
  if (const std::size_t point = text.find('.');
      point != std::string::npos && text.compare(point, std::string::npos, ".6") == 0 &&
      entry::parseDecimal(text).value != v) {
    text = entry::decimalDisplayText(trunc(v) + (signbit(v) ? -1 : 1));
  }
  // Step 3: the point becomes the colon, or whole hours get ":00".
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    text[point] = ':';
  } else {
    text += ":00";
  }
  // Step 4: at least two digits after the colon; 1.5 is 1 h 50 min, shown 1:50.
  const std::size_t colon = text.find(':');
  if (text.size() == colon + 2) text += '0';
  return text;
}

entry::Parsed<Real> parseTimeEntry(std::string_view text) {
  std::string decimal(text);
  if (const auto colon = decimal.find(':'); colon != std::string::npos) decimal[colon] = '.';
  return entry::parseDecimal(decimal);
}

}  // namespace zorbix::time
