// The in-memory text screen.
#include "console/screen/ScreenModel.h"

#include <algorithm>

namespace zorbix::console {

// Member order matters: rows_ is declared first, so the cursor clamp and both vector sizes use the
// corrected count; rows 10 with cursorRow 40 gives 25 rows and the cursor on row 25.
ScreenModel::ScreenModel(int rows, int cursorCol, int cursorRow)
    : rows_(std::max(rows, 25)),
      col_(std::clamp(cursorCol, 1, kColumns)),
      row_(std::clamp(cursorRow, 1, rows_)),
      cells_(static_cast<std::size_t>(rows_) * kColumns),
      rowStamps_(static_cast<std::size_t>(rows_), 0) {}

void ScreenModel::gotoXY(int col, int row) {
  if (col < 1 || col > kColumns || row < 1 || row > rows_) return;
  col_ = col;
  row_ = row;
}

// Wraps at once after column 80, so the cursor stays on a valid cell; a glyph in column 80 of the
// last row scrolls immediately.
void ScreenModel::write(char c) {
  Cell& target = cells_[index(col_, row_)];
  target.ch = static_cast<std::uint8_t>(c);
  target.colour = colour_;
  rowStamps_[static_cast<std::size_t>(row_ - 1)] = ++changes_;
  if (col_ < kColumns) {
    ++col_;
  } else {
    col_ = 1;
    nextRow();
  }
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) write(c);
}

void ScreenModel::lineEnd() {
  col_ = 1;
  nextRow();
}

// Text longer than width is written whole; "42" in width 5 gets three blanks first.
void ScreenModel::writeRight(std::string_view text, int width) {
  for (int i = static_cast<int>(text.size()); i < width; ++i) write(' ');
  write(text);
}

std::string ScreenModel::text(int row, int fromCol, int toCol) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, kColumns);
  for (int col = fromCol; col <= toCol; ++col) out.push_back(static_cast<char>(cell(col, row).ch));
  return out;
}

void ScreenModel::nextRow() {
  if (row_ < rows_) {
    ++row_;
  } else {
    scrollUp();
  }
}

void ScreenModel::scrollUp() {
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
  ++scrolls_;
  // The contents of the rows have moved, so each takes a fresh stamp: with changes_ at 10, 25 rows
  // get 11 to 35.
  for (auto& stamp : rowStamps_) stamp = ++changes_;
}

}  // namespace zorbix::console
