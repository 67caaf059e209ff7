// Angle units and trigonometry.
#include "decimal/math/Trig.h"

namespace zorbix::decimal {
namespace {

constexpr Real kDegreesPerHalfTurn = 180.0L;
constexpr Real kGradsPerHalfTurn = 200.0L;
constexpr Real kHalfPi = 0xC.90FDAA22168C235p-3L;
// 2^75 - 10240: beyond it the angle in radians is refused.
constexpr Real kArgumentLimit = 0xF.FFFFFFFFFFFFFFBp+71L;

static_assert(sameBits(kPi, 0x4000, 0xC90FDAA22168C235u));
static_assert(sameBits(kHalfPi, 0x3FFF, 0xC90FDAA22168C235u));
static_assert(sameBits(kArgumentLimit, 0x4049, 0xFFFFFFFFFFFFFFFBu));
static_assert(sameBits(-kArgumentLimit, 0xC049, 0xFFFFFFFFFFFFFFFBu));
static_assert(kArgumentLimit == 37778931862957161699328.0L);
static_assert(kPi == 3.14159265358979323846264338327950288L);  // the nearest to pi

// True when the angle in radians lies within the limit, both ends included. Written as
// the negation of "beyond", so a value that is not a number counts as beyond.
bool withinLimit(Real radians) { return radians <= kArgumentLimit && radians >= -kArgumentLimit; }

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

Checked<Real> sinAngle(AngleUnit unit, Real a) {
  const Real r = toRadians(unit, a);
  if (!withinLimit(r)) return {a, Refusal::overflow};
  return {sin(r)};
}

Checked<Real> cosAngle(AngleUnit unit, Real a) {
  const Real r = toRadians(unit, a);
  if (!withinLimit(r)) return {a, Refusal::overflow};
  return {cos(r)};
}

Checked<Real> tanAngle(AngleUnit unit, Real a) {
  const Real r = toRadians(unit, a);
  // One message serves for the range and for the zero cosine.
  if (!withinLimit(r) || cos(r) == 0) return {a, Refusal::divisionByZero};
  return {sin(r) / cos(r)};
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
