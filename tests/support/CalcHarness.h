// A calculator on an in-memory screen with scripted keys, started as the program starts.
#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "console/screen/Console.h"
#include "shell/state/Calculator.h"
#include "support/ScriptedKeys.h"

namespace testing_support {

// The key loop runs on a thread of its own from the first press() on, so a test can stop
// in the middle of a handler (an error message waiting for its key, a memory command
// waiting for its second key) and look at the screen. Before the first press() the test
// may call the program's routines directly; afterwards it only looks and presses.
class CalcHarness {
 public:
  // A screen of `rows` rows with the cursor at the given place; startUp runs at once.
  explicit CalcHarness(int rows = 25, int cursorCol = 1, int cursorRow = 1);
  ~CalcHarness();
  CalcHarness(const CalcHarness&) = delete;
  CalcHarness& operator=(const CalcHarness&) = delete;

  // Plays the keys (see keyCodes) and returns once the calculator waits for a key with
  // none left, or has ended. False once the program ended.
  bool press(std::string_view notation);
  bool ended() const { return ended_; }
  int exitStatus() const { return status_; }

  CalcState& state() { return calc.state; }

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

  console::ScreenModel screen;
  ScriptedKeys keys;
  console::Console console;
  Calculator calc;

 private:
  std::thread loop_;
  bool ended_ = false;  // written by the loop thread before it reports that it stopped
  int status_ = 0;
};

}  // namespace testing_support
