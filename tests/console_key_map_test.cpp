// Windows console key records to PC key codes: records as wine gives them in a terminal
// (recorded there) and as a Windows console gives them, in one table; and the input records
// as the console back end takes them, a resized window's among the keys.
#include "console/cells/ConsoleKeyMap.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

using namespace keystate;

// Expected where a record yields no key at all. An empty optional equals only another empty one,
// so a mapping that returned a key with code 0 would not pass for it.
constexpr std::optional<Key> none{};
// A character key carries a code of the PC's character set, not the UTF-16 unit of the record:
// U+00E4 becomes 132, while the euro sign has no such code and gives none. Control characters are
// of this kind too, such as 3 for Ctrl+C. The code is cut to 8 bits, so it has to lie within 0 to
// 255.
constexpr std::optional<Key> ch(int code) { return Key{Key::Kind::Char, static_cast<std::uint8_t>(code)}; }
// An extended key carries a PC key code that depends on the modifiers and need not be the record's
// scan code: F4 with scan code 62 gives 62 alone, 87 with Shift, 97 with Ctrl and 107 with Alt,
// and F11 with scan code 87 gives 133. The kind has to be compared as well, because the numbers
// overlap: 83 is Del here but the letter S as a character.
constexpr std::optional<Key> ext(int scan) { return Key{Key::Kind::Extended, static_cast<std::uint8_t>(scan)}; }

// The rows are filled by position, so the order of these fields and of those in KeyRecord matters
// to the whole table. A new row needs a distinct text in what, the only thing that tells a failing
// row from the others.
struct Case {
  const char* what;
  KeyRecord record;
  std::optional<Key> expected;
};

// {down, repeat, virtual key, scan code, unit, control-key state}
const Case kCases[] = {
    // Function and editing keys, by their virtual key.
    {"F2", {true, 1, 0x71, 60, 0, 0}, ext(60)},
    {"F4", {true, 1, 0x73, 62, 0, 0}, ext(62)},
    {"F7", {true, 1, 0x76, 65, 0, 0}, ext(65)},
    {"F10", {true, 1, 0x79, 68, 0, 0}, ext(68)},
    {"F11", {true, 1, 0x7A, 87, 0, 0}, ext(133)},
    {"F12", {true, 1, 0x7B, 88, 0, 0}, ext(134)},
    {"Shift+F4", {true, 1, 0x73, 62, 0, kShift}, ext(87)},
    {"Ctrl+F4", {true, 1, 0x73, 62, 0, kLeftCtrl}, ext(97)},
    {"Alt+F4", {true, 1, 0x73, 62, 0, kLeftAlt}, ext(107)},
    {"right Alt+F4", {true, 1, 0x73, 62, 0, kRightAlt}, ext(107)},
    {"Ctrl+Shift+F4 has no code", {true, 1, 0x73, 62, 0, kLeftCtrl | kShift}, none},
    {"Del (wine: no enhanced flag)", {true, 1, 0x2E, 83, 0, 0}, ext(83)},
    {"Del, the grey key", {true, 1, 0x2E, 83, 0, kEnhanced}, ext(83)},
    {"Up", {true, 1, 0x26, 72, 0, kEnhanced}, ext(72)},
    {"Shift+Up keeps its code", {true, 1, 0x26, 72, 0, kShift | kEnhanced}, ext(72)},
    {"Ctrl+Left", {true, 1, 0x25, 75, 0, kLeftCtrl | kEnhanced}, ext(115)},
    {"Alt+End, the grey key", {true, 1, 0x23, 79, 0, kLeftAlt | kEnhanced}, ext(159)},
    {"Shift+Tab", {true, 1, 0x09, 15, 9, kShift}, ext(15)},
    // Control characters.
    {"Backspace", {true, 1, 0x08, 14, 8, 0}, ch(8)},
    {"Enter", {true, 1, 0x0D, 28, 13, 0}, ch(13)},
    {"Esc as wine gives it, without a character", {true, 1, 0x1B, 1, 0, 0}, ch(27)},
    {"Esc as Windows gives it", {true, 1, 0x1B, 1, 27, 0}, ch(27)},
    {"Tab", {true, 1, 0x09, 15, 9, 0}, ch(9)},
    {"Ctrl+C", {true, 1, 0x43, 46, 3, kLeftCtrl}, ch(3)},
    {"Ctrl+Q", {true, 1, 0x51, 16, 17, kLeftCtrl}, ch(17)},
    {"Ctrl+H", {true, 1, 0x48, 35, 8, kLeftCtrl}, ch(8)},
    {"Ctrl+Enter is a line feed", {true, 1, 0x0D, 28, 10, kRightCtrl}, ch(10)},
    {"Ctrl+2 has no character", {true, 1, 0x32, 3, 0, kLeftCtrl}, none},
    // Alt with letters and digits.
    {"Alt+X", {true, 1, 0x58, 45, 'x', kLeftAlt}, ext(45)},
    {"Alt+Shift+X", {true, 1, 0x58, 45, 'X', kLeftAlt | kShift}, ext(45)},
    {"Alt+1", {true, 1, 0x31, 2, '1', kLeftAlt}, ext(120)},
    {"Alt+0", {true, 1, 0x30, 11, '0', kLeftAlt}, ext(129)},
    {"Alt with a letter and no virtual key", {true, 1, 0, 0, 'q', kLeftAlt}, ext(16)},
    {"Alt+Esc has no code", {true, 1, 0x1B, 1, 27, kLeftAlt}, none},
    {"Alt+comma has no code", {true, 1, 0xBC, 51, ',', kLeftAlt}, none},
    // Typed characters.
    {"a", {true, 1, 0x41, 30, 'a', 0}, ch('a')},
    {"A", {true, 1, 0x41, 30, 'A', kShift}, ch('A')},
    {"backslash", {true, 1, 0xDC, 43, '\\', 0}, ch('\\')},
    {"5 on the keypad", {true, 1, 0x65, 76, '5', 0}, ch('5')},
    {"a-umlaut, without a virtual key (wine)", {true, 1, 0, 0, u'\u00e4', 0}, ch(132)},
    {"AltGr+backslash (right Alt with left Ctrl)", {true, 1, 0xDB, 12, '\\', kRightAlt | kLeftCtrl}, ch('\\')},
    {"Ctrl+Alt+Del", {true, 1, 0x2E, 83, 0, kLeftAlt | kLeftCtrl | kEnhanced}, none},
    {"the euro sign has no code", {true, 1, 0x45, 18, u'\u20ac', kRightAlt | kLeftCtrl}, none},
    {"a smiley stands for a control code, no key", {true, 1, 0, 0, u'\u263a', 0}, none},
    {"half of a surrogate pair", {true, 1, 0, 0, u'\xd83d', 0}, none},
    // Alt with the keypad's digits composes a character, given with the release of Alt.
    {"Alt with keypad 2", {true, 1, 0x62, 80, 0, kLeftAlt}, none},
    {"Alt with keypad 2, Num Lock off", {true, 1, 0x28, 80, 0, kLeftAlt}, none},
    {"Alt released after Alt+0228", {false, 1, 0x12, 56, u'\u00e4', 0}, ch(132)},
    {"Alt released alone", {false, 1, 0x12, 56, 0, 0}, none},
    // Nothing to read.
    {"a released", {false, 1, 0x41, 30, 'a', 0}, none},
    {"Shift", {true, 1, 0x10, 42, 0, kShift}, none},
    {"Ctrl", {true, 1, 0x11, 29, 0, kLeftCtrl}, none},
    {"Alt", {true, 1, 0x12, 56, 0, kLeftAlt}, none},
    {"Caps Lock", {true, 1, 0x14, 58, 0, 0}, none},
    {"Ctrl+Break: the control handler's", {true, 1, 0x03, 70, 3, kLeftCtrl | kEnhanced}, none},
    {"a key wine does not know", {true, 1, 0, 0, 0, 0}, none},
};

// Several rows differ in one detail that decides the result. Ctrl+C and Ctrl+Break both bring the
// unit 3, but only the virtual key 0x43 gives a character. Right Alt with left Ctrl types a
// backslash, while left Alt with left Ctrl and Del gives nothing. Alt+0228 is read from a single
// record: the keypad digits give no key, and the release of Alt brings the finished character, the
// one kind of release in the table that yields a key.
TEST(ConsoleKeyMap, RecordsGiveThePcKeys) {
  for (const Case& c : kCases) {
    // EXPECT lets the loop run on after a mismatch, so one run lists all the rows that fail.
    EXPECT_EQ(mapKeyRecord(c.record), c.expected) << c.what;
  }
}

// Every key taken from kept, in order.
std::deque<Key> takeAll(KeptKeys& kept) {
  std::deque<Key> keys;
  for (Key key; kept.take(key);) keys.push_back(key);
  return keys;
}

// wine never sends a buffer-size record (its console does not follow the terminal's size),
// so that the console back end's part of a resize is shown here: the record gives no key,
// calls the resize where it stands, and the keys around it are taken as ever.
TEST(ConsoleKeyMap, ABufferSizeRecordCallsTheResizeAndTheKeysGoOn) {
  auto key = [](KeyRecord record) { return InputRecord{InputRecord::Kind::Key, record}; };
  const InputRecord resize{InputRecord::Kind::BufferSize, {}};
  const std::vector<InputRecord> records = {
      key({true, 1, 0x37, 8, '7', 0}),
      resize,
      key({false, 1, 0x37, 8, '7', 0}),
      {InputRecord::Kind::Other, {}},  // a focus or mouse record
      key({true, 3, 0x38, 9, '8', 0}),
      resize,
      key({true, 1, 0x71, 60, 0, 0}),  // F2
      key({true, 1, 0x43, 46, 3, kLeftCtrl}),  // Ctrl+C
  };
  KeptKeys keys(100);
  std::vector<std::size_t> keptAtResize;
  takeRecords(records, keys, [&] { keptAtResize.push_back(keys.size()); });
  EXPECT_EQ(takeAll(keys), (std::deque<Key>{*ch('7'), *ch('8'), *ch('8'), *ch('8'), *ext(60), *ch(3)}));
  EXPECT_EQ(keptAtResize, (std::vector<std::size_t>{1, 4}));

  // At the limit no key is kept but Ctrl+C, which ends the program; a resize still counts.
  KeptKeys few(2);
  keptAtResize.clear();
  takeRecords(records, few, [&] { keptAtResize.push_back(few.size()); });
  EXPECT_EQ(takeAll(few), (std::deque<Key>{*ch('7'), *ch('8'), *ch(3)}));
  EXPECT_EQ(keptAtResize, (std::vector<std::size_t>{1, 2}));
}

}  // namespace
}  // namespace zorbix::console
