// The entry editor. Every operation keeps the display line equal to `puffer`.
#include "handlers/entry/EntryLine.h"

#include "display/Display.h"
#include "handlers/shared/EntryValue.h"
#include "text/EntryText.h"

namespace zorbix::entry {
namespace {

std::size_t digitLimit(const CalcState& s) {
  if (s.hexMode) return 8;
  if (s.binMode) return 32;
  return 63;
}

void enterSeparator(Calculator& calc, char separator) {
  CalcState& s = calc.state;
  s.pufferShowsX = false;
  if (s.puffer.empty()) {
    s.puffer = {'0', separator};
  } else {
    s.puffer.push_back(separator);
  }
  displayStep(calc);
  s.sepAllowed = false;
}

}  // namespace

void enterDigit(Calculator& calc, char digit) {
  CalcState& s = calc.state;
  s.pufferShowsX = false;
  if (s.puffer == "0") {
    s.puffer = std::string(1, digit);
  } else if (s.puffer.size() < digitLimit(s)) {
    s.puffer.push_back(digit);
  }
  displayStep(calc);
}

void enterPoint(Calculator& calc) { enterSeparator(calc, '.'); }

void enterColon(Calculator& calc) { enterSeparator(calc, ':'); }

void deleteLast(Calculator& calc) {
  CalcState& s = calc.state;
  if (s.puffer.empty()) return;
  s.pufferShowsX = false;
  if (s.puffer.back() == '.' || s.puffer.back() == ':') s.sepAllowed = true;
  s.puffer.pop_back();
  // The field holds the entry right-aligned, so redrawing it equals blanking the old first
  // column; it also keeps an entry longer than the field in view.
  displayStep(calc);
}

void toggleSign(Calculator& calc) {
  CalcState& s = calc.state;
  if (!entryTyped(s)) {
    // A shown result: x itself is negated and shown, not its rounded text read back; digits
    // typed next are appended to the shown text. A value shown as "0" (zero, or too small
    // to show) changes nothing, x included: it is shown again and stays what it was.
    if (decimalDisplayText(s.x) != "0") s.x = -s.x;
    showDecimal(calc, s.x);
    s.pufferShowsX = true;
    // The text is the entry now: a separator may be typed only where it has none yet.
    s.sepAllowed = s.puffer.find_first_of(".:") == std::string::npos;
    return;
  }
  if (s.puffer == "0") return;
  if (s.puffer.front() == '-') {
    s.puffer.erase(0, 1);
  } else if (s.puffer.front() == ' ') {
    // A positive exponent-form text: the sign takes the place of its leading blank, which
    // gives the negative exponent form.
    s.puffer.front() = '-';
  } else {
    s.puffer.insert(0, 1, '-');
  }
  displayStep(calc);
  readDecimalEntry(s);
}

void clearEntry(Calculator& calc) {
  CalcState& s = calc.state;
  s.puffer.clear();
  s.pufferShowsX = false;
  enterDigit(calc, '0');
  if (s.binMode || s.hexMode) {
    s.hexa = 0;
    s.hexb = 0;
  } else {
    s.x = 0;
    s.y = 0;
  }
  s.sepAllowed = true;
}

}  // namespace zorbix::entry
