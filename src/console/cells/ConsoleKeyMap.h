// The key records of a Windows console (as ReadConsoleInputW gives them) as the key codes
// of a PC keyboard: typed characters as their code page 437 code, function and editing
// keys and Alt combinations as extended keys. Plain data in and out, without the console
// API, so that the mapping is tested on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "console/screen/KeptKeys.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

// The fields of a KEY_EVENT_RECORD.
struct KeyRecord {
  bool down = true;
  std::uint16_t repeat = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t unit = 0;               // the UTF-16 code unit typed, 0 for none
  std::uint32_t controlState = 0;  // the console's control-key state bits, as below
};

// The control-key state bits of a record, numbered as the console API numbers them.
namespace keystate {
constexpr std::uint32_t kRightAlt = 0x0001;
constexpr std::uint32_t kLeftAlt = 0x0002;
constexpr std::uint32_t kRightCtrl = 0x0004;
constexpr std::uint32_t kLeftCtrl = 0x0008;
constexpr std::uint32_t kShift = 0x0010;
constexpr std::uint32_t kEnhanced = 0x0100;  // a grey key, not the keypad's
}  // namespace keystate

// The key one record gives (once; a caller repeats it record.repeat times): a character
// or an extended key. None for releases, modifier and lock keys, characters without a code
// page 437 code, and combinations the PC keyboard has no code for. Ctrl+Break gives none
// here: it reaches the program through the console's control handler.
std::optional<Key> mapKeyRecord(const KeyRecord& record);

// One record of the console's input, as ReadConsoleInputW gives it: a key, a change of the
// screen buffer's size (the console's sign of a resized window), or a kind the calculator
// does not read (mouse, focus, menu).
struct InputRecord {
  enum class Kind { Key, BufferSize, Other };
  Kind kind = Kind::Other;
  KeyRecord key;  // of a Key record
};

// Takes records in order: each key record's key is kept, as often as its repeat count (a
// full KeptKeys drops all but the ending keys); each buffer-size record calls resized.
void takeRecords(std::span<const InputRecord> records, KeptKeys& keys, const std::function<void()>& resized);

}  // namespace zorbix::console
