// The start-up queries and their answers (the exchange itself, POSIX: QueryExchange.cpp).
#include "console/terminal/TerminalQueries.h"

#include "console/terminal/Escapes.h"

namespace zorbix::console {
namespace {

// Turns the raw bytes of the start-up exchange into terminal facts, and those into key modes.
// takeAnswers walks the input and tries answerAt at each Esc; what is recognised goes into a
// scratch result, the rest into type-ahead. The cursor answer ends the scan and hands both over.
// keyModesFor then builds the strings that turn the modes on and off.
constexpr std::size_t kMaxVersion = 128;

bool parseNumber(std::string_view bytes, std::size_t& at, int& value) {
  const std::size_t start = at;
  value = 0;
  // Five digits at most keep the value within 99999, clear of overflow. A sixth digit stays
  // unread, so an over-long row or column fails the test for ';' or 'R' that follows.
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 5) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
  }
  return at > start;
}

// The answer starting at bytes[at] (an Esc): its length with `answers` updated, or 0 when
// it is none of the answers (or not complete).
std::size_t answerAt(std::string_view bytes, std::size_t at, TerminalAnswers& answers) {
  const std::string_view s = bytes.substr(at);
  if (s.starts_with(esc::kVersionAnswer)) {  // XTVERSION: ESC P > | name ESC \ (or BEL)
    const std::size_t name = esc::kVersionAnswer.size();
    // The limit keeps an unterminated name from claiming the input without end: past it the Esc
    // counts as an ordinary byte.
    for (std::size_t i = name; i < s.size() && i < name + kMaxVersion; ++i) {
      if (s[i] == '\a' || s.substr(i).starts_with(esc::kStringTerminator)) {
        answers.version = std::string(s.substr(name, i - name));
        return s[i] == '\a' ? i + 1 : i + esc::kStringTerminator.size();
      }
    }
    return 0;
  }
  if (!s.starts_with(esc::kCsi)) return 0;
  std::size_t i = 2;
  int first = 0;
  if (s.size() > 2 && (s[2] == '>' || s[2] == '?')) {
    // ESC [ > kind ; version ; ... c, and ESC [ ? flags u
    const char marker = s[2];
    i = 3;
    const bool numbered = parseNumber(s, i, first);
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= s.size()) return 0;
    if (marker == '>' && s[i] == 'c') {
      // "ESC [ > 8 5 ; 9 5 ; 0 c" gives 85. An answer without a number gives 0, which stays
      // distinct from -1, no answer at all.
      answers.deviceKind = numbered ? first : 0;
      return i + 1;
    }
    if (marker == '?' && s[i] == 'u' && numbered) {
      answers.enhancedKeyboard = true;
      return i + 1;
    }
    return 0;
  }
  int second = 0;  // ESC [ row ; col R
  if (!parseNumber(s, i, first) || i >= s.size() || s[i] != ';') return 0;
  ++i;
  if (!parseNumber(s, i, second) || i >= s.size() || s[i] != 'R') return 0;
  if (first < 1 || second < 1) return 0;
  answers.cursor = true;
  answers.row = first;
  answers.col = second;
  return i + 1;
}

constexpr int kRxvtUnicodeKind = 85;  // "U", the first number of its device attributes

}  // namespace

std::string_view startQueries() {
  // Static, since the returned view points into this string and must outlive the call.
  static const std::string queries = std::string(esc::kQueryVersion) + std::string(esc::kQueryDeviceKind) +
                                     std::string(esc::kQueryKeyboardFlags) + std::string(esc::kQueryCursor);
  return queries;
}

bool takeAnswers(std::string_view bytes, TerminalAnswers& answers, std::string& rest) {
  // Collected apart from the caller's values, so a false return leaves both untouched and the same
  // bytes can be passed again with more added.
  TerminalAnswers found;
  std::string others;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = bytes[at] == '\x1b' ? answerAt(bytes, at, found) : 0;
    if (length == 0) {
      // Only this one byte is given up, so an answer right after a stray Esc is still found.
      others.push_back(bytes[at]);
      ++at;
      continue;
    }
    at += length;
    if (found.cursor) {
      others.append(bytes.substr(at));  // what follows the last answer is type-ahead
      answers = found;
      // For "x ESC [ 5 ; 1 0 R y" the row is 5, the column 10, and rest gains "xy".
      rest += others;
      return true;
    }
  }
  return false;
}

KeyModes keyModesFor(const TerminalAnswers& answers, std::string_view term) {
  KeyModes modes;
  if (answers.enhancedKeyboard) {
    modes.on = esc::kPushKeyboardFlags;
    modes.off = esc::kPopKeyboardFlags;
    modes.traits.enhanced = true;
    modes.traits.altUnambiguous = true;
  } else if (answers.version.starts_with("XTerm(")) {
    modes.on = esc::kModifyOtherKeys2;
    modes.off = esc::kModifyOtherKeysReset;
    modes.traits.altUnambiguous = true;
  } else if (answers.version.starts_with("mlterm(") ||
             (answers.version.empty() && answers.deviceKind == 24)) {
    modes.on = esc::kModifyOtherKeys1;
    modes.off = esc::kModifyOtherKeysReset;
    modes.traits.altUnambiguous = true;
  }
  if (term == "st" || term.starts_with("st-")) {
    modes.on += esc::kKeypadTransmitOn;
    // Put in front, so the modes are undone in the reverse of the order they were turned on.
    modes.off = std::string(esc::kKeypadTransmitOff) + modes.off;
    modes.traits.csiPIsDelete = true;
  }
  if (answers.version.empty() && answers.deviceKind == kRxvtUnicodeKind) {
    modes.on += esc::kHideCursor;
    modes.off = std::string(esc::kShowCursor) + modes.off;
    modes.drawsCursor = true;
  }
  return modes;
}

}  // namespace zorbix::console
