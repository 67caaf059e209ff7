// The in-memory text screen: 80 columns of code page 437 cells with colours, a cursor,
// wrapping and scrolling. The calculator draws only here; a terminal shows a copy of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorbix::console {

struct Cell {
  static constexpr std::uint8_t kUntouched = 0xFF;  // never written: the terminal's own cell
  std::uint8_t ch = ' ';                // code page 437 code
  std::uint8_t colour = kUntouched;     // foreground 0..15 on black, or kUntouched
  bool operator==(const Cell&) const = default;
};

class ScreenModel {
 public:
  static constexpr int kColumns = 80;

  // rows: at least 25, the screen the calculator expects. Positions are 1-based.
  explicit ScreenModel(int rows = 25, int cursorCol = 1, int cursorRow = 1);

  int columns() const { return kColumns; }
  int rows() const { return rows_; }

  void gotoXY(int col, int row);  // outside the screen: ignored
  int whereX() const { return col_; }
  int whereY() const { return row_; }
  void setColor(int colour) { colour_ = static_cast<std::uint8_t>(colour & 15); }
  int color() const { return colour_; }

  void write(char c);                   // one glyph; wraps past column 80, scrolls on the last row
  void write(std::string_view text);    // glyphs, as write(char) one after the other
  void lineEnd();                       // column 1 of the next row, scrolling on the last row
  void writeRight(std::string_view text, int width);  // blanks up to width, then text

  const Cell& cell(int col, int row) const { return cells_[index(col, row)]; }
  // Row text as code page 437 bytes, columns from..to inclusive.
  std::string text(int row, int fromCol = 1, int toCol = kColumns) const;

  // Times the screen has scrolled up by one row since it was made.
  std::uint64_t scrollCount() const { return scrolls_; }

  // A number that changes whenever a cell of the row changes: a renderer skips the rows
  // whose stamp it has seen.
  std::uint64_t rowStamp(int row) const { return rowStamps_[static_cast<std::size_t>(row - 1)]; }

 private:
  std::size_t index(int col, int row) const {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(col - 1);
  }
  void scrollUp();
  void nextRow();

  int rows_;
  int col_;
  int row_;
  std::uint8_t colour_ = 7;
  std::uint64_t scrolls_ = 0;
  std::uint64_t changes_ = 0;
  std::vector<Cell> cells_;
  std::vector<std::uint64_t> rowStamps_;
};

}  // namespace zorbix::console
