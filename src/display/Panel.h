// The panel and the few cells painted over it later: the selection markers, the memory
// indicator and the error line. Painting only: nothing here reads a key.
#pragma once

#include "state/Calculator.h"
#include "state/PanelGeometry.h"
#include "state/Refusal.h"

namespace zorbix::shell {

// The 23 rows of the panel, drawn from the cursor with line ends.
void drawPanel(Calculator& calc);

// The marker "■" in the cell of the mode (or unit), blanks in the others of its group.
void markNumberMode(Calculator& calc, NumberMode mode);
void markAngleUnit(Calculator& calc, AngleUnit unit);

// The M indicator in white while the memory command awaits its second key (recorded in
// the state: the key loop hands that key to the command).
void showMemPending(Calculator& calc);
void showMemSign(Calculator& calc);  // the M indicator in the colour of the sign of mem

// The error line: the refusal's message in light red from the display field's first column,
// the cursor on its last character. The next key only dismisses it: that is recorded in
// the state, and the key loop hands the key to the refused handler, after endError.
void showError(Calculator& calc, Refusal why);
// The message was answered: back to the working colour.
void endError(Calculator& calc);

// register := the result, where a refused result's value is what the register keeps; a
// refusal then shows its message, which awaits a key. True when the handler can finish.
template <typename T>
bool storeResult(Calculator& calc, T& target, const Checked<T>& result) {
  target = result.value;
  if (!result.refused()) return true;
  showError(calc, result.refusal);
  return false;
}

}  // namespace zorbix::shell
