// The screen model as Windows console cells: what each frame writes, scrolls and moves.
#include "console/cells/ConsoleCells.h"

#include <gtest/gtest.h>

#include <string>

#include "support/CalcHarness.h"

namespace zorbix::console {
namespace {

// The glyphs of a block's row as UTF-8-free text: each UTF-16 glyph as one char16_t.
std::u16string glyphs(const CellBlock& block, int line) {
  std::u16string out;
  for (int i = 0; i < block.width; ++i) {
    out.push_back(block.cells[static_cast<std::size_t>(line * block.width + i)].glyph);
  }
  return out;
}

TEST(ConsoleCells, FirstFrameIsOneBlockOfTheWrittenCells) {
  ScreenModel model(25, 1, 2);
  // The size is given as rows, then columns, but the cursor as column, then row. It must start
  // where the model's does, here column 1 of row 2, or the cursor checks below would compare
  // different starts.
  ConsoleCells cells(25, 80, 1, 2);
  model.setColor(7);
  model.write("\xDA\xC4\xBF");  // ┌─┐
  model.lineEnd();
  model.setColor(14);
  model.write("\xFE\xC4\xC4");  // ■──
  model.lineEnd();
  const CellFrame frame = cells.render(model);
  EXPECT_EQ(frame.scrolls, 0);
  ASSERT_EQ(frame.blocks.size(), 1u);
  const CellBlock& block = frame.blocks[0];
  EXPECT_EQ(block.col, 1);
  EXPECT_EQ(block.row, 2);
  EXPECT_EQ(block.width, 3);
  EXPECT_EQ(block.height, 2);
  EXPECT_EQ(glyphs(block, 0), u"┌─┐");
  EXPECT_EQ(glyphs(block, 1), u"■──");
  EXPECT_EQ(block.cells[0], (ConsoleCell{u'┌', 7}));
  // With three cells to a row, index 3 is the first cell of the second row.
  EXPECT_EQ(block.cells[3], (ConsoleCell{u'■', 14}));
  // Two line ends took the model from row 2 to row 4, while the window's cursor was last known at
  // row 2, so the frame has to move it.
  EXPECT_TRUE(frame.moveCursor);
  EXPECT_EQ(frame.cursorCol, 1);
  EXPECT_EQ(frame.cursorRow, 4);
}

TEST(ConsoleCells, FrameWithoutChangesIsEmpty) {
  ScreenModel model;
  ConsoleCells cells(25, 80, 1, 1);
  model.write("12");
  // This frame is thrown away, but the call is needed: it records the cells as shown, and the next
  // one is compared with that record.
  cells.render(model);
  EXPECT_TRUE(cells.render(model).empty());
}

TEST(ConsoleCells, OneChangedCellIsOneCell) {
  ScreenModel model;
  ConsoleCells cells(25, 80, 1, 1);
  model.setColor(10);
  model.write("0000000000");
  cells.render(model);
  model.gotoXY(5, 1);
  model.write("7");
  // Ten characters from column 1 had left the cursor at column 11 in the first frame. Going back
  // there leaves the changed cell as the only difference.
  model.gotoXY(11, 1);
  const CellFrame frame = cells.render(model);
  ASSERT_EQ(frame.blocks.size(), 1u);
  EXPECT_EQ(frame.blocks[0].col, 5);
  EXPECT_EQ(frame.blocks[0].width, 1);
  EXPECT_EQ(frame.blocks[0].cells[0], (ConsoleCell{u'7', 10}));
  EXPECT_FALSE(frame.moveCursor);  // it stands where the writing left it
}

// The block is the smallest rectangle around both changes: columns 2 to 7 and rows 2 to 5, so 6
// wide and 4 high. The unchanged cells inside go out with the colour they already have, which is
// why the cell after the X still has attribute 7.
TEST(ConsoleCells, ChangesOnSeveralRowsAreOneBlockWithTheShownCellsBetween) {
  ScreenModel model;
  ConsoleCells cells(25, 80, 1, 1);
  model.setColor(7);
  for (int row = 0; row < 6; ++row) {
    model.write("abcdefgh");
    model.lineEnd();
  }
  cells.render(model);
  model.setColor(12);
  model.gotoXY(2, 2);
  model.write("X");
  model.gotoXY(7, 5);
  model.write("Y");
  const CellFrame frame = cells.render(model);
  ASSERT_EQ(frame.blocks.size(), 1u);
  const CellBlock& block = frame.blocks[0];
  EXPECT_EQ(block.col, 2);
  EXPECT_EQ(block.row, 2);
  EXPECT_EQ(block.width, 6);
  EXPECT_EQ(block.height, 4);
  EXPECT_EQ(glyphs(block, 0), u"Xcdefg");
  EXPECT_EQ(glyphs(block, 1), u"bcdefg");
  EXPECT_EQ(glyphs(block, 3), u"bcdefY");
  EXPECT_EQ(block.cells[1].attributes, 7);
  EXPECT_EQ(block.cells[0].attributes, 12);
}

TEST(ConsoleCells, TheConsolesOwnCellsAreNeverWritten) {
  // Column 2 of row 1 and all of row 2 were never written: the changes around them go out
  // as runs that leave them alone.
  ScreenModel model;
  ConsoleCells cells(25, 80, 1, 1);
  model.gotoXY(1, 1);
  model.write("A");
  model.gotoXY(3, 1);
  model.write("B");
  model.gotoXY(4, 3);
  model.write("C");
  const CellFrame frame = cells.render(model);
  // One rectangle around the three letters would span columns 1 to 4 of rows 1 to 3: twelve cells,
  // nine of which the program did not write.
  ASSERT_EQ(frame.blocks.size(), 3u);
  EXPECT_EQ(glyphs(frame.blocks[0], 0), u"A");
  EXPECT_EQ(frame.blocks[1].col, 3);
  EXPECT_EQ(glyphs(frame.blocks[1], 0), u"B");
  EXPECT_EQ(frame.blocks[2].row, 3);
  EXPECT_EQ(frame.blocks[2].col, 4);
  for (const CellBlock& block : frame.blocks) EXPECT_EQ(block.height, 1);
}

// A blank shows no foreground, so going from colour 7 to 10 makes no visible difference and the
// cell need not go out again.
TEST(ConsoleCells, ABlankInAnotherColourIsNoChange) {
  ScreenModel model;
  ConsoleCells cells(25, 80, 1, 1);
  model.setColor(7);
  model.write("   ");
  cells.render(model);
  model.gotoXY(1, 1);
  model.setColor(10);
  model.write("   ");
  EXPECT_TRUE(cells.render(model).blocks.empty());
}

// "top" starts on row 24 and "low" on row 25, the last one, so each further line end scrolls by
// one row.
TEST(ConsoleCells, ScrollsComeFirstAndMoveWhatIsShown) {
  ScreenModel model(25, 1, 24);
  ConsoleCells cells(25, 80, 1, 24);
  model.write("top");
  model.lineEnd();
  model.write("low");
  cells.render(model);
  model.lineEnd();
  model.lineEnd();  // two scrolls: "top" now on row 22, "low" on 23
  const CellFrame frame = cells.render(model);
  EXPECT_EQ(frame.scrolls, 2);
  // The window scrolled its cells along: nothing to write again.
  EXPECT_TRUE(frame.blocks.empty());
  EXPECT_TRUE(frame.moveCursor);
  EXPECT_EQ(frame.cursorRow, 25);
  EXPECT_EQ(frame.cursorCol, 1);
  // This replaces the first letter of "top" at its new place. The comparison is with the contents
  // after the scrolls, so a single block on row 22 is enough.
  model.gotoXY(1, 22);
  model.write("T");
  const CellFrame next = cells.render(model);
  ASSERT_EQ(next.blocks.size(), 1u);
  EXPECT_EQ(next.blocks[0].row, 22);
}

TEST(ConsoleCells, InvalidateWritesEverythingAgain) {
  ScreenModel model;
  ConsoleCells cells(25, 80, 1, 1);
  model.write("abc");
  cells.render(model);
  // Forgets what the window shows, its cursor included: the frame moves the cursor although the
  // model's has not changed since the last one.
  cells.invalidate();
  const CellFrame frame = cells.render(model);
  ASSERT_EQ(frame.blocks.size(), 1u);
  EXPECT_EQ(glyphs(frame.blocks[0], 0), u"abc");
  EXPECT_TRUE(frame.moveCursor);
}

TEST(ConsoleCells, ASmallerWindowShowsWhatFits) {
  // 75 columns and 24 rows show the model's top left; the cursor is kept inside.
  ScreenModel model(25, 1, 1);
  ConsoleCells cells(24, 75, 1, 1);
  for (int row = 1; row <= 25; ++row) {
    model.gotoXY(1, row);
    model.write(std::string(80, 'x'));
  }
  // The cursor lies outside the window both ways: column 80 is brought back to 75 and row 25 to
  // 24.
  model.gotoXY(80, 25);
  const CellFrame frame = cells.render(model);
  ASSERT_EQ(frame.blocks.size(), 1u);
  EXPECT_EQ(frame.blocks[0].width, 75);
  EXPECT_EQ(frame.blocks[0].height, 24);
  EXPECT_EQ(frame.cursorCol, 75);
  EXPECT_EQ(frame.cursorRow, 24);
}

// A window made too small while the calculator runs (wine never resizes its console: this is
// where it is shown) gets the terminal's message alone, the keys still taken; big enough
// again, it is erased once more and every cell the program wrote is written anew.
TEST(ConsoleCells, AWindowTooSmallShowsTheMessageThenTheWholeDrawingAgain) {
  testing_support::CalcHarness calc{25, 1, 1};
  // The last two numbers are the least size, as columns, then rows: the reverse of the window size
  // before them, but the order the message uses.
  ConsoleCells cells(25, 80, 1, 1, 75, 24);
  EXPECT_FALSE(cells.render(calc.screen).blocks.empty());
  const std::string message = "zorbix: window too small, 75x24 needed";
  EXPECT_EQ(cells.tooSmallMessage(), message);
  struct Case {
    int rows;
    int cols;
  };
  // The first two sizes miss the limit by one, in columns alone and in rows alone, so either is
  // enough to give the message. The last is also too narrow for the text.
  for (const Case c : {Case{25, 74}, Case{23, 80}, Case{20, 60}, Case{3, 10}}) {
    const std::string where = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    cells.resize(c.rows, c.cols);
    ASSERT_TRUE(cells.tooSmall()) << where;
    const CellFrame frame = cells.render(calc.screen);
    EXPECT_TRUE(frame.erase) << where;
    // The message stops one column short of the window's edge: 10 columns leave 9 characters,
    // "zorbix: w". At 60 columns all 38 characters fit, as substr stops at the end of the text.
    EXPECT_EQ(frame.message, message.substr(0, static_cast<std::size_t>(c.cols - 1))) << where;
    EXPECT_TRUE(frame.blocks.empty()) << where;
    EXPECT_TRUE(frame.moveCursor) << where;
    EXPECT_EQ(frame.cursorCol, 1) << where;
    // The cursor waits on the line below the message; the minimum keeps it inside a window of a
    // single row.
    EXPECT_EQ(frame.cursorRow, std::min(2, c.rows)) << where;
    // The key changes the model while the message stands. The next frame must still be empty, and
    // the digit must not be lost.
    calc.press("7");
    EXPECT_TRUE(cells.render(calc.screen).empty()) << where << ": drawn while too small";
  }
  // One 7 was typed at each of the four sizes.
  EXPECT_EQ(calc.display(), "7777");
  cells.resize(25, 80);
  EXPECT_FALSE(cells.tooSmall());
  const CellFrame frame = cells.render(calc.screen);
  EXPECT_TRUE(frame.erase);
  EXPECT_TRUE(frame.message.empty());
  EXPECT_EQ(frame.scrolls, 0);
  // Every cell the program wrote, once, and no other.
  std::vector<int> written(25 * 80, 0);
  for (const CellBlock& block : frame.blocks) {
    std::size_t i = 0;
    for (int row = block.row; row < block.row + block.height; ++row) {
      for (int col = block.col; col < block.col + block.width; ++col) {
        // The block's cells are read in order while col and row count from 1 on the screen, so
        // both loops must run row by row to keep i in step.
        EXPECT_EQ(block.cells[i++], consoleCell(calc.screen.cell(col, row))) << "cell " << col << "," << row;
        ++written[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
      }
    }
  }
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Here own means the console's own: a cell still marked untouched must not be written. Any
      // other must be written exactly once, so a count of 2 would mean that two blocks overlap.
      const bool own = calc.screen.cell(col, row).colour == Cell::kUntouched;
      EXPECT_EQ(written[static_cast<std::size_t>((row - 1) * 80 + col - 1)], own ? 0 : 1)
          << "cell " << col << "," << row;
    }
  }
  EXPECT_TRUE(frame.moveCursor);
  EXPECT_EQ(frame.cursorCol, calc.screen.whereX());
  EXPECT_EQ(frame.cursorRow, calc.screen.whereY());
  // The full drawing has also renewed the record of what is shown, so nothing is left to send.
  EXPECT_TRUE(cells.render(calc.screen).empty());
}

// Bytes from 0x80 up become the UTF-16 glyphs of the code page, and the colour passes through as
// the attribute. Code 0 comes out as a blank, while code 1 is a visible smiley, not a control
// character.
TEST(ConsoleCells, GlyphsAndColoursOfTheCodePage) {
  struct Case {
    std::uint8_t ch;
    int colour;
    ConsoleCell expected;
  };
  const Case cases[] = {
      {'5', 10, {u'5', 10}},        {0xC4, 7, {u'─', 7}},  {0xBA, 7, {u'║', 7}},
      {0xFE, 14, {u'■', 14}},       {0x81, 12, {u'ü', 12}}, {0xFA, 9, {u'·', 9}},
      {0xF0, 9, {u'≡', 9}},         {0, 7, {u' ', 7}},      {1, 15, {u'☺', 15}},
  };
  for (const Case& c : cases) {
    // The code is widened to int for the failure text, since a stream would print a std::uint8_t
    // as a raw character.
    EXPECT_EQ(consoleCell(Cell{c.ch, static_cast<std::uint8_t>(c.colour)}), c.expected) << int{c.ch};
  }
}

}  // namespace
}  // namespace zorbix::console
