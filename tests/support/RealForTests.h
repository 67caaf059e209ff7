// What the tests need of the software real beyond the program: its limits as
// std::numeric_limits gives them for long double, and printing for messages.
#pragma once

#include <iosfwd>
#include <limits>

#include "number/SoftReal.h"

namespace zorbix {

// For messages: the nearest double as the stream prints it, and the bits.
std::ostream& operator<<(std::ostream& out, SoftReal v);

}  // namespace zorbix

template <>
class std::numeric_limits<zorbix::SoftReal> {
  using R = zorbix::SoftReal;
  static constexpr R make(std::uint64_t significand, std::uint16_t signExponent) {
    return R::fromBits({significand, signExponent, {}});
  }

 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = false;
  static constexpr int digits = 64;
  static constexpr int radix = 2;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr float_round_style round_style = round_to_nearest;
  static constexpr R min() noexcept { return make(1ULL << 63, 1); }
  static constexpr R max() noexcept { return make(~0ULL, 0x7FFE); }
  static constexpr R lowest() noexcept { return make(~0ULL, 0xFFFE); }
  static constexpr R epsilon() noexcept { return make(1ULL << 63, 16383 - 63); }
  static constexpr R denorm_min() noexcept { return make(1, 0); }
  static constexpr R infinity() noexcept { return make(1ULL << 63, 0x7FFF); }
  static constexpr R quiet_NaN() noexcept { return make(0xC000000000000000ULL, 0x7FFF); }
  static constexpr R signaling_NaN() noexcept { return make(0xA000000000000000ULL, 0x7FFF); }
};
