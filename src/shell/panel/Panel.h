// The panel and the few cells painted over it later: selection markers, the memory
// indicator and the error line.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/state/Calculator.h"

// The 23 rows of the panel, drawn from the cursor with line ends.
void drawPanel(Calculator& calc);

// Puts the marker on cell `marker` and blanks the three other cells (cell n is column
// n + 9 of the marker row, three below the display line).
void markSelection(Calculator& calc, std::uint8_t marker, std::uint8_t blank1,
                   std::uint8_t blank2, std::uint8_t blank3);

void showMemPending(Calculator& calc);  // the M indicator in white
void showMemSign(Calculator& calc);     // the M indicator in the colour of the sign of mem

// Writes message in light red from column 9 of the display line, waits for one key and
// leaves its code in `key` (0 for an extended key, read whole).
void showError(Calculator& calc, std::string_view message);

// register := value; a value beyond the extended range (an infinity, or not a number)
// shows "OV Error" instead and leaves the register as it was.
void setInRange(Calculator& calc, Real& target, Real value);

// Reads one key for a handler: its code, or 0 for an extended key after its scan code
// has been read and dropped.
unsigned char readWholeKey(Calculator& calc);
