// The Bin and Hex keys' arithmetic on 32-bit two's-complement integers, as pure functions:
// each gives the new register value, or a refusal with the register as it was. Which key
// gives which is the key loop's table.
#pragma once

#include <cstdint>

#include "state/Refusal.h"

namespace zorbix::integer {

// A function key's function of the register n.
using IntegerFunction = Checked<std::int32_t> (*)(std::int32_t n);

Checked<std::int32_t> clear(std::int32_t n);       // Del: 0
Checked<std::int32_t> shiftLeft(std::int32_t n);   // the binary text moved one place
Checked<std::int32_t> shiftRight(std::int32_t n);
Checked<std::int32_t> bitwiseNot(std::int32_t n);
Checked<std::int32_t> squareRoot(std::int32_t n);  // rounded; "<0 Error" below 0
Checked<std::int32_t> square(std::int32_t n);      // "OV Error" beyond 32 bits
Checked<std::int32_t> cube(std::int32_t n);        // "OV Error" beyond 32 bits

// An operator, left on the left and right on the right. Sums, differences and products
// wrap modulo 2^32.
using IntegerOperator = Checked<std::int32_t> (*)(std::int32_t left, std::int32_t right);

Checked<std::int32_t> add(std::int32_t left, std::int32_t right);
Checked<std::int32_t> subtract(std::int32_t left, std::int32_t right);
Checked<std::int32_t> multiply(std::int32_t left, std::int32_t right);
// Truncated toward zero, and the remainder with the sign of left; both refuse 0 on the
// right with "DIV/0 Error".
Checked<std::int32_t> divide(std::int32_t left, std::int32_t right);
Checked<std::int32_t> remainder(std::int32_t left, std::int32_t right);
Checked<std::int32_t> bitAnd(std::int32_t left, std::int32_t right);
Checked<std::int32_t> bitOr(std::int32_t left, std::int32_t right);
Checked<std::int32_t> bitXor(std::int32_t left, std::int32_t right);

}  // namespace zorbix::integer
