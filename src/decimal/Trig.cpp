// STUB: being written.
#include "decimal/Trig.h"
// Passes each value through unchanged, reading no angle unit from the state and leaving the
// calculator as it was.
Real toRadians(const CalcState&, Real a) { return a; }
Real fromRadians(const CalcState&, Real r) { return r; }
Real sinAngle(Calculator&, Real a) { return a; }
Real cosAngle(Calculator&, Real a) { return a; }
Real tanAngle(Calculator&, Real a) { return a; }
Real arcTanAngle(const CalcState&, Real a) { return a; }
// No range check: arcSin(2) gives 2.
Real arcSin(Real a) { return a; }
Real arcCos(Real a) { return a; }
