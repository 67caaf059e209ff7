// The number-mode switch: the value leaves the old mode through its entry or register, x
// and hexa are brought into agreement, the target shows it, and the pending calculation goes.
#include "handlers/integer/ModeSwitch.h"

#include "display/Display.h"
#include "handlers/shared/EntryValue.h"
#include "math/integer/IntegerText.h"

namespace zorbix::integer {
namespace {

// Takes the value out of the mode being left: the entry when something is typed, else the
// mode's own register; then the other register follows it.
void takeValueOut(CalcState& s, NumberMode left) {
  const bool typed = entryTyped(s);
  switch (left) {
    case NumberMode::dez:
      if (typed) entry::readDecimalEntry(s);
      s.hexa = saturateToInt(s.x);
      break;
    case NumberMode::hex:
    case NumberMode::bin:
      if (typed) entry::readIntegerEntry(s);
      s.x = s.hexa;
      break;
    case NumberMode::time:
      // Read as a plain decimal, not converted from base 60: 1:30 is 1.3.
      if (typed) entry::readTimeEntry(s);
      s.hexa = saturateToInt(s.x);
      break;
  }
}

// Shows the value in the target's form; staying in the same mode leaves the line alone.
void showInTarget(Calculator& calc, NumberMode left, NumberMode target) {
  if (left == target) return;
  CalcState& s = calc.state;
  switch (target) {
    case NumberMode::bin: entry::showBinary(calc, s.hexa); break;
    case NumberMode::dez: entry::showDecimal(calc, s.x); break;
    case NumberMode::hex: entry::showHex(calc, s.hexa); break;
    case NumberMode::time: entry::showTime(calc, s.x); break;
  }
}

}  // namespace

void switchMode(Calculator& calc, NumberMode target) {
  CalcState& s = calc.state;
  // Step 1: nothing stays pending across a mode change.
  s.lastFunc = 0;
  s.pendingOp = 0;
  s.hexb = 0;
  // Step 2: the value of the mode being left.
  const NumberMode left = numberModeOf(s);
  takeValueOut(s, left);
  // Step 3: the target's display.
  showInTarget(calc, left, target);
  // Step 4: a fresh entry, also dropping the text the display routine left behind.
  s.sepAllowed = true;
  s.puffer.clear();
}

}  // namespace zorbix::integer
