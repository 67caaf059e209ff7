// Scripted keys and the key notation of the tests.
#include "support/ScriptedKeys.h"

#include <cctype>
#include <map>
#include <stdexcept>

namespace testing_support {
namespace {

// Named keys: a plain code, or an extended key (0 and then the scan code).
struct Named {
  bool extended;
  int code;
};

// The table is built on the first call and shared by later ones. Break is listed as not extended,
// so it gives the single code -1 with no 0 before it.
const std::map<std::string, Named>& namedKeys() {
  static const std::map<std::string, Named> keys = {
      {"F1", {true, 59}},  {"F2", {true, 60}},  {"F3", {true, 61}},  {"F4", {true, 62}},
      {"F5", {true, 63}},  {"F6", {true, 64}},  {"F7", {true, 65}},  {"F8", {true, 66}},
      {"F9", {true, 67}},  {"F10", {true, 68}}, {"F11", {true, 133}}, {"F12", {true, 134}},
      {"Del", {true, 83}}, {"Ins", {true, 82}}, {"Home", {true, 71}}, {"End", {true, 79}},
      {"PgUp", {true, 73}}, {"PgDn", {true, 81}}, {"Up", {true, 72}}, {"Down", {true, 80}},
      {"Left", {true, 75}}, {"Right", {true, 77}}, {"Alt-F4", {true, 107}},
      {"Enter", {false, 13}}, {"Esc", {false, 27}}, {"BS", {false, 8}}, {"Space", {false, 32}},
      {"Tab", {false, 9}}, {"C-c", {false, 3}}, {"C-q", {false, 17}}, {"Break", {false, kBreakCode}},
  };
  return keys;
}

// Scan codes run on without gaps along each letter row, so a letter's code is its row's first plus
// its position: D is at position 2 in the second row, 30 + 2 = 32. Capitals count as small
// letters; other characters throw.
int altLetterScan(char letter) {
  static const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int firsts[] = {16, 30, 44};
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (int r = 0; r < 3; ++r) {
    auto pos = rows[r].find(lower);
    if (pos != std::string::npos) return firsts[r] + static_cast<int>(pos);
  }
  throw std::invalid_argument(std::string("no Alt key for ") + letter);
}

}  // namespace

// "12 <F6>" becomes 49, 50, 0, 64: two plain keys and one extended key of two codes.
std::vector<int> keyCodes(std::string_view notation) {
  std::vector<int> codes;
  std::size_t i = 0;
  while (i < notation.size()) {
    while (i < notation.size() && notation[i] == ' ') ++i;
    std::size_t end = notation.find(' ', i);
    if (end == std::string_view::npos) end = notation.size();
    std::string_view word = notation.substr(i, end - i);
    i = end;
    // Blanks at the end of the notation leave an empty word.
    if (word.empty()) continue;
    // At least one character must stand between the brackets, so "<>" is typed as two keys.
    if (word.size() > 2 && word.front() == '<' && word.back() == '>') {
      std::string name(word.substr(1, word.size() - 2));
      // Exactly five characters means one after "Alt-"; the longer Alt-F4 goes on to the table.
      if (name.size() == 5 && name.rfind("Alt-", 0) == 0) {
        codes.push_back(0);
        codes.push_back(altLetterScan(name[4]));
        continue;
      }
      auto found = namedKeys().find(name);
      if (found == namedKeys().end()) throw std::invalid_argument("unknown key <" + name + ">");
      if (found->second.extended) codes.push_back(0);
      codes.push_back(found->second.code);
      continue;
    }
    // Without the cast a byte of 255 would be -1 where char is signed, and so be taken for
    // kBreakCode.
    for (char c : word) codes.push_back(static_cast<unsigned char>(c));
  }
  return codes;
}

void ScriptedKeys::add(std::string_view notation) { addCodes(keyCodes(notation)); }

void ScriptedKeys::addCodes(const std::vector<int>& codes) {
  codes_.insert(codes_.end(), codes.begin(), codes.end());
}

// The answer is true even when the script is used up: the key is then Closed, again on each
// further call, and a caller never has to wait.
bool ScriptedKeys::poll(zorbix::console::Key& key) {
  using Kind = zorbix::console::Key::Kind;
  auto next = [this] {
    // This differs from kBreakCode, so that the end of the script is not read as Break.
    if (codes_.empty()) return -2;  // closed
    const int code = codes_.front();
    codes_.pop_front();
    return code;
  };
  int code = next();
  const bool extended = code == 0;
  // A 0 with nothing after it gets -2 here and becomes a closed key.
  if (extended) code = next();
  // Break is tested before the range, since -1 would otherwise count as closed.
  if (code == kBreakCode) {
    key = {Kind::Break, 0};
  } else if (code < 0 || code > 255) {
    key = {Kind::Closed, 0};
  } else {
    key = {extended ? Kind::Extended : Kind::Char, static_cast<std::uint8_t>(code)};
  }
  return true;
}

}  // namespace testing_support
