// The Dez mode's one-key functions and its operators, as pure functions of their operands.
// Each gives the new x, or a refusal with x as it was.
#pragma once

#include "math/decimal/Trig.h"
#include "state/Refusal.h"

namespace zorbix::decimal {

// The function key `key` on x, with y for the percent and the angle unit for the angle
// functions. "0" stands for Del. Keys without a function (the memory key among them) give
// x as it is.
Checked<Real> decimalFunction(unsigned char key, Real x, Real y, AngleUnit unit);

// The pending operator `op` with y on the left and x on the right; "=", Enter and no
// operator give x as it is.
Checked<Real> decimalOperator(unsigned char op, Real y, Real x);

}  // namespace zorbix::decimal
