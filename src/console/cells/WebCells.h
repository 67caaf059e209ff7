// The screen model's cells as the page draws them: each cell's glyph as a code point, its
// colour as RGB, and the box lines it holds, which the page draws as lines of its own so
// that they join with no gaps at any zoom. Plain data in and out, without a browser, so that
// it is tested on every platform; the web back end (console/web) hands them to the page.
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

// One cell as the page reads it, in two words: the glyph's code point in bits 0-15 and its
// box lines in 16-23; the colour's RGB in bits 0-23, and bit 24 set for a cell never
// written (the page's own background and nothing drawn).
struct PageCell {
  std::uint32_t glyph = 0;
  std::uint32_t colour = 0;
};
constexpr int kWordsPerCell = 2;
static_assert(sizeof(PageCell) == kWordsPerCell * sizeof(std::uint32_t),
              "the page reads two words a cell");
constexpr std::uint32_t kUntouchedBit = 1u << 24;

// The model's row as the page's cells, its 80 columns from out on.
void packRow(const ScreenModel& model, int row, PageCell* out);

}  // namespace zorbix::console::web
