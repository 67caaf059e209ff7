// The cells the web page draws: box lines for every box character and no other, agreeing
// with the DEC line-drawing letters on which sides have lines; the packing of a row.
#include "console/cells/WebCells.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "console/screen/Cp437.h"
#include "console/screen/Glyphs.h"

namespace zorbix::console::web {
namespace {

// The sides of each DEC line-drawing letter: up, down, left, right.
const std::map<char, std::array<bool, 4>> kDecSides = {
    {'x', {true, true, false, false}}, {'q', {false, false, true, true}},
    {'l', {false, true, false, true}}, {'k', {false, true, true, false}},
    {'m', {true, false, false, true}}, {'j', {true, false, true, false}},
    {'t', {true, true, false, true}},  {'u', {true, true, true, false}},
    {'v', {true, false, true, true}},  {'w', {false, true, true, true}},
    {'n', {true, true, true, true}},
};

TEST(WebCells, BoxLinesHaveTheSidesOfTheLineDrawingLetter) {
  int boxes = 0;
  for (int ch = 0; ch < 256; ++ch) {
    const std::uint8_t lines = boxLines(static_cast<std::uint8_t>(ch));
    const char letter = decLetter(static_cast<std::uint8_t>(ch));
    const auto sides = kDecSides.find(letter);
    if (sides == kDecSides.end()) {
      EXPECT_EQ(lines, 0) << "code " << ch << " is no box character";
      continue;
    }
    ++boxes;
    const std::array<bool, 4> drawn = {lineOf(lines, kUp) != 0, lineOf(lines, kDown) != 0,
                                       lineOf(lines, kLeft) != 0, lineOf(lines, kRight) != 0};
    EXPECT_EQ(drawn, sides->second) << "code " << ch;
  }
  EXPECT_EQ(boxes, 40);
}

// The weights: the glyphs' names say which sides are double.
TEST(WebCells, DoubleLinesWhereTheGlyphHasThem) {
  struct Weights {
    const char* glyph;
    int up, down, left, right;
  };
  const Weights cases[] = {
      {"│", 1, 1, 0, 0}, {"║", 2, 2, 0, 0}, {"═", 0, 0, 2, 2}, {"╔", 0, 2, 0, 2},
      {"╦", 0, 2, 2, 2}, {"╩", 2, 0, 2, 2}, {"╬", 2, 2, 2, 2}, {"╡", 1, 1, 2, 0},
      {"╢", 2, 2, 1, 0}, {"╤", 0, 1, 2, 2}, {"╫", 2, 2, 1, 1}, {"┼", 1, 1, 1, 1},
  };
  for (const Weights& c : cases) {
    const std::uint8_t lines = boxLines(static_cast<std::uint8_t>(utf8ToCp437(c.glyph)[0]));
    EXPECT_EQ(lineOf(lines, kUp), c.up) << c.glyph;
    EXPECT_EQ(lineOf(lines, kDown), c.down) << c.glyph;
    EXPECT_EQ(lineOf(lines, kLeft), c.left) << c.glyph;
    EXPECT_EQ(lineOf(lines, kRight), c.right) << c.glyph;
  }
}

TEST(WebCells, RowPacksGlyphsColoursAndUntouchedCells) {
  ScreenModel model(25, 1, 1);
  model.setColor(10);
  model.write(utf8ToCp437("a╬ü "));
  PageCell row[ScreenModel::kColumns];
  packRow(model, 1, row);
  EXPECT_EQ(row[0].glyph, U'a');
  EXPECT_EQ(row[0].colour, rgbOf(10));
  EXPECT_EQ(row[0].colour, 0x55FF55u);
  EXPECT_EQ(row[1].glyph, 0x20u | static_cast<std::uint32_t>(boxLines(0xCE)) << 16) << "lines, no glyph";
  EXPECT_EQ(row[2].glyph, U'ü');
  EXPECT_EQ(row[3].glyph, 0x20u) << "a written blank";
  EXPECT_EQ(row[3].colour, rgbOf(10));
  EXPECT_EQ(row[4].colour, kUntouchedBit) << "never written";
}

}  // namespace
}  // namespace zorbix::console::web
