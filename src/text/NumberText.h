// Decimal texts of extended reals and integers: formatReal, parseDecimal, parseInteger.
// Exact to the character; none of them changes the caller's floating-point environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "number/Real.h"

namespace zorbix::entry {

template <typename T>
struct Parsed {
  T value = 0;
  std::int16_t errorPos = 0;  // 0: the whole text was read; else the 1-based stop position
};

// The text of v: fixed-point with min(decimals, 18) decimals below 10^36, exponent form
// (26 characters, " 1.00000000000000000E+0036") from there on; blanks in front up to width.
// Negative decimals count as 0 (the exponent form they would ask for is never used).
// An all-ones exponent field gives "INF" or "-INF" when the top 16 bits of the significand are
// 8000h, else "NAN"; an unnormal (a non-zero exponent field without the explicit leading bit),
// which the processor treats as invalid, gives "NAN" too. Zero and denormals show as zero.
std::string formatReal(Real v, std::int16_t width, std::int16_t decimals);

Parsed<Real> parseDecimal(std::string_view text);
Parsed<std::int32_t> parseInteger(std::string_view text);

// v times 10^n by the program's power-of-ten rule (the table of ten extended constants).
// One factor of 10^4096 brings every n that the conversions use (|n| <= 8192) into range;
// for a larger |n| that step is repeated.
Real scaleByPowerOfTen(Real v, int n);

// The eighteen significant digits of |v| and its decimal exponent, as formatReal rounds them:
// |v| = digits * 10^(exponent - 17) after rounding, digits in 10^17 .. 10^18 - 1. Below 2^-680
// the exponent estimate can be one too high, and the digits then begin with a zero (no text
// shows digits of such magnitudes). Zero, denormals, infinities, not-a-numbers and unnormals
// give {0, 0}.
struct DecimalDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};
DecimalDigits eighteenDigits(Real v);

}  // namespace zorbix::entry
