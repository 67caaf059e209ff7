// Decimal texts of extended reals and integers: formatReal, parseDecimal, parseInteger.
// Exact to the character; none of them changes the caller's floating-point environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decimal/Real.h"

template <typename T>
struct Parsed {
  T value = 0;
  std::int16_t errorPos = 0;  // 0: the whole text was read; else the 1-based stop position
};

// The text of v: fixed-point with min(decimals, 18) decimals below 10^36, exponent form
// (26 characters, " 1.00000000000000000E+0036") from there on; blanks in front up to width.
std::string formatReal(Real v, std::int16_t width, std::int16_t decimals);

Parsed<Real> parseDecimal(std::string_view text);
Parsed<std::int32_t> parseInteger(std::string_view text);

// v times 10^n by the program's power-of-ten rule (the table of ten extended constants).
Real scaleByPowerOfTen(Real v, int n);
