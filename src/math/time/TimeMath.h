// Hours.minutes numbers: their base-60 sum and difference, their h:mm text, and the value
// of a typed h:mm entry.
#pragma once

#include <string>
#include <string_view>

#include "state/Refusal.h"
#include "text/NumberText.h"

namespace zorbix::time {

// The Time mode's operators, a on the left and b on the right.
using TimeOperator = Checked<Real> (*)(Real a, Real b);

// The base-60 sum and difference (a minus b). A total beyond the extended range is refused
// with Refusal::overflow (the value is then b, the right operand, kept as x).
Checked<Real> hmAdd(Real a, Real b);
Checked<Real> hmSub(Real a, Real b);

// The h:mm display text of v: the decimal display text with the point as the colon, and at
// least two digits after it (1.5 is 1 h 50 min, "1:50").
std::string timeText(Real v);

// The value of an h:mm entry, its first colon read as the decimal point ("1:30" is 1.3),
// and the decimal parse's error position.
entry::Parsed<Real> parseTimeEntry(std::string_view text);

}  // namespace zorbix::time
