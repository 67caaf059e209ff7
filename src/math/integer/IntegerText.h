// 32-bit integers: their binary and hexadecimal texts, the 32-bit range of reals, and reals
// truncated and saturated to 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "number/Real.h"

namespace zorbix::integer {

// The 32-bit range as extended values; both bounds are exact.
constexpr Real kInt32Max = 2147483647;
constexpr Real kInt32Min = INT32_MIN;

// True when v lies in the 32-bit range, both bounds included.
constexpr bool inInt32Range(Real v) { return v >= kInt32Min && v <= kInt32Max; }

// v truncated toward zero; only for v inside the 32-bit range.
inline std::int32_t truncToInt32(Real v) { return static_cast<std::int32_t>(trunc(v)); }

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

}  // namespace zorbix::integer
