// Shows a ScreenModel as the cells of a Windows console window by difference: a front grid
// remembers what the window shows, and each frame gives the model's scrolls since the last
// one, the changed cells as rectangles of cells (one rectangle wherever the changes allow),
// and the cursor. Plain data out, without the console API, so that it is tested on every
// platform; Win32Console carries a frame out.
#pragma once

#include <cstdint>
#include <vector>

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
  int scrolls = 0;  // first: scroll the window's contents up by this many rows
  std::vector<CellBlock> blocks;  // then: write these
  bool moveCursor = false;        // last: put the cursor at cursorCol, cursorRow
  int cursorCol = 0;
  int cursorRow = 0;
  bool empty() const { return scrolls == 0 && blocks.empty() && !moveCursor; }
};

class ConsoleCells {
 public:
  // The window's size and where its cursor stands (1-based; 0: not known).
  ConsoleCells(int rows, int columns, int cursorCol = 0, int cursorRow = 0);

  // What brings the window up to the model: the scrolls since the last frame, every cell
  // the program wrote that the window does not show yet, the cursor where it moved.
  CellFrame render(const ScreenModel& model);

  // Forgets what the window shows: the next frame writes every cell the program wrote,
  // and the cursor.
  void invalidate();
  // The window's new size; invalidates.
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  struct Shown {
    bool known = false;  // false: the console's own cell, or not known since a disturbance
    ConsoleCell cell;
  };
  Shown& front(int col, int row) {
    return front_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(drawColumns_) +
                  static_cast<std::size_t>(col - 1)];
  }

  void scroll(int lines);
  bool fillBlock(const ScreenModel& model, CellBlock& block, const std::vector<bool>& changed);

  int rows_;
  int columns_;
  int drawColumns_;  // the window's columns, at most the model's 80
  std::vector<Shown> front_;
  std::uint64_t scrolls_ = 0;  // the model's scroll count at the last frame
  const ScreenModel* lastModel_ = nullptr;
  std::vector<std::uint64_t> seenStamps_;
  int cursorCol_;
  int cursorRow_;
};

}  // namespace zorbix::console
