// STUB: being written.
#include "integer/ModeSwitch.h"
void switchMode(Calculator&, std::uint8_t) {}
