// The two-key memory command: "M" (or "m"), then the key that says what to do with the
// memory register, in the form of the current number mode.
#include "decimal/keys/Memory.h"

#include <cmath>

#include "integer/text/IntegerText.h"
#include "shell/panel/Panel.h"
#include "time/math/TimeMath.h"

namespace {

// Stores a new memory value; a sum or difference beyond the extended range is refused
// with "OV Error" and leaves the memory as it was. The second key has been read by then,
// so the indicator leaves white before the message waits for its key.
void setMemory(Calculator& calc, Real value) {
  if (!std::isfinite(value)) showMemSign(calc);
  setInRange(calc, calc.state.mem, value);
}

// Dez and Time: the display register is x.
void applyToReal(Calculator& calc, bool hoursMinutes) {
  CalcState& s = calc.state;
  switch (s.key) {
    case '+': setMemory(calc, hoursMinutes ? hmAdd(s, s.mem, s.x) : s.mem + s.x); break;
    case '-': setMemory(calc, hoursMinutes ? hmSub(s, s.mem, s.x) : s.mem - s.x); break;
    case 'C':
    case 'c': s.mem = 0; break;
    case 'R':
    case 'r': s.x = s.mem; break;
    case 'X':
    case 'x':
      s.scratch = s.x;
      s.x = s.mem;
      s.mem = s.scratch;
      break;
    default: break;
  }
}

// Bin and Hex: hexa enters the memory exactly, and leaves it truncated and saturated.
void applyToInteger(Calculator& calc) {
  CalcState& s = calc.state;
  switch (s.key) {
    case '+': setMemory(calc, s.mem + s.hexa); break;
    case '-': setMemory(calc, s.mem - s.hexa); break;
    case 'C':
    case 'c': s.mem = 0; break;
    case 'R':
    case 'r': s.hexa = saturateToInt(s.mem); break;
    case 'X':
    case 'x':
      s.scratch = s.mem;
      s.mem = s.hexa;
      s.hexa = saturateToInt(s.scratch);
      break;
    default: break;
  }
}

}  // namespace

void memoryKey(Calculator& calc) {
  CalcState& s = calc.state;
  showMemPending(calc);
  // The second key stays in `key`, so Ctrl+C there ends the program in the key loop.
  s.key = readWholeKey(calc);
  if (s.binMode || s.hexMode) {
    applyToInteger(calc);
  } else {
    applyToReal(calc, s.timeMode);
  }
  showMemSign(calc);
}
