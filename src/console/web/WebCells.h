// The screen model's cells as the page draws them: each cell's glyph as a code point, its
// colour as RGB, and the box lines it holds, which the page draws as lines of its own so
// that they join with no gaps at any zoom. Plain code, tested on every platform.
#pragma once

#include <cstdint>

#include "console/screen/ScreenModel.h"

namespace zorbix::console::web {

// The text-mode colour as 0xRRGGBB, on the palette of a PC's text screen.
std::uint32_t rgbOf(int colour);

// The box lines of code page 437 code ch: two bits per side, 0 none, 1 single, 2 double,
// up in bits 0-1, down in 2-3, left in 4-5, right in 6-7. 0 for every other glyph.
std::uint8_t boxLines(std::uint8_t ch);
constexpr int kUp = 0;
constexpr int kDown = 2;
constexpr int kLeft = 4;
constexpr int kRight = 6;
constexpr int lineOf(std::uint8_t lines, int side) { return (lines >> side) & 3; }

// One cell in two words: the glyph's code point in bits 0-15 and its box lines in 16-23;
// the colour's RGB in bits 0-23 of the second word, and bit 24 set for a cell never
// written (the page's own background and nothing drawn).
constexpr int kWordsPerCell = 2;
constexpr std::uint32_t kUntouchedBit = 1u << 24;
void packRow(const ScreenModel& model, int row, std::uint32_t* out);

}  // namespace zorbix::console::web
