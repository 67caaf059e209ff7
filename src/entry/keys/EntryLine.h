// Editing the entry `puffer` on the display line: digits, separators, Backspace, sign, Esc.
#pragma once

#include <string_view>

#include "shell/state/Calculator.h"

void enterDigit(Calculator& calc, char digit);
void enterPoint(Calculator& calc);
void enterColon(Calculator& calc);
void deleteLast(Calculator& calc);
void toggleSign(Calculator& calc);
void clearEntry(Calculator& calc);

// x := the value of text (0 where it does not parse), its error position into valCode.
void readDecimalEntry(CalcState& state, std::string_view text);

// The same for a time entry: its first colon is read as the decimal point ("1:30" is 1.3).
void readTimeEntry(CalcState& state, std::string_view text);

// hexa := the entry read as binary (Bin) or hexadecimal (Hex) digits, the hexadecimal
// parse's error position into valCode.
void readIntegerEntry(CalcState& state);
