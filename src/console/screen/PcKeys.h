// The PC keyboard's extended keys: the scan code each function and editing key gives alone
// and with Shift, Ctrl or Alt. Every back end reads its keys into these codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorbix::console::pc {

// Modifier bits.
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 2;
constexpr std::uint8_t kCtrl = 4;

// The keys that have an extended code; F1 to F5 stand first and in order.
enum class Key : std::uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Insert, Del, BackTab,
};

namespace detail {
// A PC keyboard gives a shifted editing key its plain scan code; 0 is no code.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<ScanCodes, 23> kScanCodes = {{
    {59, 84, 94, 104},    {60, 85, 95, 105},    {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},    {64, 89, 99, 109},    {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112},   {68, 93, 103, 113},   {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151},   {72, 72, 141, 152},   {73, 73, 132, 153},   {75, 75, 115, 155},
    {77, 77, 116, 157},   {79, 79, 117, 159},   {80, 80, 145, 160},   {81, 81, 118, 161},
    {82, 82, 146, 162},   {83, 83, 147, 163},   {0, 15, 0, 0},
}};
static_assert(kScanCodes.size() == static_cast<std::size_t>(Key::BackTab) + 1);
}  // namespace detail

// The scan code of key with mods, or 0 where the PC keyboard gives none (two or more
// modifiers, or a combination it has no code for).
constexpr std::uint8_t scanCode(Key key, std::uint8_t mods) {
  const detail::ScanCodes& codes = detail::kScanCodes[static_cast<std::size_t>(key)];
  switch (mods) {
    case 0: return codes.plain;
    case kShift: return codes.shift;
    case kCtrl: return codes.ctrl;
    case kAlt: return codes.alt;
    default: return 0;
  }
}

// The scan code of Alt with a letter "a" to "z" or "A" to "Z" (the letter's key), 0 otherwise.
constexpr std::uint8_t altLetter(int c) {
  constexpr std::array<std::uint8_t, 26> kLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                     36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                     31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return kLetters[static_cast<std::size_t>(c - 'a')];
  if (c >= 'A' && c <= 'Z') return kLetters[static_cast<std::size_t>(c - 'A')];
  return 0;
}

// The scan code of Alt with a digit "0" to "9" (120 for "1" up to 129 for "0"), 0 otherwise.
constexpr std::uint8_t altDigit(int c) {
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  return c == '0' ? 129 : 0;
}

}  // namespace zorbix::console::pc
