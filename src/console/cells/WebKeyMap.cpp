// Browser key events to PC key codes. The extended keys are told by their key name; Alt
// and Ctrl with a letter or digit by the physical key (so that a layout's or the Option
// key's own character does not hide it); a typed character by its code point.
#include "console/cells/WebKeyMap.h"

#include <array>
#include <cstdint>
#include <utility>

#include "console/screen/Cp437.h"
#include "console/screen/PcKeys.h"

namespace zorbix::console {
namespace {

using MaybeKey = std::optional<Key>;

constexpr MaybeKey charKey(int code) { return Key{Key::Kind::Char, static_cast<std::uint8_t>(code)}; }
constexpr MaybeKey extendedKey(int scan) {
  if (scan == 0) return std::nullopt;
  return Key{Key::Kind::Extended, static_cast<std::uint8_t>(scan)};
}

// The function and editing keys by their KeyboardEvent names.
std::optional<pc::Key> namedKey(std::string_view key) {
  constexpr std::array<std::pair<std::string_view, pc::Key>, 10> kEditing = {{
      {"Home", pc::Key::Home}, {"ArrowUp", pc::Key::Up}, {"PageUp", pc::Key::PgUp},
      {"ArrowLeft", pc::Key::Left}, {"ArrowRight", pc::Key::Right}, {"End", pc::Key::End},
      {"ArrowDown", pc::Key::Down}, {"PageDown", pc::Key::PgDn}, {"Insert", pc::Key::Insert},
      {"Delete", pc::Key::Del},
  }};
  for (const auto& [name, pcKey] : kEditing) {
    if (key == name) return pcKey;
  }
  // "F1" to "F12".
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12 && key[1] != '0') {
      return static_cast<pc::Key>(static_cast<int>(pc::Key::F1) + n - 1);
    }
  }
  return std::nullopt;
}

// The letter or digit of a physical key ("KeyA" to "KeyZ", "Digit0" to "Digit9"), else 0.
int physicalCharacter(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3];
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  return 0;
}

// The one character the key gives, or 0 when it gives a name or several characters.
char32_t singleCharacter(std::string_view key) {
  if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80) return static_cast<char32_t>(key[0]);
  char32_t cp = 0;
  const int length = decodeUtf8(reinterpret_cast<const unsigned char*>(key.data()), key.size(), cp);
  if (length <= 0 || static_cast<std::size_t>(length) != key.size()) return 0;
  return cp;
}

// A typed character: ASCII as it is, others by their code page 437 code where they have one.
MaybeKey typed(char32_t cp) {
  if (cp < 0x80) return charKey(static_cast<int>(cp));
  const int code = unicodeToCp437(cp);
  return code >= 0x80 ? charKey(code) : std::nullopt;
}

}  // namespace

std::optional<Key> mapBrowserKey(const BrowserKey& event) {
  if (event.meta) return std::nullopt;
  // Ctrl+Break: browsers name it "Cancel", or "Pause" with Ctrl held; Ctrl+\ stands in for
  // it as on a terminal, for keyboards without the key.
  const bool backslash = event.key == "\\" || event.code == "Backslash";
  if (event.key == "Cancel" || (event.key == "Pause" && event.ctrl) || (backslash && event.ctrl && !event.alt)) {
    return Key{Key::Kind::Break, 0};
  }
  const char32_t typedChar = singleCharacter(event.key);
  // Ctrl with Alt is AltGr on many layouts: the character it types ("\", "@", "|").
  if (event.ctrl && event.alt) return typedChar != 0 ? typed(typedChar) : std::nullopt;

  const std::uint8_t mods = static_cast<std::uint8_t>((event.shift ? pc::kShift : 0) |
                                                      (event.ctrl ? pc::kCtrl : 0) |
                                                      (event.alt ? pc::kAlt : 0));
  if (const std::optional<pc::Key> named = namedKey(event.key)) {
    return extendedKey(pc::scanCode(*named, mods));
  }
  if (event.key == "Tab") {
    if (mods == pc::kShift) return extendedKey(pc::scanCode(pc::Key::BackTab, mods));
    return mods == 0 ? charKey(9) : std::nullopt;
  }
  if (event.alt) {
    const int c = physicalCharacter(event.code) != 0 ? physicalCharacter(event.code)
                                                      : static_cast<int>(typedChar);
    const int scan = pc::altLetter(c);
    return extendedKey(scan != 0 ? scan : pc::altDigit(c));
  }
  if (event.ctrl) {
    // Ctrl with a letter: its control character (Ctrl+C is 3, Ctrl+Q is 17).
    int c = physicalCharacter(event.code);
    if (c == 0 && typedChar < 0x80) c = static_cast<int>(typedChar);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return c >= 'A' && c <= 'Z' ? charKey(c - 'A' + 1) : std::nullopt;
  }
  if (event.key == "Escape") return charKey(27);
  if (event.key == "Backspace") return charKey(8);
  if (event.key == "Enter") return charKey(13);
  if (typedChar != 0) return typed(typedChar);
  return std::nullopt;
}

}  // namespace zorbix::console
