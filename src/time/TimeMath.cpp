// STUB: being written.
#include "time/TimeMath.h"
// Adds and subtracts two Real values directly, leaving the state untouched.
void showTime(Calculator&, Real) {}
Real hmAdd(CalcState&, Real a, Real b) { return a + b; }
Real hmSub(CalcState&, Real a, Real b) { return a - b; }
