// The display step and the value display routines.
#include "entry/display/Display.h"

#include <string>
#include <string_view>

#include "entry/text/EntryText.h"
#include "integer/math/IntegerText.h"
#include "time/math/TimeMath.h"

namespace zorbix::entry {
namespace {

void show(Calculator& calc, std::string text) {
  calc.state.puffer = std::move(text);
  calc.state.pufferShowsX = false;
  displayStep(calc);
}

}  // namespace

void displayStep(Calculator& calc) {
  const CalcState& s = calc.state;
  // An entry longer than the field keeps its last 63 characters in view: the text never
  // reaches left of column 9 or over the frame.
  std::string_view text = s.puffer;
  if (text.size() > static_cast<std::size_t>(kFieldWidth)) text.remove_prefix(text.size() - kFieldWidth);
  calc.console.gotoXY(kFieldFirstColumn, s.displayRow);
  calc.console.writeRight(text, kFieldWidth);
}

void showDecimal(Calculator& calc, Real v) { show(calc, decimalDisplayText(v)); }
void showBinary(Calculator& calc, std::int32_t n) { show(calc, integer::toBinText(n)); }
void showHex(Calculator& calc, std::int32_t n) { show(calc, integer::toHexText(n)); }
void showTime(Calculator& calc, Real v) { show(calc, time::timeText(v)); }

}  // namespace zorbix::entry
