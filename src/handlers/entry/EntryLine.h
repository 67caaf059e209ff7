// Editing the entry `puffer` on the display line: digits, separators, Backspace, sign, Esc.
#pragma once

#include "state/Calculator.h"

namespace zorbix::entry {

void enterDigit(Calculator& calc, char digit);
void enterPoint(Calculator& calc);
void enterColon(Calculator& calc);
void deleteLast(Calculator& calc);
void toggleSign(Calculator& calc);
void clearEntry(Calculator& calc);

}  // namespace zorbix::entry
