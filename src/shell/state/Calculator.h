// A calculator: its state and the console it draws on and reads keys from. Every handler
// takes one, so several calculators can live side by side (in tests, say).
#pragma once

#include <string>

#include "console/screen/Console.h"
#include "shell/state/CalcState.h"

struct Calculator {
  explicit Calculator(console::Console& con) : console(con) {}

  CalcState state;
  console::Console& console;
  std::string resultsPath = "ERGEBNIS.TXT";  // the results file, relative to the working directory
};
