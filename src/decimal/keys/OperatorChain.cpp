// The Dez mode's operator chain: each operator key completes the pending one.
#include "decimal/keys/OperatorChain.h"

#include <cmath>
#include <cstdint>

#include "decimal/math/Power.h"
#include "entry/display/Display.h"
#include "entry/keys/EntryLine.h"
#include "shell/panel/Panel.h"

namespace {

constexpr double kIntMax = 2147483647.0;
constexpr float kIntMin = -2147483648.0f;

// True when both operands lie in the 32-bit range; otherwise shows "OV Error".
bool inIntegerRange(Calculator& calc) {
  const CalcState& s = calc.state;
  if (s.x > kIntMax || s.y > kIntMax || s.x < kIntMin || s.y < kIntMin) {
    showError(calc, "OV Error");
    return false;
  }
  return true;
}

std::int32_t truncToInt(Real v) { return static_cast<std::int32_t>(std::trunc(v)); }

// Sets x to an arithmetic result, or shows "OV Error" and keeps x when it left the range.
void setResult(Calculator& calc, Real result) { setInRange(calc, calc.state.x, result); }

void applyPending(Calculator& calc) {
  CalcState& s = calc.state;
  switch (s.pendingOp) {
    case '+': setResult(calc, s.y + s.x); break;
    case '-': setResult(calc, s.y - s.x); break;
    case '*': setResult(calc, s.y * s.x); break;
    case '/':
      if (s.x == 0) {
        showError(calc, "DIV/0 Error");
      } else {
        setResult(calc, s.y / s.x);
      }
      break;
    case '^': s.x = power(calc, s.y, s.x); break;
    case '\\':
    case ';': {
      if (!inIntegerRange(calc)) break;
      const std::int64_t divisor = truncToInt(s.x);
      if (divisor == 0) {
        showError(calc, "DIV/0 Error");
        break;
      }
      // In 64 bits the one quotient beyond 32 bits, -2147483648 / -1, is exact; it then
      // wraps to -2147483648 like the integer modes' division.
      const std::int64_t dividend = truncToInt(s.y);
      const std::int64_t result = s.pendingOp == '\\' ? dividend / divisor : dividend % divisor;
      s.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
      break;
    }
    case '&':
    case 'O':
    case 'o':
    case 'X':
    case 'x': {
      if (!inIntegerRange(calc)) break;
      const auto a = static_cast<std::uint32_t>(truncToInt(s.y));
      const auto b = static_cast<std::uint32_t>(truncToInt(s.x));
      const std::uint32_t bits = s.pendingOp == '&' ? (a & b)
                                 : (s.pendingOp == 'O' || s.pendingOp == 'o') ? (a | b)
                                                                               : (a ^ b);
      s.x = static_cast<std::int32_t>(bits);
      break;
    }
    default: break;
  }
}

}  // namespace

void decimalOperatorKey(Calculator& calc) {
  CalcState& s = calc.state;
  if (!s.puffer.empty()) readDecimalEntry(s, s.puffer);
  s.sepAllowed = true;
  applyPending(calc);
  showDecimal(calc, s.x);
  s.pendingOp = s.key;
  s.puffer.clear();
  s.y = s.x;
}
