// The typed entry read into the display register of the mode, the parse's code into
// valCode. The parses themselves are pure (text/, math/); storing what they give is the
// handlers' part.
#pragma once

#include "state/CalcState.h"

namespace zorbix::entry {

// x := the entry as a decimal number (0 where it does not parse).
void readDecimalEntry(CalcState& s);
// x := the entry as hours.minutes, its first colon read as the decimal point ("1:30" is 1.3).
void readTimeEntry(CalcState& s);
// hexa := the entry as binary (Bin) or hexadecimal (Hex) digits; only the hexadecimal
// parse has a code for valCode.
void readIntegerEntry(CalcState& s);

}  // namespace zorbix::entry
