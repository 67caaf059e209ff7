// The one record of calculator state: registers, entry, mode flags, key and display row.
#pragma once

#include <cstdint>
#include <string>

#include "shell/state/Real.h"

struct CalcState {
  // Registers.
  Real x = 0;        // display register of Dez and Time; right operand
  Real y = 0;        // left operand of a pending decimal or time operator
  Real mem = 0;      // the memory register, shared by all modes
  Real scratch = 0;  // working value inside one operation
  std::int32_t hexa = 0;  // display register of Bin and Hex
  std::int32_t hexb = 0;  // left operand of a pending integer operator

  // Entry. `puffer` holds code page 437 bytes, at most 255 of them.
  std::string puffer;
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

  // Screen.
  std::uint8_t displayRow = 0;
  std::uint8_t savedCol = 0;
};
