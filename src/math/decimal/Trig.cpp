// Angle units and trigonometry.
#include "math/decimal/Trig.h"

namespace zorbix::decimal {
namespace {

constexpr Real kDegreesPerHalfTurn = 180;
constexpr Real kGradsPerHalfTurn = 200;
constexpr Real kDegreesPerQuarterTurn = 90;
constexpr Real kGradsPerQuarterTurn = 100;
constexpr Real kHalfPi = 0xC.90FDAA22168C235p-3_x;
// 2^75 - 10240: beyond it the angle in radians is refused.
constexpr Real kArgumentLimit = 0xF.FFFFFFFFFFFFFFBp+71_x;

static_assert(sameBits(kPi, 0x4000, 0xC90FDAA22168C235u));
static_assert(sameBits(kHalfPi, 0x3FFF, 0xC90FDAA22168C235u));
static_assert(sameBits(kArgumentLimit, 0x4049, 0xFFFFFFFFFFFFFFFBu));
static_assert(sameBits(-kArgumentLimit, 0xC049, 0xFFFFFFFFFFFFFFFBu));

// True when the angle in radians lies within the limit, both ends included. Written as
// the negation of "beyond", so a value that is not a number counts as beyond.
bool withinLimit(Real radians) { return radians <= kArgumentLimit && radians >= -kArgumentLimit; }

// Degrees and grads are reduced exactly modulo a whole turn before they are converted, so
// that a large angle keeps its place on the circle (3630 degrees are 30) and a whole
// quarter turn is recognised as such: the rounded pi of the conversion would miss it.
// Radians are taken as they are.
struct Reduced {
  Real angle;       // less than a whole turn in size, the sign of the argument
  int quarter = -1; // at a whole quarter turn, which one (0 to 3); else -1
};

Reduced reduce(AngleUnit unit, Real a) {
  if (unit == AngleUnit::rad) return {a};
  const Real quarterTurn = unit == AngleUnit::deg ? kDegreesPerQuarterTurn : kGradsPerQuarterTurn;
  const Real angle = fmod(a, 4 * quarterTurn);
  if (fmod(angle, quarterTurn) != 0) return {angle};
  const std::int64_t turns = lround(angle / quarterTurn);  // -3 .. 3, exact
  return {angle, static_cast<int>((turns % 4 + 4) % 4)};
}

constexpr Real kSineAtQuarter[] = {0, 1, 0, -1};
constexpr Real kCosineAtQuarter[] = {1, 0, -1, 0};

}  // namespace

Real toRadians(AngleUnit unit, Real a) {
  switch (unit) {
    case AngleUnit::deg: return (a / kDegreesPerHalfTurn) * kPi;
    case AngleUnit::grd: return (a / kGradsPerHalfTurn) * kPi;
    case AngleUnit::rad: break;
  }
  return a;
}

Real fromRadians(AngleUnit unit, Real r) {
  switch (unit) {
    case AngleUnit::deg: return (r * kDegreesPerHalfTurn) / kPi;
    case AngleUnit::grd: return (r * kGradsPerHalfTurn) / kPi;
    case AngleUnit::rad: break;
  }
  return r;
}

// The argument limit is judged on the angle as given, converted; the functions then work on
// the reduced angle.
Checked<Real> sinAngle(AngleUnit unit, Real a) {
  if (!withinLimit(toRadians(unit, a))) return {a, Refusal::overflow};
  const Reduced r = reduce(unit, a);
  if (r.quarter >= 0) return {kSineAtQuarter[r.quarter]};
  return {sin(toRadians(unit, r.angle))};
}

Checked<Real> cosAngle(AngleUnit unit, Real a) {
  if (!withinLimit(toRadians(unit, a))) return {a, Refusal::overflow};
  const Reduced r = reduce(unit, a);
  if (r.quarter >= 0) return {kCosineAtQuarter[r.quarter]};
  return {cos(toRadians(unit, r.angle))};
}

Checked<Real> tanAngle(AngleUnit unit, Real a) {
  // One message serves for the range, for an odd quarter turn and for a zero cosine.
  if (!withinLimit(toRadians(unit, a))) return {a, Refusal::divisionByZero};
  const Reduced r = reduce(unit, a);
  if (r.quarter == 1 || r.quarter == 3) return {a, Refusal::divisionByZero};
  if (r.quarter >= 0) return {0};
  const Real radians = toRadians(unit, r.angle);
  if (cos(radians) == 0) return {a, Refusal::divisionByZero};
  return {sin(radians) / cos(radians)};
}

Real arcTanAngle(AngleUnit unit, Real a) { return fromRadians(unit, atan(a)); }

// The arc sine and arc cosine through the arc tangent; the two arguments at which its
// quotient would divide by zero have their own results.
Real arcSin(Real a) {
  if (a < 0) return -arcSin(-a);
  if (a == 1) return kHalfPi;
  const Real s = sqrt(1 - a * a);
  return atan(a / s);
}

Real arcCos(Real a) {
  if (a < 0) return kPi - arcCos(-a);
  if (a == 0) return kHalfPi;
  const Real s = sqrt(1 - a * a);
  return atan(s / a);
}

}  // namespace zorbix::decimal
