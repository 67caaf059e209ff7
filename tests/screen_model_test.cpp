// The in-memory screen: moves, wrapping, scrolling and right-aligned fields.
#include <gtest/gtest.h>

#include "console/screen/ScreenModel.h"

using namespace zorbix;

using console::Cell;
using console::ScreenModel;

// The model is built with 25 rows and the cursor at column 5, row 6. Each of the five targets has
// a coordinate outside 1 to 80 or 1 to 25, so the cursor must stay put, not be clamped to an edge.
TEST(ScreenModel, MovesOutsideTheScreenAreIgnored) {
  ScreenModel s(25, 5, 6);
  for (auto [col, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    s.gotoXY(col, row);
    EXPECT_EQ(s.whereX(), 5);
    EXPECT_EQ(s.whereY(), 6);
  }
  s.gotoXY(80, 25);
  EXPECT_EQ(s.whereX(), 80);
  EXPECT_EQ(s.whereY(), 25);
}

TEST(ScreenModel, WritesWrapPastColumn80) {
  ScreenModel s;
  s.gotoXY(79, 3);
  s.write("abc");
  EXPECT_EQ(s.text(3, 79, 80), "ab");
  EXPECT_EQ(s.text(4, 1, 1), "c");
  EXPECT_EQ(s.whereX(), 2);
  EXPECT_EQ(s.whereY(), 4);
}

TEST(ScreenModel, LastRowScrollsOnLineEndAndOnWrap) {
  ScreenModel s;
  s.gotoXY(1, 1);
  s.write("top");
  s.gotoXY(1, 25);
  s.write("bottom");
  // A line end on the last row scrolls instead of moving down: "bottom" climbs to row 24, "top"
  // falls off the screen and row 25 comes back as default cells.
  s.lineEnd();
  EXPECT_EQ(s.scrollCount(), 1u);
  EXPECT_EQ(s.whereY(), 25);
  EXPECT_EQ(s.whereX(), 1);
  EXPECT_EQ(s.text(24, 1, 6), "bottom");
  EXPECT_EQ(s.text(1, 1, 3), "   ");
  EXPECT_EQ(s.cell(1, 25), Cell{});
  s.gotoXY(80, 25);
  s.write("x");
  EXPECT_EQ(s.scrollCount(), 2u);
  // Filling the last cell scrolls at once, without waiting for another character, so the "x" is
  // already on row 24.
  EXPECT_EQ(s.text(24, 80, 80), "x");
  EXPECT_EQ(s.whereX(), 1);
  EXPECT_EQ(s.whereY(), 25);
}

TEST(ScreenModel, RightAlignedField) {
  struct Case {
    const char* text;
    int width;
    const char* shown;
  };
  // The width is a minimum: "toolong" in a field of 3 is written whole, not cut.
  const Case cases[] = {{"42", 5, "   42"}, {"", 4, "    "}, {"toolong", 3, "toolong"}};
  for (const Case& c : cases) {
    ScreenModel s;
    s.gotoXY(1, 2);
    s.writeRight(c.text, c.width);
    EXPECT_EQ(s.text(2, 1, static_cast<int>(std::string(c.shown).size())), c.shown);
  }
  ScreenModel s;
  s.gotoXY(9, 4);
  // An empty text still writes its 63 blanks, columns 9 to 71, and leaves the cursor at 72.
  s.writeRight("", 63);
  EXPECT_EQ(s.whereX(), 72);
}

TEST(ScreenModel, CellsKeepTheirColourAndUntouchedCellsAreMarked) {
  ScreenModel s;
  s.setColor(12);
  s.write("E");
  EXPECT_EQ(s.cell(1, 1).colour, 12);
  EXPECT_EQ(s.cell(2, 1).colour, Cell::kUntouched);
  s.setColor(0x1C);  // only the foreground nibble counts
  EXPECT_EQ(s.color(), 12);
}
