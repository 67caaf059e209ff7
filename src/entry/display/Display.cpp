// The display step and the value display routines.
#include "entry/display/Display.h"

#include "entry/text/NumberText.h"
#include "integer/text/IntegerText.h"

void displayStep(Calculator& calc) {
  console::Console& con = calc.console;
  const CalcState& s = calc.state;
  con.gotoXY(kFieldFirstColumn, s.displayRow);
  con.write(std::string(kFieldWidth, ' '));
  // An entry longer than the field keeps its last 63 characters in view: the text never
  // reaches left of column 9 or over the frame.
  std::string_view text = s.puffer;
  if (text.size() > static_cast<std::size_t>(kFieldWidth)) text.remove_prefix(text.size() - kFieldWidth);
  con.gotoXY(con.whereX() - static_cast<int>(text.size()), s.displayRow);
  con.write(text);
}

std::string decimalDisplayText(Real v) {
  std::string text = formatReal(v, 0, 20);
  const bool exponentForm = text.find('E') != std::string::npos;
  if (!exponentForm && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    while (text.back() == '.') text.pop_back();
  }
  return text;
}

void showDecimal(Calculator& calc, Real v) {
  calc.state.puffer = decimalDisplayText(v);
  displayStep(calc);
}

void showBinary(Calculator& calc, std::int32_t n) {
  calc.state.puffer = toBinText(n);
  displayStep(calc);
}

void showHex(Calculator& calc, std::int32_t n) {
  calc.state.puffer = toHexText(n);
  displayStep(calc);
}
