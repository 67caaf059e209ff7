// The memory command's second key, on the display register of the current number mode.
#include "handlers/shared/Memory.h"

#include "math/integer/IntegerText.h"
#include "math/time/TimeMath.h"

namespace zorbix::decimal {
namespace {

// Stores a new memory value; a sum or difference beyond the extended range is refused
// with "OV Error" and leaves the memory as it was.
Refusal setMemory(CalcState& s, const Checked<Real>& value) {
  if (!value.refused()) s.mem = value.value;
  return value.refusal;
}

// Dez and Time: the display register is x.
Refusal applyToReal(CalcState& s, bool hoursMinutes) {
  switch (s.key) {
    case '+':
      return setMemory(s, hoursMinutes ? time::hmAdd(s.mem, s.x)
                                       : inExtendedRange(s.mem + s.x, s.mem));
    case '-':
      return setMemory(s, hoursMinutes ? time::hmSub(s.mem, s.x)
                                       : inExtendedRange(s.mem - s.x, s.mem));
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
  return Refusal::none;
}

// Bin and Hex: hexa enters the memory exactly, and leaves it truncated and saturated.
Refusal applyToInteger(CalcState& s) {
  switch (s.key) {
    case '+': return setMemory(s, inExtendedRange(s.mem + s.hexa, s.mem));
    case '-': return setMemory(s, inExtendedRange(s.mem - s.hexa, s.mem));
    case 'C':
    case 'c': s.mem = 0; break;
    case 'R':
    case 'r': s.hexa = integer::saturateToInt(s.mem); break;
    case 'X':
    case 'x':
      s.scratch = s.mem;
      s.mem = s.hexa;
      s.hexa = integer::saturateToInt(s.scratch);
      break;
    default: break;
  }
  return Refusal::none;
}

}  // namespace

Refusal applyMemorySubKey(Calculator& calc) {
  CalcState& s = calc.state;
  const Refusal refusal = s.binMode || s.hexMode ? applyToInteger(s) : applyToReal(s, s.timeMode);
  shell::showMemSign(calc);
  return refusal;
}

}  // namespace zorbix::decimal
