// A calculator on an in-memory screen with scripted keys, started as the program starts,
// and driven synchronously: press keys, then look at the screen.
#pragma once

#include <string>
#include <string_view>

#include "console/screen/Console.h"
#include "state/Calculator.h"
#include "support/ScriptedKeys.h"

namespace testing_support {

class CalcHarness {
 public:
  // A screen of `rows` rows with the cursor at the given place; startUp runs at once.
  explicit CalcHarness(int rows = 25, int cursorCol = 1, int cursorRow = 1);

  // Plays the keys (see keyCodes) through the key loop, one key after the other, until
  // they are used up or the program ended; the calculator may then await one more key (an
  // error message, the memory command). False once the program ended.
  bool press(std::string_view notation);
  // The input ends, as a pipe's end or a closed terminal: the key loop reads no more keys.
  void endInput();
  bool ended() const { return ended_; }
  int exitStatus() const { return status_; }

  zorbix::CalcState& state() { return calc.state; }

  // The display field, columns 9 to 71, with its leading blanks removed.
  std::string display() const;
  // The whole field, 63 cells, as code page 437 bytes.
  std::string field() const;
  // A screen row as UTF-8, columns from..to.
  std::string rowText(int row, int fromCol = 1, int toCol = 80) const;
  // A panel row (1 to 23) as UTF-8, its 75 columns.
  std::string panelRow(int panelRow) const;
  int colourAt(int col, int row) const { return screen.cell(col, row).colour; }
  int displayRow() const { return calc.state.displayRow; }

  zorbix::console::ScreenModel screen;
  ScriptedKeys keys;
  zorbix::console::Console console;
  zorbix::Calculator calc;

 private:
  void run();

  bool ended_ = false;
  int status_ = 0;
};

}  // namespace testing_support
