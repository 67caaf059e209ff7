// Start-up and the key loop: the program's only control flow, and the only reader of keys.
#pragma once

#include <string_view>

#include "console/screen/KeyInput.h"
#include "shell/state/Calculator.h"

namespace zorbix::shell {

// The start sequence. A non-empty first parameter only prints the direct-mode message;
// then it returns false and the program ends. Otherwise the panel is drawn, Dez and Deg
// are marked, "0" is shown, and it returns true.
bool startUp(Calculator& calc, std::string_view firstParameter);

// Reads one key (an extended key counts as one) and handles it: routed by the number mode,
// or handed to the step that awaits it. False once the program ends.
bool step(Calculator& calc, console::KeyInput& keys);

// Puts the cursor on the line below the panel and gives the exit status.
int finish(Calculator& calc);

// The whole program on a console: startUp, step until the end, finish.
int run(Calculator& calc, console::KeyInput& keys, std::string_view firstParameter);

}  // namespace zorbix::shell
