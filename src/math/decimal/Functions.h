// The Dez mode's one-key functions and its operators, as pure functions of their operands.
// Each gives the new x, or a refusal with x as it was. Which key gives which is the key
// loop's table.
#pragma once

#include "math/decimal/Power.h"
#include "math/decimal/Trig.h"
#include "state/Refusal.h"

namespace zorbix::decimal {

// A function key's function: of x, with y for the percent and the angle unit for the
// angle functions; the others take no notice of those two.
using DecimalFunction = Checked<Real> (*)(Real x, Real y, AngleUnit unit);

Checked<Real> reciprocal(Real x, Real y, AngleUnit unit);   // 1/x; "DIV/0 Error" for 0
Checked<Real> sine(Real x, Real y, AngleUnit unit);
Checked<Real> cosine(Real x, Real y, AngleUnit unit);
Checked<Real> tangent(Real x, Real y, AngleUnit unit);
Checked<Real> arcSine(Real x, Real y, AngleUnit unit);      // "Error" outside -1..1
Checked<Real> arcCosine(Real x, Real y, AngleUnit unit);    // "Error" outside -1..1
Checked<Real> arcTangent(Real x, Real y, AngleUnit unit);
Checked<Real> squareRoot(Real x, Real y, AngleUnit unit);   // "<0 Error" below 0
Checked<Real> square(Real x, Real y, AngleUnit unit);
Checked<Real> cube(Real x, Real y, AngleUnit unit);
Checked<Real> cubeRoot(Real x, Real y, AngleUnit unit);     // the real root: -8 gives -2
Checked<Real> commonLog(Real x, Real y, AngleUnit unit);    // "Error" unless x > 0
Checked<Real> tenPower(Real x, Real y, AngleUnit unit);
Checked<Real> naturalLog(Real x, Real y, AngleUnit unit);   // "Error" unless x > 0
Checked<Real> exponential(Real x, Real y, AngleUnit unit);
// x truncated to 32 bits, its pattern inverted or moved one place; x beyond 32 bits is
// refused with "OV Error".
Checked<Real> bitwiseNot(Real x, Real y, AngleUnit unit);
Checked<Real> shiftLeft(Real x, Real y, AngleUnit unit);
Checked<Real> shiftRight(Real x, Real y, AngleUnit unit);
Checked<Real> integerPart(Real x, Real y, AngleUnit unit);  // truncated toward zero
Checked<Real> factorialOf(Real x, Real y, AngleUnit unit);  // of x truncated to 16 bits
Checked<Real> percent(Real x, Real y, AngleUnit unit);      // of y, or of 1 where y is 0
Checked<Real> pi(Real x, Real y, AngleUnit unit);
Checked<Real> zero(Real x, Real y, AngleUnit unit);         // Del

// An operator: y on the left, x on the right.
using DecimalOperator = Checked<Real> (*)(Real y, Real x);

Checked<Real> add(Real y, Real x);
Checked<Real> subtract(Real y, Real x);
Checked<Real> multiply(Real y, Real x);
Checked<Real> divide(Real y, Real x);  // "DIV/0 Error" for x = 0
// The power is `power`, of Power.h.
// Both operands truncated to 32 bits, beyond which they are refused with "OV Error"; the
// result wraps to 32 bits. The quotient truncates toward zero and the remainder has the
// sign of y; both refuse x = 0 with "DIV/0 Error".
Checked<Real> quotient(Real y, Real x);
Checked<Real> remainder(Real y, Real x);
Checked<Real> bitAnd(Real y, Real x);
Checked<Real> bitOr(Real y, Real x);
Checked<Real> bitXor(Real y, Real x);

}  // namespace zorbix::decimal
