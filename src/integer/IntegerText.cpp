// STUB: being written.
#include "integer/IntegerText.h"
// The text conversions give a constant zero whatever the argument; only saturateToInt computes
// from its input.
std::string toBinText(std::int32_t) { return "0"; }
std::string toHexText(std::int32_t) { return "0"; }
std::int32_t binTextToInt(std::string_view) { return 0; }
std::int32_t hexTextToInt(std::string_view, std::int16_t& valCode) { valCode = 0; return 0; }
// The cast drops the fraction: 2.9 gives 2, -2.9 gives -2.
std::int32_t saturateToInt(Real v) { return static_cast<std::int32_t>(v); }
