// A calculator: its state and the console it draws on. Every handler takes one, so several
// calculators can live side by side (in tests, say). Keys reach it only through the key loop.
#pragma once

#include <functional>
#include <string>

#include "console/screen/Console.h"
#include "state/CalcState.h"

namespace zorbix {

struct Calculator {
  explicit Calculator(console::Console& con) : console(con) {}

  CalcState state;
  console::Console& console;
  std::string resultsPath = "ERGEBNIS.TXT";  // the results file, relative to the working directory
  // Waits up to the given time while something outside holds a key's handling up (another
  // program's lock on the results file), and says whether to go on: false once the
  // program is to end (a terminating signal, a typed Ctrl+C). Empty: nothing to end it.
  std::function<bool(int milliseconds)> waitAside;
};

}  // namespace zorbix
