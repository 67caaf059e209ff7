// Angle units and trigonometry: conversions between the panel's unit and radians, the sine,
// cosine and tangent with their argument limit, and the inverse functions.
#pragma once

#include "state/CalcState.h"
#include "state/Refusal.h"

namespace zorbix::decimal {

// The extended value nearest to pi.
constexpr Real kPi = 0xC.90FDAA22168C235p-2_x;

Real toRadians(AngleUnit unit, Real a);
Real fromRadians(AngleUnit unit, Real r);

// The sine and cosine of angle a; beyond the argument limit (in radians) "OV Error".
Checked<Real> sinAngle(AngleUnit unit, Real a);
Checked<Real> cosAngle(AngleUnit unit, Real a);
// The tangent as sine over cosine; beyond the limit or on a zero cosine "DIV/0 Error".
Checked<Real> tanAngle(AngleUnit unit, Real a);
// A refusal gives the argument a.

Real arcTanAngle(AngleUnit unit, Real a);
Real arcSin(Real a);  // radians, a in -1..1
Real arcCos(Real a);  // radians, a in -1..1

}  // namespace zorbix::decimal
