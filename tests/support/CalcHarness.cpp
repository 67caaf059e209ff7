// The in-memory calculator of the tests.
#include "support/CalcHarness.h"

#include "console/screen/Cp437.h"
#include "shell/loop/KeyLoop.h"

namespace testing_support {

CalcHarness::CalcHarness(int rows, int cursorCol, int cursorRow)
    : screen(rows, cursorCol, cursorRow), console(screen, keys), calc(console) {
  startUp(calc, "");
}

CalcHarness::~CalcHarness() {
  keys.close();
  if (loop_.joinable()) loop_.join();
}

bool CalcHarness::press(std::string_view notation) {
  if (!loop_.joinable()) {
    keys.setWaiting(true);
    loop_ = std::thread([this] {
      while (handleKey(calc)) {
      }
      status_ = finish(calc);
      ended_ = true;
      keys.readerStopped();
    });
  }
  keys.add(notation);
  keys.waitIdle();
  return !ended_;
}

std::string CalcHarness::field() const {
  return screen.text(calc.state.displayRow, 9, 71);
}

std::string CalcHarness::display() const {
  std::string text = field();
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                   : text.find_first_not_of(' '));
  return text;
}

std::string CalcHarness::rowText(int row, int fromCol, int toCol) const {
  std::string out;
  for (char c : screen.text(row, fromCol, toCol)) {
    out += console::cp437ToUtf8(static_cast<std::uint8_t>(c));
  }
  return out;
}

std::string CalcHarness::panelRow(int panelRow) const {
  return rowText(calc.state.displayRow - 4 + panelRow, 1, 75);
}

}  // namespace testing_support
