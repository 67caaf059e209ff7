// The final screen as text.
#include "console/screen/ScreenText.h"

#include <string_view>

#include "console/screen/Cp437.h"
#include "console/screen/Glyphs.h"

namespace zorbix::console {

std::string screenText(const ScreenModel& model) {
  auto visible = [](const Cell& cell) {
    return cell.colour != Cell::kUntouched && !isBlank(cell.ch);
  };
  // Stays 0 when nothing is visible, which makes the result empty; blank rows above the last
  // visible one still give a bare newline.
  int last = 0;
  for (int row = 1; row <= model.rows(); ++row) {
    for (int col = 1; col <= model.columns(); ++col) {
      if (visible(model.cell(col, row))) last = row;
    }
  }
  std::string out;
  for (int row = 1; row <= last; ++row) {
    std::string line;
    for (int col = 1; col <= model.columns(); ++col) {
      const Cell& cell = model.cell(col, row);
      line += cell.colour == Cell::kUntouched ? std::string_view(" ") : cp437ToUtf8(cell.ch);
    }
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace zorbix::console
