// The Bin and Hex keys' arithmetic on 32-bit two's-complement integers, as pure functions:
// each gives the new register value, or a refusal with the register as it was.
#pragma once

#include <cstdint>

#include "state/Refusal.h"

namespace zorbix::integer {

// The function key `key` on n: "0" (Del) clears, "<" ">" shift, "n" "N" NOT, "r" "Q" the
// rounded square root, "q" "R" the square, "h" the cube. Other keys leave n as it is.
Checked<std::int32_t> integerFunction(unsigned char key, std::int32_t n);

// The pending operator `op` with left on the left and right on the right; "=", Enter and
// no operator give right as it is. Sums, differences and products wrap modulo 2^32.
Checked<std::int32_t> integerOperator(unsigned char op, std::int32_t left, std::int32_t right);

}  // namespace zorbix::integer
