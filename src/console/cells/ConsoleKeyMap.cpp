// Console key records to PC key codes. The extended keys are told by their virtual-key
// code, which does not depend on the keyboard layout; the modifiers by the control-key
// state; a typed character by the UTF-16 unit the console composed for it.
#include "console/cells/ConsoleKeyMap.h"

#include "console/screen/Cp437.h"
#include "console/screen/PcKeys.h"

namespace zorbix::console {
namespace {

// Virtual-key codes, as the console API numbers them.
namespace vk {
constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break
constexpr std::uint16_t kBack = 0x08;
constexpr std::uint16_t kTab = 0x09;
constexpr std::uint16_t kClear = 0x0C;  // the keypad's 5 with Num Lock off
constexpr std::uint16_t kReturn = 0x0D;
constexpr std::uint16_t kShift = 0x10;
constexpr std::uint16_t kControl = 0x11;
constexpr std::uint16_t kMenu = 0x12;  // Alt
constexpr std::uint16_t kCapital = 0x14;
constexpr std::uint16_t kEscape = 0x1B;
constexpr std::uint16_t kPrior = 0x21;
constexpr std::uint16_t kNext = 0x22;
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kDown = 0x28;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;
constexpr std::uint16_t kDigit0 = 0x30;
constexpr std::uint16_t kDigit9 = 0x39;
constexpr std::uint16_t kLetterA = 0x41;
constexpr std::uint16_t kLetterZ = 0x5A;
constexpr std::uint16_t kLeftWin = 0x5B;
constexpr std::uint16_t kRightWin = 0x5C;
constexpr std::uint16_t kNumpad0 = 0x60;
constexpr std::uint16_t kNumpad9 = 0x69;
constexpr std::uint16_t kF1 = 0x70;
constexpr std::uint16_t kF12 = 0x7B;
constexpr std::uint16_t kNumLock = 0x90;
constexpr std::uint16_t kScroll = 0x91;
constexpr std::uint16_t kLeftShift = 0xA0;  // to 0xA5, the right Alt
constexpr std::uint16_t kRightMenu = 0xA5;
}  // namespace vk

using MaybeKey = std::optional<Key>;

constexpr MaybeKey charKey(int code) { return Key{Key::Kind::Char, static_cast<std::uint8_t>(code)}; }
constexpr MaybeKey extendedKey(int scan) {
  if (scan == 0) return std::nullopt;
  return Key{Key::Kind::Extended, static_cast<std::uint8_t>(scan)};
}

bool isModifier(std::uint16_t key) {
  switch (key) {
    case vk::kShift: case vk::kControl: case vk::kMenu: case vk::kCapital:
    case vk::kLeftWin: case vk::kRightWin: case vk::kNumLock: case vk::kScroll:
      return true;
    default:
      return key >= vk::kLeftShift && key <= vk::kRightMenu;
  }
}

// The function and editing keys; the keypad's give the same virtual keys with Num Lock off.
std::optional<pc::Key> namedKey(std::uint16_t key) {
  if (key >= vk::kF1 && key <= vk::kF12) {
    return static_cast<pc::Key>(static_cast<int>(pc::Key::F1) + (key - vk::kF1));
  }
  switch (key) {
    case vk::kHome: return pc::Key::Home;
    case vk::kUp: return pc::Key::Up;
    case vk::kPrior: return pc::Key::PgUp;
    case vk::kLeft: return pc::Key::Left;
    case vk::kRight: return pc::Key::Right;
    case vk::kEnd: return pc::Key::End;
    case vk::kDown: return pc::Key::Down;
    case vk::kNext: return pc::Key::PgDn;
    case vk::kInsert: return pc::Key::Insert;
    case vk::kDelete: return pc::Key::Del;
    default: return std::nullopt;
  }
}

// A key of the numeric keypad (not a grey key): with Alt held, its digits compose a
// character, which arrives with the release of Alt.
bool isKeypad(const KeyRecord& record) {
  const std::uint16_t key = record.virtualKey;
  if (key >= vk::kNumpad0 && key <= vk::kNumpad9) return true;
  if ((record.controlState & keystate::kEnhanced) != 0) return false;
  switch (key) {
    case vk::kHome: case vk::kUp: case vk::kPrior: case vk::kLeft: case vk::kClear:
    case vk::kRight: case vk::kEnd: case vk::kDown: case vk::kNext: case vk::kInsert:
      return true;
    default:
      return false;
  }
}

// A typed character: ASCII (control characters included) as it is, others by their code
// page 437 code where they have one beyond ASCII.
MaybeKey typed(char16_t unit) {
  if (unit < 0x80) return charKey(unit);
  const int code = unicodeToCp437(unit);
  return code >= 0x80 ? charKey(code) : std::nullopt;
}

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

std::optional<Key> mapKeyRecord(const KeyRecord& record) {
  const std::uint32_t state = record.controlState;
  const bool alt = (state & (keystate::kLeftAlt | keystate::kRightAlt)) != 0;
  const bool ctrl = (state & (keystate::kLeftCtrl | keystate::kRightCtrl)) != 0;
  const bool shift = (state & keystate::kShift) != 0;
  const std::uint16_t key = record.virtualKey;

  if (isSurrogate(record.unit)) return std::nullopt;  // beyond the BMP: no code page 437 glyph
  if (!record.down) {
    if (key == vk::kMenu && record.unit != 0) return typed(record.unit);
    return std::nullopt;
  }
  if (key == vk::kCancel || isModifier(key)) return std::nullopt;
  // Ctrl with Alt is AltGr on many layouts: the character it types ("\", "@", "|").
  if (ctrl && alt) return record.unit != 0 ? typed(record.unit) : std::nullopt;
  if (alt && isKeypad(record)) return std::nullopt;

  const std::uint8_t mods = static_cast<std::uint8_t>((shift ? pc::kShift : 0) |
                                                      (ctrl ? pc::kCtrl : 0) | (alt ? pc::kAlt : 0));
  if (const std::optional<pc::Key> named = namedKey(key)) return extendedKey(pc::scanCode(*named, mods));
  if (key == vk::kTab && mods == pc::kShift) return extendedKey(pc::scanCode(pc::Key::BackTab, mods));
  if (alt) {
    // Alt with a letter or a digit, by the key's letter; the console may give no virtual
    // key for a character it composed, and then the character tells.
    int c = record.unit;
    if ((key >= vk::kLetterA && key <= vk::kLetterZ) || (key >= vk::kDigit0 && key <= vk::kDigit9)) c = key;
    const int scan = pc::altLetter(c);
    return extendedKey(scan != 0 ? scan : pc::altDigit(c));
  }
  if (record.unit != 0) return typed(record.unit);
  // Keys that stand for control characters, where the console gives none (wine's Esc).
  switch (key) {
    case vk::kEscape: return charKey(27);
    case vk::kBack: return charKey(8);
    case vk::kReturn: return charKey(13);
    case vk::kTab: return charKey(9);
    default: return std::nullopt;
  }
}

void takeRecords(std::span<const InputRecord> records, KeptKeys& keys, const std::function<void()>& resized) {
  for (const InputRecord& record : records) {
    if (record.kind == InputRecord::Kind::BufferSize) {
      if (resized) resized();
      continue;
    }
    if (record.kind != InputRecord::Kind::Key) continue;
    const std::optional<Key> key = mapKeyRecord(record.key);
    if (!key) continue;
    // Once the keys are full, the further repeats of any other key would be dropped.
    for (int n = record.key.repeat > 0 ? record.key.repeat : 1; n > 0; --n) {
      keys.keep(*key);
      if (keys.full() && !KeptKeys::endsProgram(*key)) break;
    }
  }
}

}  // namespace zorbix::console
