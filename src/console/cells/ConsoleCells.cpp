// The screen model as console cells, by difference.
#include "console/cells/ConsoleCells.h"

#include <algorithm>
#include <climits>

#include "console/screen/Cp437.h"
#include "console/screen/WindowSize.h"

namespace zorbix::console {
namespace {

bool isBlank(char16_t glyph) { return glyph == u' '; }

// A blank shows the same in every foreground colour on black.
bool looksAlike(const ConsoleCell& a, const ConsoleCell& b) {
  return isBlank(a.glyph) && isBlank(b.glyph) ? a.attributes >> 4 == b.attributes >> 4 : a == b;
}

}  // namespace

ConsoleCell consoleCell(const Cell& cell) {
  return {static_cast<char16_t>(cp437ToUnicode(cell.ch)), static_cast<std::uint16_t>(cell.colour & 15)};
}

ConsoleCells::ConsoleCells(int rows, int columns, int cursorCol, int cursorRow, int minColumns, int minRows)
    : front_(rows, columns),
      cursorCol_(cursorCol),
      cursorRow_(cursorRow),
      minColumns_(minColumns),
      minRows_(minRows),
      messageDue_(tooSmall()) {}

std::string ConsoleCells::tooSmallMessage() const { return windowTooSmallMessage(minColumns_, minRows_); }

void ConsoleCells::invalidate() {
  front_.clear();
  front_.forgetRows();
  cursorCol_ = 0;
  cursorRow_ = 0;
}

void ConsoleCells::resize(int rows, int columns) {
  front_.resize(rows, columns);
  cursorCol_ = 0;
  cursorRow_ = 0;
  messageDue_ = tooSmall();  // a console that reflows its lines has moved the old message
}

// The window is too small for the drawing: the message alone, cut to fit one row. The
// model's scrolls meanwhile are not replayed.
CellFrame ConsoleCells::renderTooSmall(const ScreenModel& model) {
  front_.takeScrolls(model);
  front_.forgetRows();
  showedTooSmall_ = true;
  CellFrame frame;
  if (!messageDue_) return frame;
  messageDue_ = false;
  front_.clear();
  frame.erase = true;
  frame.message = tooSmallMessage();
  frame.message.resize(std::min(frame.message.size(), static_cast<std::size_t>(columns() - 1)));
  frame.moveCursor = true;
  frame.cursorCol = cursorCol_ = 1;
  frame.cursorRow = cursorRow_ = std::min(2, rows());
  return frame;
}

// The window's contents move up as the model's did; the rows that come in at the bottom
// are the console's own.
void ConsoleCells::scroll(int lines) {
  front_.scrollUp(lines);
  // Scrolling takes the cursor along to the bottom row.
  cursorCol_ = 0;
  cursorRow_ = 0;
}

// Fills the block from the changed cells of the model and what the window shows around
// them; false if the block covers a cell whose content is not known.
bool ConsoleCells::fillBlock(const ScreenModel& model, CellBlock& block, const std::vector<bool>& changed) {
  block.cells.clear();
  block.cells.reserve(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height));
  for (int row = block.row; row < block.row + block.height; ++row) {
    for (int col = block.col; col < block.col + block.width; ++col) {
      const std::size_t at = front_.index(col, row);
      if (changed[at]) {
        block.cells.push_back(consoleCell(model.cell(col, row)));
      } else if (front_[at].known) {
        block.cells.push_back(front_[at].cell);
      } else {
        return false;
      }
    }
  }
  return true;
}

CellFrame ConsoleCells::render(const ScreenModel& model) {
  if (tooSmall()) return renderTooSmall(model);
  CellFrame frame;
  if (showedTooSmall_) {
    // Whatever the console made of the old drawing while the window was small goes with
    // the message; every cell the program wrote is written anew (the resize forgot them).
    showedTooSmall_ = false;
    front_.takeScrolls(model);
    frame.erase = true;
  }
  if (const std::uint64_t scrolls = front_.takeScrolls(model); scrolls > 0) {
    frame.scrolls = static_cast<int>(std::min<std::uint64_t>(scrolls, static_cast<std::uint64_t>(rows())));
    scroll(frame.scrolls);
  }

  std::vector<bool> changed(front_.size(), false);
  int top = 0;
  int bottom = 0;
  int left = INT_MAX;
  int right = 0;
  front_.scanRows(model, [&](int row) {
    for (int col = 1; col <= front_.drawColumns(); ++col) {
      const Cell& cell = model.cell(col, row);
      if (cell.colour == Cell::kUntouched) continue;  // the console's own cell
      const Shown& shown = front_.at(col, row);
      if (shown.known && looksAlike(consoleCell(cell), shown.cell)) continue;
      changed[front_.index(col, row)] = true;
      if (top == 0) top = row;
      bottom = row;
      left = std::min(left, col);
      right = std::max(right, col);
    }
  });

  if (top != 0) {
    CellBlock whole{left, top, right - left + 1, bottom - top + 1, {}};
    if (fillBlock(model, whole, changed)) {
      frame.blocks.push_back(std::move(whole));
    } else {
      // The console's own cells lie among the changes: a block for each run of a row that
      // holds only changed and known cells.
      for (int row = top; row <= bottom; ++row) {
        int col = left;
        while (col <= right) {
          auto at = [&](int c) { return front_.index(c, row); };
          if (!changed[at(col)]) {
            ++col;
            continue;
          }
          int end = col;
          for (int c = col + 1; c <= right && (changed[at(c)] || front_[at(c)].known); ++c) {
            if (changed[at(c)]) end = c;
          }
          CellBlock run{col, row, end - col + 1, 1, {}};
          fillBlock(model, run, changed);
          frame.blocks.push_back(std::move(run));
          col = end + 1;
        }
      }
    }
    for (const CellBlock& block : frame.blocks) {
      std::size_t i = 0;
      for (int row = block.row; row < block.row + block.height; ++row) {
        for (int col = block.col; col < block.col + block.width; ++col) {
          front_.at(col, row) = Shown{true, block.cells[i++]};
        }
      }
    }
  }

  const int col = std::min(model.whereX(), columns());
  const int row = std::min(model.whereY(), rows());
  if (col != cursorCol_ || row != cursorRow_) {
    frame.moveCursor = true;
    frame.cursorCol = col;
    frame.cursorRow = row;
    cursorCol_ = col;
    cursorRow_ = row;
  }
  return frame;
}

}  // namespace zorbix::console
