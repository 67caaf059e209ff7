// The entry and the display as texts: the display text of a real, and the typed entry read
// into the display register.
#pragma once

#include <string>
#include <string_view>

#include "state/CalcState.h"

namespace zorbix::entry {

// The display text of v: formatReal's text with the trailing zeros of the decimals removed.
std::string decimalDisplayText(Real v);

// x := the value of text (0 where it does not parse), its error position into valCode.
void readDecimalEntry(CalcState& state, std::string_view text);

}  // namespace zorbix::entry
