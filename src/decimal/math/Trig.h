// Angle units and trigonometry in the unit chosen on the panel.
#pragma once

#include "shell/state/Calculator.h"

// The extended value nearest to pi.
constexpr Real kPi = 0xC.90FDAA22168C235p-2L;

Real toRadians(const CalcState& state, Real a);
Real fromRadians(const CalcState& state, Real r);
Real sinAngle(Calculator& calc, Real a);     // "OV Error" beyond the argument limit
Real cosAngle(Calculator& calc, Real a);     // "OV Error" beyond the argument limit
Real tanAngle(Calculator& calc, Real a);     // "DIV/0 Error" beyond it, or on a zero cosine
Real arcTanAngle(const CalcState& state, Real a);
Real arcSin(Real a);  // radians, a in -1..1
Real arcCos(Real a);  // radians, a in -1..1
