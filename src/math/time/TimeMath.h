// Hours.minutes numbers: their base-60 sum and difference, their h:mm text, and a typed
// h:mm entry read as such a number.
#pragma once

#include <string>
#include <string_view>

#include "state/CalcState.h"
#include "state/Refusal.h"

namespace zorbix::time {

// The base-60 sum and difference (a minus b). A total beyond the extended range is refused
// with Refusal::overflow (the value is then b, the right operand, kept as x).
Checked<Real> hmAdd(Real a, Real b);
Checked<Real> hmSub(Real a, Real b);

// The h:mm display text of v: the decimal display text with the point as the colon, and at
// least two digits after it (1.5 is 1 h 50 min, "1:50").
std::string timeText(Real v);

// x := the entry with its first colon read as the decimal point ("1:30" is 1.3).
void readTimeEntry(CalcState& state, std::string_view text);

}  // namespace zorbix::time
