// The display line: columns 9 to 71 of the display row, text right-aligned, cursor left in
// column 72. Each routine leaves the text it shows in `puffer`.
#pragma once

#include <cstdint>

#include "state/Calculator.h"
#include "state/PanelGeometry.h"

namespace zorbix::entry {

// Blanks the field and writes `puffer` so that it ends in column 71.
void displayStep(Calculator& calc);

void showDecimal(Calculator& calc, Real v);
void showBinary(Calculator& calc, std::int32_t n);
void showHex(Calculator& calc, std::int32_t n);
void showTime(Calculator& calc, Real v);  // as h:mm

}  // namespace zorbix::entry
