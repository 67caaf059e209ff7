// The display text of a real.
#pragma once

#include <string>

#include "number/Real.h"

namespace zorbix::entry {

// The display text of v: formatReal's text with the trailing zeros of the decimals removed.
std::string decimalDisplayText(Real v);

}  // namespace zorbix::entry
