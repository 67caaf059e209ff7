// The record of calculator state: registers, entry, mode flags, keys, the step that awaits
// the next key, and the display row.
#pragma once

#include <cstdint>
#include <string>

#include "number/Real.h"

namespace zorbix {

struct Calculator;

// The step that takes the next key. A handler that needs one more key (the error line's
// dismissing key, the memory command's second key) records here the step that takes it
// and returns; the key loop hands the next key, whatever it is, to that step, and knows
// nothing of what it is for. Null while no key is awaited.
using AwaitedStep = void (*)(Calculator&);

enum class NumberMode : std::uint8_t { dez, bin, hex, time };
enum class AngleUnit : std::uint8_t { rad, deg, grd };

struct CalcState {
  // Registers.
  Real x = 0;        // display register of Dez and Time; right operand
  Real y = 0;        // left operand of a pending decimal or time operator
  Real mem = 0;      // the memory register, shared by all modes
  Real scratch = 0;  // working value inside one operation (the old memory in an exchange)
  std::int32_t hexa = 0;  // display register of Bin and Hex
  std::int32_t hexb = 0;  // left operand of a pending integer operator

  // Entry. `puffer` holds code page 437 bytes, at most 255 of them.
  std::string puffer;
  // "#" on a shown result negates x itself: `puffer` is then only the text of x, rounded,
  // and is read into x no more, until an edit makes it a typed entry.
  bool pufferShowsX = false;
  bool sepAllowed = true;
  std::int16_t valCode = 0;

  // Modes: none of the three number flags means Dez; neither angle flag means Rad.
  bool binMode = false;
  bool hexMode = false;
  bool timeMode = false;
  bool degMode = false;
  bool grdMode = false;

  // Keys.
  unsigned char key = 0;
  unsigned char lastFunc = 0;
  unsigned char pendingOp = 0;
  AwaitedStep awaited = nullptr;  // cleared by the key loop before it hands the key over

  // Screen. The row is as wide as any terminal height the window size can report.
  int displayRow = 0;
  int savedCol = 0;
};

// True while `puffer` holds a typed entry that a key must read into x before it uses x.
constexpr bool entryTyped(const CalcState& s) { return !s.puffer.empty() && !s.pufferShowsX; }

// The number mode the flags select (none of them: Dez).
constexpr NumberMode numberModeOf(const CalcState& s) {
  return s.binMode ? NumberMode::bin : s.hexMode ? NumberMode::hex
                                     : s.timeMode ? NumberMode::time : NumberMode::dez;
}

// The angle unit the flags select (neither of them: radians).
constexpr AngleUnit angleUnitOf(const CalcState& s) {
  return s.degMode ? AngleUnit::deg : s.grdMode ? AngleUnit::grd : AngleUnit::rad;
}

}  // namespace zorbix
