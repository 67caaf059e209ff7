// A calculator: its state and the console it draws on. Every handler takes one, so several
// calculators can live side by side (in tests, say). Keys reach it only through the key loop.
#pragma once

#include <string>

#include "console/screen/Console.h"
#include "shell/state/CalcState.h"

namespace zorbix {

struct Calculator {
  explicit Calculator(console::Console& con) : console(con) {}

  CalcState state;
  console::Console& console;
  std::string resultsPath = "ERGEBNIS.TXT";  // the results file, relative to the working directory
};

}  // namespace zorbix
