// The in-memory calculator of the tests.
#include "support/CalcHarness.h"

#include "console/screen/Cp437.h"
#include "loop/KeyLoop.h"
#include "state/PanelGeometry.h"

namespace testing_support {

using namespace zorbix;

// The screen must exist before the console that refers to it, and the console before the
// calculator. Members are built in the order the class declares them, so that order matters, not
// the one written here.
CalcHarness::CalcHarness(int rows, int cursorCol, int cursorRow)
    : screen(rows, cursorCol, cursorRow), console(screen), calc(console) {
  shell::startUp(calc, "");
}

void CalcHarness::run() {
  // Stops before step() finds no key, since the loop would take that for the end of the input.
  while (!ended_ && !keys.empty()) {
    if (!shell::step(calc, keys)) {
      ended_ = true;
      status_ = shell::finish(calc);
    }
  }
}

bool CalcHarness::press(std::string_view notation) {
  keys.add(notation);
  run();
  return !ended_;
}

void CalcHarness::endInput() {
  // Keeps finish() from running a second time.
  if (ended_) return;
  if (!shell::step(calc, keys)) {  // no keys left: the loop reads the end of the input
    ended_ = true;
    status_ = shell::finish(calc);
  }
}

std::string CalcHarness::field() const {
  return screen.text(calc.state.displayRow, kFieldFirstColumn, kFieldLastColumn);
}

std::string CalcHarness::display() const {
  std::string text = field();
  const std::size_t first = text.find_first_not_of(' ');
  // A field of blanks only gives an empty string.
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

std::string CalcHarness::rowText(int row, int fromCol, int toCol) const {
  std::string out;
  for (char c : screen.text(row, fromCol, toCol)) {
    // Line-drawing bytes are above 127 and would be negative where char is signed.
    out += console::cp437ToUtf8(static_cast<std::uint8_t>(c));
  }
  return out;
}

std::string CalcHarness::panelRow(int panelRow) const {
  // With the display on row 279, panel row 7 is screen row 279 - 4 + 7 = 282.
  return rowText(calc.state.displayRow - kDisplayPanelRow + panelRow, 1, kPanelColumns);
}

}  // namespace testing_support
