// The panel's labels as keys. A label is a word in the panel's cells: "sin<S>" and
// "Bin<F4>" name their key in angle brackets, "LSH(<)" in round ones, and a cell of the
// keypad ("7", "MX", "+#-") by the word alone.
#include "display/PanelKeys.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "console/screen/Cp437.h"
#include "console/screen/PcKeys.h"
#include "display/Panel.h"
#include "state/PanelGeometry.h"

namespace zorbix::shell {
namespace {

using console::Key;

constexpr Key charKey(char c) { return Key{Key::Kind::Char, static_cast<std::uint8_t>(c)}; }
constexpr Key extendedKey(std::uint8_t scan) { return Key{Key::Kind::Extended, scan}; }

// Code page 437's box characters, which bound the panel's cells; a selection marker stands
// beside a label, not in it.
bool isBox(unsigned char ch) { return ch >= 0xB3 && ch <= 0xDA; }
bool isBlank(unsigned char ch) { return ch == ' ' || ch == 0 || ch == kMarker; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A key named in brackets: a function key, a key by its German name, or one character.
bool namedKey(std::string_view name, PanelKey& out) {
  static const std::string kBackspace = console::utf8ToCp437("Rücktaste");
  out.count = 1;
  if (name.size() == 1) {
    out.keys[0] = charKey(small(name[0]));
    out.letter = isLetter(name[0]);
    return true;
  }
  if (name == "ENTF") {
    out.keys[0] = extendedKey(console::pc::scanCode(console::pc::Key::Del, 0));
  } else if (name == "Alt+X") {
    out.keys[0] = extendedKey(console::pc::altLetter('x'));
  } else if (name == kBackspace) {
    out.keys[0] = charKey('\b');
  } else if (name == "ESC") {
    out.keys[0] = charKey('\x1b');
  } else if (name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    const int n = name.size() == 2 ? name[1] - '0' : (name[1] - '0') * 10 + (name[2] - '0');
    if (n > 12) return false;
    const auto key = static_cast<console::pc::Key>(static_cast<int>(console::pc::Key::F1) + n - 1);
    out.keys[0] = extendedKey(console::pc::scanCode(key, 0));
  } else {
    return false;
  }
  return true;
}

// A keypad cell: its word is the key, or the key with the memory key before it.
bool keypadKey(std::string_view word, PanelKey& out) {
  constexpr std::array<std::pair<std::string_view, char>, 3> kNamed = {{
      {"n!", '!'}, {"pi", 'p'}, {"+#-", '#'},
  }};
  out.count = 1;
  for (const auto& [name, c] : kNamed) {
    if (word == name) {
      out.keys[0] = charKey(c);
      return true;
    }
  }
  if (word.size() == 2 && word[0] == 'M' && std::string_view("XRC+").find(word[1]) != std::string_view::npos) {
    out.keys = {charKey('m'), charKey(small(word[1]))};
    out.count = 2;
    return true;
  }
  if (word.size() != 1) return false;
  const char c = word[0];
  if ((c >= '0' && c <= '9') || std::string_view(",/*-+=%").find(c) != std::string_view::npos) {
    out.keys[0] = charKey(c);
    return true;
  }
  if (c >= 'A' && c <= 'F') {
    out.keys[0] = charKey(small(c));
    out.letter = true;
    return true;
  }
  return false;  // the M indicator, say: no key
}

// The key a word of the panel names, if any.
bool keyOfWord(std::string_view word, PanelKey& out) {
  if (word.size() >= 3 && word.back() == ')' && word[word.size() - 3] == '(') {
    return namedKey(word.substr(word.size() - 2, 1), out);
  }
  const std::size_t open = word.find('<');
  if (open != std::string_view::npos && word.size() - open >= 3 && word.back() == '>') {
    return namedKey(word.substr(open + 1, word.size() - open - 2), out);
  }
  return keypadKey(word, out);
}

}  // namespace

std::vector<PanelKey> panelKeys(const Calculator& calc) {
  const console::ScreenModel& screen = calc.console.screen();
  std::vector<PanelKey> keys;
  const int displayRow = calc.state.displayRow;
  if (displayRow == 0) return keys;  // no panel drawn
  const int top = displayRow - (kDisplayPanelRow - 1);
  for (int row = std::max(top, 1); row < top + kPanelRows && row <= screen.rows(); ++row) {
    if (row == displayRow) continue;  // the display's digits are no keys
    const std::string text = screen.text(row);
    const auto at = [&](int col) { return static_cast<unsigned char>(text[static_cast<std::size_t>(col - 1)]); };
    for (int col = 1; col <= screen.columns();) {
      if (isBlank(at(col)) || isBox(at(col))) {
        ++col;
        continue;
      }
      int last = col;
      while (last < screen.columns() && !isBlank(at(last + 1)) && !isBox(at(last + 1))) ++last;
      PanelKey key;
      const std::string_view word(text.data() + col - 1, static_cast<std::size_t>(last - col + 1));
      if (keyOfWord(word, key)) {
        key.row = row;
        key.label = console::cp437ToUtf8(word);
        // Inside a box cell the blanks beside the label are part of it.
        int from = col;
        int to = last;
        while (from > 1 && isBlank(at(from - 1))) --from;
        while (to < screen.columns() && isBlank(at(to + 1))) ++to;
        const bool boxed = from > 1 && isBox(at(from - 1)) && to < screen.columns() && isBox(at(to + 1));
        key.firstCol = boxed ? from : col;
        key.lastCol = boxed ? to : last;
        keys.push_back(key);
      }
      col = last + 1;
    }
  }
  return keys;
}

}  // namespace zorbix::shell
