// Runs a whole calculator on raw terminal bytes (through the key decoder and the key loop
// on an in-memory screen) and checks after every key what must always hold: the display
// text inside its field, the frame intact, one number-mode and one angle marker matching
// the flags, and no register holding an infinity or a not-a-number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/terminal/KeyDecoder.h"

namespace testing_support {

struct DriveResult {
  std::string failure;     // empty when every check held
  std::size_t keys = 0;    // key codes read by the calculator
  bool ended = false;      // the program ended before the bytes ran out
  std::string display;     // the display field at the end, its leading blanks removed
};

// The bytes read as from a terminal the session found to have `traits`.
DriveResult driveBytes(std::string_view bytes, const zorbix::console::KeyTraits& traits = {});

}  // namespace testing_support
