// STUB: being written.
#include "entry/NumberText.h"
#include <cstdio>
#include <cstdlib>
// Reals pass through the C library: fixed-point text with eighteen decimals going out, strtold
// coming in.
std::string formatReal(Real v, std::int16_t, std::int16_t) { char b[80]; std::snprintf(b, sizeof b, "%.18Lf", v); return b; }
// The copy supplies the terminating null that strtold needs and a string_view may lack.
Parsed<Real> parseDecimal(std::string_view t) { return {std::strtold(std::string(t).c_str(), nullptr), 0}; }
Parsed<std::int32_t> parseInteger(std::string_view) { return {}; }
Real scaleByPowerOfTen(Real v, int) { return v; }
