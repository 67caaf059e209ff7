// Browser key events to PC key codes: the events as Chromium and Firefox give them for
// these keys, in one table.
#include "console/cells/WebKeyMap.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

// Gives one key event at a time to mapBrowserKey and compares the answer with the PC key expected
// for it. The small builders below spell the expected keys, the table pairs them with events, and
// the single test at the end walks the table. An empty optional means that the event gives the
// program no key, which is a different answer from a key whose code is 0.
constexpr std::optional<Key> none{};
// The code is the character's number on the PC, not its Unicode value: a-umlaut is U+00E4 (228)
// but is expected as 132. The cast is needed because braces refuse to narrow an int.
constexpr std::optional<Key> ch(int code) { return Key{Key::Kind::Char, static_cast<std::uint8_t>(code)}; }
// A kind of its own keeps these codes apart from characters: ext(45) is Alt+X, while ch(45) would
// be a minus sign. Modifiers change the code itself, so F4 is 62 alone, 87 with Shift, 97 with
// Ctrl and 107 with Alt.
constexpr std::optional<Key> ext(int scan) { return Key{Key::Kind::Extended, static_cast<std::uint8_t>(scan)}; }
// Differs by its kind from the ch(3) of Ctrl+C.
constexpr std::optional<Key> brk() { return Key{Key::Kind::Break, 0}; }

struct Case {
  const char* what;
  // Filled by position: to set a later flag, the ones before it must be written out, so Alt alone
  // is false, false, true.
  BrowserKey event;  // key, code, shift, ctrl, alt, meta
  std::optional<Key> expected;
};

// With Ctrl or Alt alone, the physical key decides for letters: "a" on KeyQ with Ctrl gives 17, Q
// being the 17th letter. Alt+Q without a code falls back on the key's text and gives 16. Ctrl and
// Alt together count as AltGr, so the typed character wins: a backslash then is ch('\\'), where
// Ctrl alone makes it a Break.
const Case kCases[] = {
    // Function and editing keys, by their names.
    {"F2", {"F2", "F2"}, ext(60)},
    {"F4", {"F4", "F4"}, ext(62)},
    {"F10", {"F10", "F10"}, ext(68)},
    {"F11", {"F11", "F11"}, ext(133)},
    {"F12", {"F12", "F12"}, ext(134)},
    {"F13 has no code", {"F13", "F13"}, none},
    {"Shift+F4", {"F4", "F4", true}, ext(87)},
    {"Ctrl+F4", {"F4", "F4", false, true}, ext(97)},
    {"Alt+F4", {"F4", "F4", false, false, true}, ext(107)},
    {"Ctrl+Shift+F4 has no code", {"F4", "F4", true, true}, none},
    {"Delete", {"Delete", "Delete"}, ext(83)},
    {"Delete on the keypad, Num Lock off", {"Delete", "NumpadDecimal"}, ext(83)},
    {"ArrowUp", {"ArrowUp", "ArrowUp"}, ext(72)},
    {"Ctrl+ArrowLeft", {"ArrowLeft", "ArrowLeft", false, true}, ext(115)},
    {"Alt+End", {"End", "End", false, false, true}, ext(159)},
    {"PageDown", {"PageDown", "PageDown"}, ext(81)},
    {"Insert", {"Insert", "Insert"}, ext(82)},
    {"Shift+Tab", {"Tab", "Tab", true}, ext(15)},
    // Control characters.
    {"Escape", {"Escape", "Escape"}, ch(27)},
    {"Backspace", {"Backspace", "Backspace"}, ch(8)},
    {"Enter", {"Enter", "Enter"}, ch(13)},
    {"Enter on the keypad", {"Enter", "NumpadEnter"}, ch(13)},
    {"Tab", {"Tab", "Tab"}, ch(9)},
    {"Ctrl+C", {"c", "KeyC", false, true}, ch(3)},
    {"Ctrl+Q", {"q", "KeyQ", false, true}, ch(17)},
    {"Ctrl+Shift+C", {"C", "KeyC", true, true}, ch(3)},
    {"Ctrl+Q on a layout whose key gives another letter", {"a", "KeyQ", false, true}, ch(17)},
    {"Ctrl+2 has no character", {"2", "Digit2", false, true}, none},
    // Ctrl+Break, and Ctrl+\ for it.
    {"Ctrl+Break (Chromium)", {"Cancel", "Pause", false, true}, brk()},
    {"Ctrl+Pause", {"Pause", "Pause", false, true}, brk()},
    {"Pause alone is no key", {"Pause", "Pause"}, none},
    {"Ctrl+backslash", {"\\", "Backslash", false, true}, brk()},
    {"Ctrl+backslash, on the key of another layout", {"#", "Backslash", false, true}, brk()},
    // Alt with letters and digits, by the physical key.
    {"Alt+X", {"x", "KeyX", false, false, true}, ext(45)},
    {"Alt+Shift+X", {"X", "KeyX", true, false, true}, ext(45)},
    {"Option+X on a Mac gives its own character", {"\u2248", "KeyX", false, false, true}, ext(45)},
    {"Alt+1", {"1", "Digit1", false, false, true}, ext(120)},
    {"Alt+0", {"0", "Digit0", false, false, true}, ext(129)},
    {"Alt with a letter and no code", {"q", "", false, false, true}, ext(16)},
    {"Alt+Escape has no code", {"Escape", "Escape", false, false, true}, none},
    {"Alt+comma has no code", {",", "Comma", false, false, true}, none},
    // Typed characters.
    {"a", {"a", "KeyA"}, ch('a')},
    {"A", {"A", "KeyA", true}, ch('A')},
    {"space", {" ", "Space"}, ch(' ')},
    {"hash", {"#", "Backslash"}, ch('#')},
    {"5 on the keypad", {"5", "Numpad5"}, ch('5')},
    {"a-umlaut", {"\u00e4", "Quote"}, ch(132)},
    {"u-umlaut", {"\u00fc", "BracketLeft"}, ch(129)},
    {"AltGr+backslash (Ctrl and Alt)", {"\\", "Minus", false, true, true}, ch('\\')},
    {"AltGr+Q gives @", {"@", "KeyQ", false, true, true}, ch('@')},
    {"Ctrl+Alt+Delete", {"Delete", "Delete", false, true, true}, none},
    {"the euro sign has no code", {"\u20ac", "KeyE", false, true, true}, none},
    {"an emoji has no code", {"\U0001F600", ""}, none},
    // Nothing to read.
    {"Shift", {"Shift", "ShiftLeft", true}, none},
    {"Control", {"Control", "ControlLeft", false, true}, none},
    {"Alt", {"Alt", "AltLeft", false, false, true}, none},
    {"CapsLock", {"CapsLock", "CapsLock"}, none},
    {"a dead key", {"Dead", "Equal"}, none},
    {"Unidentified", {"Unidentified", ""}, none},
    {"Meta+C stays the system's", {"c", "KeyC", false, false, false, true}, none},
    {"Meta+F2 too", {"F2", "F2", false, false, false, true}, none},
};

TEST(WebKeyMap, EventsGiveThePcKeys) {
  for (const Case& c : kCases) {
    // EXPECT rather than ASSERT, so one run reports all the rows that fail, each by its name.
    EXPECT_EQ(mapBrowserKey(c.event), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zorbix::console
