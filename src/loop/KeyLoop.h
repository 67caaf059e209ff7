// Start-up and the key loop: the program's only control flow, and the only reader of keys.
#pragma once

#include <string_view>

#include "console/screen/KeyInput.h"
#include "state/Calculator.h"

namespace zorbix::shell {

// The start sequence. A non-empty first parameter only prints the direct-mode message;
// then it returns false and the program ends. Otherwise the panel is drawn, Dez and Deg
// are marked, "0" is shown, and it returns true.
bool startUp(Calculator& calc, std::string_view firstParameter);

// One turn of the key loop: reads a key (where none is there yet, the console presents the
// screen and the keys wait for input), then hands it to the step that awaits it or routes
// it by the number mode. False once the program ends.
bool step(Calculator& calc, console::KeyInput& keys);

// Puts the cursor on the line below the panel and gives the exit status.
int finish(Calculator& calc);

// The whole program on a console: startUp, step until the end, finish.
int run(Calculator& calc, console::KeyInput& keys, std::string_view firstParameter);

}  // namespace zorbix::shell
