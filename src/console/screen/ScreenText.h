// The final screen as text, for an output that is no terminal (a pipe or a file).
#pragma once

#include <string>

#include "console/screen/ScreenModel.h"

namespace zorbix::console {

// The final screen as plain UTF-8 text: rows 1 to the last row with a visible glyph,
// trailing blanks trimmed, each row ended by "\n". Cells never written are blanks.
std::string screenText(const ScreenModel& model);

}  // namespace zorbix::console
