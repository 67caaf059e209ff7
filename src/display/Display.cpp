// The display step and the value display routines.
#include "display/Display.h"

#include <string>
#include <string_view>

#include "text/EntryText.h"
#include "math/integer/IntegerText.h"
#include "math/time/TimeMath.h"

namespace zorbix::entry {
namespace {

constexpr char kCutMark = static_cast<char>(174);  // "«" in code page 437

void show(Calculator& calc, std::string text) {
  calc.state.puffer = std::move(text);
  calc.state.pufferShowsX = false;
  displayStep(calc);
}

}  // namespace

void displayStep(Calculator& calc) {
  const CalcState& s = calc.state;
  // An entry longer than the field keeps its end in view, where it is typed, and shows the
  // cut: its sign (if any), the mark "«", then as many of its last characters as fit. The
  // text never reaches left of column 9 or over the frame.
  std::string text = s.puffer;
  if (text.size() > static_cast<std::size_t>(kFieldWidth)) {
    const std::string sign = text.front() == '-' ? "-" : "";
    const std::size_t kept = kFieldWidth - sign.size() - 1;
    text = sign + kCutMark + text.substr(text.size() - kept);
  }
  calc.console.gotoXY(kFieldFirstColumn, s.displayRow);
  calc.console.writeRight(text, kFieldWidth);
}

void showDecimal(Calculator& calc, Real v) { show(calc, decimalDisplayText(v)); }
void showBinary(Calculator& calc, std::int32_t n) { show(calc, integer::toBinText(n)); }
void showHex(Calculator& calc, std::int32_t n) { show(calc, integer::toHexText(n)); }
void showTime(Calculator& calc, Real v) { show(calc, time::timeText(v)); }

}  // namespace zorbix::entry
