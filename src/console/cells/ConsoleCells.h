// Shows a ScreenModel as the cells of a Windows console window by difference: a front grid
// remembers what the window shows, and each frame gives the model's scrolls since the last
// one, the changed cells as rectangles of cells (one rectangle wherever the changes allow),
// and the cursor. A window made smaller than the drawing needs shows the message a
// terminal shows (WindowSize.h). Plain data out, without the console API, so that it is
// tested on every platform; Win32Console carries a frame out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen/FrontGrid.h"
#include "console/screen/ScreenModel.h"

namespace zorbix::console {

// One cell as the console holds it: a UTF-16 glyph and the attribute word, whose low four
// bits are the foreground in the PC's colour numbers and the next four the background.
struct ConsoleCell {
  char16_t glyph = u' ';
  std::uint16_t attributes = 0;
  bool operator==(const ConsoleCell&) const = default;
};

// The console cell showing a cell of the model: its glyph, its colour on black.
ConsoleCell consoleCell(const Cell& cell);

// A rectangle of cells, row by row, at 1-based window positions.
struct CellBlock {
  int col = 1;
  int row = 1;
  int width = 0;
  int height = 0;
  std::vector<ConsoleCell> cells;
};

struct CellFrame {
  bool erase = false;  // first: blank the whole window, in the console's own colours
  int scrolls = 0;     // then: scroll the window's contents up by this many rows
  std::string message;            // then: this text on the first row, in the console's own colours
  std::vector<CellBlock> blocks;  // then: write these
  bool moveCursor = false;        // last: put the cursor at cursorCol, cursorRow
  int cursorCol = 0;
  int cursorRow = 0;
  bool empty() const { return !erase && scrolls == 0 && message.empty() && blocks.empty() && !moveCursor; }
};

class ConsoleCells {
 public:
  // The window's size and where its cursor stands (1-based; 0: not known); the least
  // window the drawing needs (0: any).
  ConsoleCells(int rows, int columns, int cursorCol = 0, int cursorRow = 0, int minColumns = 0,
               int minRows = 0);

  // What brings the window up to the model: the scrolls since the last frame, every cell
  // the program wrote that the window does not show yet, the cursor where it moved. While
  // the window is too small, it is erased once and shows only tooSmallMessage() on its
  // first row, with the cursor on the row below; the model goes on changing unseen. Once
  // the window is big enough again, it is erased again and every cell the program wrote is
  // written anew, whatever the console made of the old drawing.
  CellFrame render(const ScreenModel& model);

  // Forgets what the window shows: the next frame writes every cell the program wrote,
  // and the cursor.
  void invalidate();
  // The window's new size; invalidates.
  void resize(int rows, int columns);

  int rows() const { return front_.rows(); }
  int columns() const { return front_.columns(); }
  bool tooSmall() const { return columns() < minColumns_ || rows() < minRows_; }
  std::string tooSmallMessage() const;

 private:
  struct Shown {
    bool known = false;  // false: the console's own cell, or not known since a disturbance
    ConsoleCell cell;
  };

  void scroll(int lines);
  CellFrame renderTooSmall(const ScreenModel& model);
  bool fillBlock(const ScreenModel& model, CellBlock& block, const std::vector<bool>& changed);

  FrontGrid<Shown> front_;  // what the window shows
  int cursorCol_;
  int cursorRow_;
  int minColumns_;
  int minRows_;
  bool messageDue_;              // too small since the last resize, message not shown yet
  bool showedTooSmall_ = false;  // the window shows the message, not the drawing
};

}  // namespace zorbix::console
