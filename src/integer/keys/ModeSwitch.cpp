// The number-mode switch: the value leaves the old mode through its entry or register, x
// and hexa are brought into agreement, the target shows it, and the pending calculation goes.
#include "integer/keys/ModeSwitch.h"

#include "entry/display/Display.h"
#include "entry/keys/EntryLine.h"
#include "integer/text/IntegerText.h"
#include "time/math/TimeMath.h"

namespace {

enum class Mode { Dez, Bin, Hex, Time };

Mode currentMode(const CalcState& s) {
  if (s.binMode) return Mode::Bin;
  if (s.hexMode) return Mode::Hex;
  if (s.timeMode) return Mode::Time;
  return Mode::Dez;
}

Mode targetMode(std::uint8_t target) {
  switch (target) {
    case 2: return Mode::Bin;
    case 16: return Mode::Hex;
    case 17: return Mode::Time;
    default: return Mode::Dez;
  }
}


// Takes the value out of the mode being left: the entry when something is typed, else the
// mode's own register; then the other register follows it.
void takeValueOut(CalcState& s, Mode left) {
  const bool typed = !s.puffer.empty();
  switch (left) {
    case Mode::Dez:
      if (typed) readDecimalEntry(s, s.puffer);
      s.hexa = saturateToInt(s.x);
      break;
    case Mode::Hex:
    case Mode::Bin:
      if (typed) readIntegerEntry(s);
      s.x = s.hexa;
      break;
    case Mode::Time:
      // Read as a plain decimal, not converted from base 60: 1:30 is 1.3.
      if (typed) readTimeEntry(s, s.puffer);
      s.hexa = saturateToInt(s.x);
      break;
  }
}

// Shows the value in the target's form; staying in the same mode leaves the line alone.
void showInTarget(Calculator& calc, Mode left, Mode target) {
  if (left == target) return;
  CalcState& s = calc.state;
  switch (target) {
    case Mode::Bin: showBinary(calc, s.hexa); break;
    case Mode::Dez: showDecimal(calc, s.x); break;
    case Mode::Hex: showHex(calc, s.hexa); break;
    case Mode::Time: showTime(calc, s.x); break;
  }
}

}  // namespace

void switchMode(Calculator& calc, std::uint8_t target) {
  CalcState& s = calc.state;
  // Step 1: nothing stays pending across a mode change.
  s.lastFunc = 0;
  s.pendingOp = 0;
  s.hexb = 0;
  // Step 2: the value of the mode being left.
  const Mode left = currentMode(s);
  takeValueOut(s, left);
  // Step 3: the target's display.
  showInTarget(calc, left, targetMode(target));
  // Step 4: a fresh entry, also dropping the text the display routine left behind.
  s.sepAllowed = true;
  s.puffer.clear();
}
