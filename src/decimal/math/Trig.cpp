// Angle units and trigonometry: conversions between the panel's unit and radians, the
// sine, cosine and tangent with their argument limit, and the inverse functions.
#include "decimal/math/Trig.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "shell/panel/Panel.h"

namespace {

constexpr Real kDegreesPerHalfTurn = 180.0L;
constexpr Real kGradsPerHalfTurn = 200.0L;
constexpr Real kHalfPi = 0xC.90FDAA22168C235p-3L;
// 2^75 - 10240: beyond it the angle in radians is refused.
constexpr Real kArgumentLimit = 0xF.FFFFFFFFFFFFFFBp+71L;
constexpr Real kNegativeArgumentLimit = -0xF.FFFFFFFFFFFFFFBp+71L;

static_assert(std::bit_cast<ExtendedBits>(kPi).signExponent == 0x4000);
static_assert(std::bit_cast<ExtendedBits>(kPi).significand == 0xC90FDAA22168C235u);
static_assert(std::bit_cast<ExtendedBits>(kHalfPi).signExponent == 0x3FFF);
static_assert(std::bit_cast<ExtendedBits>(kHalfPi).significand == 0xC90FDAA22168C235u);
static_assert(std::bit_cast<ExtendedBits>(kArgumentLimit).signExponent == 0x4049);
static_assert(std::bit_cast<ExtendedBits>(kArgumentLimit).significand == 0xFFFFFFFFFFFFFFFBu);
static_assert(std::bit_cast<ExtendedBits>(kNegativeArgumentLimit).signExponent == 0xC049);
static_assert(std::bit_cast<ExtendedBits>(kNegativeArgumentLimit).significand ==
              0xFFFFFFFFFFFFFFFBu);
static_assert(kArgumentLimit == 37778931862957161699328.0L);
static_assert(kPi == 3.14159265358979323846264338327950288L);  // the nearest to pi

// True when the angle in radians lies within the limit, both ends included. Written as
// the negation of "beyond", so a value that is not a number counts as beyond.
bool withinLimit(Real radians) {
  return radians <= kArgumentLimit && radians >= kNegativeArgumentLimit;
}

}  // namespace

Real toRadians(const CalcState& state, Real a) {
  if (state.degMode) a = (a / kDegreesPerHalfTurn) * kPi;
  if (state.grdMode) a = (a / kGradsPerHalfTurn) * kPi;
  return a;
}

Real fromRadians(const CalcState& state, Real r) {
  if (state.degMode) return (r * kDegreesPerHalfTurn) / kPi;
  if (state.grdMode) return (r * kGradsPerHalfTurn) / kPi;
  return r;
}

namespace {

// The sine or cosine of the angle a in the current unit; beyond the argument limit
// "OV Error" and the argument itself, kept in scratch.
Real boundedAngleFunction(Calculator& calc, Real a, Real (*function)(Real)) {
  calc.state.scratch = a;
  a = toRadians(calc.state, a);
  if (!withinLimit(a)) {
    showError(calc, "OV Error");
    return calc.state.scratch;
  }
  return function(a);
}

}  // namespace

Real sinAngle(Calculator& calc, Real a) {
  return boundedAngleFunction(calc, a, [](Real r) { return std::sin(r); });
}

Real cosAngle(Calculator& calc, Real a) {
  return boundedAngleFunction(calc, a, [](Real r) { return std::cos(r); });
}

Real tanAngle(Calculator& calc, Real a) {
  calc.state.scratch = a;
  a = toRadians(calc.state, a);
  // One message serves for the range and for the zero cosine.
  if (!withinLimit(a) || std::cos(a) == 0) {
    showError(calc, "DIV/0 Error");
    return calc.state.scratch;
  }
  return std::sin(a) / std::cos(a);
}

Real arcTanAngle(const CalcState& state, Real a) { return fromRadians(state, std::atan(a)); }

// The arc sine and arc cosine through the arc tangent; the two arguments at which its
// quotient would divide by zero have their own results.
Real arcSin(Real a) {
  if (a < 0) return -arcSin(-a);
  if (a == 1) return kHalfPi;
  const Real s = std::sqrt(1 - a * a);
  return std::atan(a / s);
}

Real arcCos(Real a) {
  if (a < 0) return kPi - arcCos(-a);
  if (a == 0) return kHalfPi;
  const Real s = std::sqrt(1 - a * a);
  return std::atan(s / a);
}
