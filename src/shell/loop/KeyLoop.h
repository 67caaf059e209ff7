// Start-up and the key loop: the program's only control flow.
#pragma once

#include <string_view>

#include "shell/state/Calculator.h"

// The start sequence. A non-empty first parameter only prints the direct-mode message;
// then it returns false and the program ends. Otherwise the panel is drawn, Dez and Deg
// are marked, "0" is shown, and it returns true.
bool startUp(Calculator& calc, std::string_view firstParameter);

// Reads and handles one key (an extended key counts as one). False once the program ends.
bool handleKey(Calculator& calc);

// Puts the cursor on the line below the panel and gives the exit status.
int finish(Calculator& calc);

// The whole program on a console: startUp, handleKey until the end, finish.
int run(Calculator& calc, std::string_view firstParameter);
