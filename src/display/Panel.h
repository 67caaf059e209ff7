// The panel and the few cells painted over it later: the selection markers, the memory
// indicator, the error line and the "^C" of Ctrl+Break below it; the message of the
// direct mode. Painting only: nothing here reads a key or records what a key is awaited
// for.
#pragma once

#include "state/Calculator.h"
#include "state/PanelGeometry.h"
#include "state/Refusal.h"

namespace zorbix::shell {

// The message for a first parameter, which the program does not take, and a line end.
void showDirectModeMessage(Calculator& calc);

// The 23 rows of the panel, drawn from the cursor with line ends.
void drawPanel(Calculator& calc);
// The start's "0" at the cursor (the display field's last column) in the working colour.
void showStartZero(Calculator& calc);

// The marker "■" in the cell of the mode (or unit), blanks in the others of its group.
void markNumberMode(Calculator& calc, NumberMode mode);
void markAngleUnit(Calculator& calc, AngleUnit unit);

// The M indicator in white while the memory command awaits its second key.
void showMemPending(Calculator& calc);
void showMemSign(Calculator& calc);  // the M indicator in the colour of the sign of mem

// The error line: the refusal's message in light red from the display field's first column,
// the cursor on its last character, where it stands while the key that dismisses it is
// awaited.
void showError(Calculator& calc, Refusal why);
// The message was answered: back to the working colour.
void endError(Calculator& calc);

// Ctrl+Break: "^C" on the line below the panel, where the prompt would return, so that the
// panel and its display line stay whole; the cursor then stands on the line after it.
void showBreak(Calculator& calc);

}  // namespace zorbix::shell
