// STUB: being written.
#include "decimal/Power.h"
// Gives b back whatever the exponent and 1 for every count, leaving the calculator untouched.
Real power(Calculator&, Real b, Real) { return b; }
void powerCore(Calculator&, Real, Real) {}
Real factorial(std::int16_t) { return 1; }
