// Extended bit patterns in the tests of the software extended real: made from the sign and
// exponent field and the significand, and written as "SEEE:SSSSSSSSSSSSSSSS" in hex.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>

#include "number/SoftReal.h"

namespace testing_support {

constexpr zorbix::ExtendedBits bits(std::uint16_t signExponent, std::uint64_t significand) {
  return {significand, signExponent, {}};
}

inline std::string hex(zorbix::ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, b.signExponent, b.significand);
  return text;
}

}  // namespace testing_support
