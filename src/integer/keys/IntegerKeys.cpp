// The Bin and Hex modes' function and operator keys on 32-bit two's-complement integers.
// Arithmetic that may leave 32 bits is done on unsigned values, so it wraps without
// undefined behaviour.
#include "integer/keys/IntegerKeys.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "decimal/keys/Memory.h"
#include "entry/display/Display.h"
#include "entry/keys/EntryLine.h"
#include "integer/text/IntegerText.h"
#include "shell/panel/Panel.h"

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kSquareLimit = 46340;  // the largest base whose square fits
constexpr std::int32_t kCubeLimit = 1290;     // the largest base whose cube fits

std::uint32_t bits(std::int32_t n) { return static_cast<std::uint32_t>(n); }
std::int32_t fromBits(std::uint32_t b) { return static_cast<std::int32_t>(b); }

// An empty entry leaves hexa as it is, so a key right after a result works on that result.
void takeInEntry(CalcState& s) {
  if (!s.puffer.empty()) readIntegerEntry(s);
}

void showRegister(Calculator& calc) {
  if (calc.state.binMode) {
    showBinary(calc, calc.state.hexa);
  } else {
    showHex(calc, calc.state.hexa);
  }
}

// The nearest integer to the exact root; the root of an integer is never halfway.
std::int32_t roundedRoot(std::int32_t n) {
  return static_cast<std::int32_t>(std::lround(std::sqrt(static_cast<Real>(n))));
}

void applyFunction(Calculator& calc) {
  CalcState& s = calc.state;
  switch (s.lastFunc) {
    case '0': s.hexa = 0; break;
    case '<': s.hexa = shiftLeftOne(s.hexa); break;
    case '>': s.hexa = shiftRightOne(s.hexa); break;
    case 'N':
    case 'n': s.hexa = fromBits(~bits(s.hexa)); break;
    case 'r':
    case 'Q':
      if (s.hexa < 0) {
        showError(calc, "<0 Error");
      } else {
        s.hexa = roundedRoot(s.hexa);
      }
      break;
    case 'R':
    case 'q':
      if (s.hexa > kSquareLimit || s.hexa < -kSquareLimit) {
        showError(calc, "OV Error");
      } else {
        s.hexa = s.hexa * s.hexa;
      }
      break;
    case 'h':
      if (s.hexa > kCubeLimit || s.hexa < -kCubeLimit) {
        showError(calc, "OV Error");
      } else {
        s.hexa = s.hexa * s.hexa * s.hexa;
      }
      break;
    case 'M':
    case 'm': memoryKey(calc); break;
    default: break;
  }
}

// Completes the pending operator with hexb on the left and hexa on the right.
void applyPending(Calculator& calc) {
  CalcState& s = calc.state;
  const std::int32_t left = s.hexb;
  const std::int32_t right = s.hexa;
  switch (s.pendingOp) {
    case '+': s.hexa = fromBits(bits(left) + bits(right)); break;
    case '-': s.hexa = fromBits(bits(left) - bits(right)); break;
    case '*': s.hexa = fromBits(bits(left) * bits(right)); break;
    case '/':
    case '\\':
      if (right == 0) {
        showError(calc, "DIV/0 Error");
      } else if (left == kIntMin && right == -1) {
        s.hexa = kIntMin;  // the one quotient beyond 32 bits wraps back to itself
      } else {
        s.hexa = left / right;
      }
      break;
    case ';':
      if (right == 0) {
        showError(calc, "DIV/0 Error");
      } else if (right == -1) {
        s.hexa = 0;  // also keeps kIntMin % -1 from trapping
      } else {
        s.hexa = left % right;
      }
      break;
    case '&': s.hexa = fromBits(bits(left) & bits(right)); break;
    case 'O':
    case 'o': s.hexa = fromBits(bits(left) | bits(right)); break;
    case 'X':
    case 'x': s.hexa = fromBits(bits(left) ^ bits(right)); break;
    default: break;  // none, "=" and Enter: nothing to complete
  }
}

}  // namespace

void integerFunctionKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeInEntry(s);
  s.lastFunc = s.key;
  applyFunction(calc);
  showRegister(calc);
  s.puffer.clear();
}

void integerOperatorKey(Calculator& calc) {
  CalcState& s = calc.state;
  takeInEntry(s);
  applyPending(calc);
  showRegister(calc);
  // After a refusal `key` holds the key that dismissed the message, and it becomes pending.
  s.pendingOp = s.key;
  s.puffer.clear();
  s.hexb = s.hexa;
}
