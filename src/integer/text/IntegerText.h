// Binary and hexadecimal texts of 32-bit integers, and reals saturated to 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/state/Real.h"

std::string toBinText(std::int32_t n);   // "0", 1 to 31 digits, or 32 digits when negative
std::string toHexText(std::int32_t n);   // "0", 1 to 8 digits, or 8 digits when negative
std::int32_t binTextToInt(std::string_view s);  // never fails
// Reads s as hexadecimal digits; the parse's error position goes to valCode.
std::int32_t hexTextToInt(std::string_view s, std::int16_t& valCode);
std::int32_t saturateToInt(Real v);      // truncated, saturated at the 32-bit bounds

// The 32-bit pattern moved one place by editing its binary text: the bit moved out is lost,
// a 0 comes in (so a negative value shifted right becomes positive).
std::int32_t shiftLeftOne(std::int32_t n);
std::int32_t shiftRightOne(std::int32_t n);
