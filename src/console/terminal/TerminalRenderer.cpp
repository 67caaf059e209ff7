// The terminal renderer: a ScreenModel shown by difference. The sequences it sends are
// listed in Escapes.h.
#include "console/terminal/TerminalRenderer.h"

#include <algorithm>
#include <array>

#include "console/screen/Cp437.h"
#include "console/screen/Glyphs.h"
#include "console/screen/WindowSize.h"
#include "console/terminal/Escapes.h"

namespace zorbix::console {
namespace {

// ANSI foregrounds of the 16 text-mode colours: the PC numbers blue as 1 and red as 4,
// ANSI the other way round, and its bright colours are 90 to 97.
constexpr std::array<int, 16> kAnsiForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                 90, 94, 92, 96, 91, 95, 93, 97};

// Control sequence with one count, the count left out when it is 1.
std::string csi(int count, char final) {
  std::string s(esc::kCsi);
  if (count != 1) s += std::to_string(count);
  s.push_back(final);
  return s;
}

std::string cup(int col, int row) {
  if (col == 1 && row == 1) return std::string(esc::kCursorHome);
  if (col == 1) return std::string(esc::kCsi) + std::to_string(row) + "H";
  return std::string(esc::kCsi) + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

TerminalRenderer::TerminalRenderer(const Options& options)
    : front_(options.rows, options.columns),
      lineFeedReturns_(options.lineFeedReturns),
      charset_(options.charset),
      minColumns_(options.minColumns),
      minRows_(options.minRows),
      drawsCursor_(options.drawsCursor),
      cursorCol_(options.cursorCol),
      cursorRow_(options.cursorRow) {
  if (cursorRow_ < 1 || cursorRow_ > front_.rows()) cursorRow_ = 0;
  if (cursorCol_ < 1 || cursorCol_ > front_.columns()) cursorCol_ = 0;
}

void TerminalRenderer::invalidate() {
  front_.clear();
  front_.forgetRows();
  markCol_ = markRow_ = 0;
  pen_ = -1;  // set the colour afresh too: whatever disturbed the terminal may have changed it
}

void TerminalRenderer::resize(int rows, int columns) {
  front_.resize(rows, columns);
  eraseBelow_ = true;
  messageDue_ = tooSmall();  // a terminal that reflows its lines has moved the old one
  markCol_ = markRow_ = 0;
  pen_ = -1;
  cursorCol_ = 0;
  cursorRow_ = 0;
}

std::string TerminalRenderer::tooSmallMessage() const { return windowTooSmallMessage(minColumns_, minRows_); }

// Erases the whole screen: row 1, then from row 2 to the end.
void TerminalRenderer::eraseScreen(std::string& out) {
  // Erased cells and the message take the terminal's own colours. Always sent: after a
  // resize the colour in force is not known.
  out += esc::kDefaultAttributes;
  pen_ = -1;
  moveTo(out, 1, 1);
  out += esc::kEraseRow;
  if (front_.rows() > 1) {
    moveTo(out, 1, 2);
    out += esc::kEraseBelow;
  }
  front_.clear();
  markCol_ = markRow_ = 0;
}

// The window is too small for the drawing: the message alone, in the terminal's own colours,
// cut to fit one row. The model goes on changing unseen; its scrolls are not replayed.
std::string TerminalRenderer::renderTooSmall(const ScreenModel& model) {
  front_.takeScrolls(model);
  front_.forgetRows();
  showedTooSmall_ = true;
  std::string out;
  if (!messageDue_) return out;
  messageDue_ = false;
  eraseScreen(out);
  moveTo(out, 1, 1);
  std::string message = tooSmallMessage();
  message.resize(std::min(message.size(), static_cast<std::size_t>(front_.columns() - 1)));
  out += message;
  cursorCol_ = 1 + static_cast<int>(message.size());
  moveTo(out, 1, std::min(2, front_.rows()));
  return out;
}

std::string TerminalRenderer::release() {
  std::string out;
  if (graphics_) out += esc::kAsciiSet;
  if (pen_ >= 0) out += esc::kDefaultAttributes;
  graphics_ = false;
  pen_ = -1;
  return out;
}

std::string TerminalRenderer::render(const ScreenModel& model, bool last) {
  if (tooSmall()) return renderTooSmall(model);
  std::string out;
  if (showedTooSmall_) {
    // Whatever the terminal made of the old drawing while the window was small (a
    // terminal that reflows its lines moves pieces of it anywhere) goes with the message.
    showedTooSmall_ = false;
    eraseBelow_ = false;
    front_.takeScrolls(model);
    eraseScreen(out);
  }
  if (const std::uint64_t scrolls = front_.takeScrolls(model); scrolls > 0) scroll(out, scrolls);

  const int drawRows = front_.drawRows(model);
  front_.scanRows(model, [&](int row) {
    for (int col = 1; col <= front_.drawColumns(); ++col) {
      const Cell& cell = model.cell(col, row);
      const Cell& shown = front_.at(col, row);
      if (cell.colour == Cell::kUntouched) continue;  // the terminal's own cell
      if (shown.colour != Cell::kUntouched &&
          (isBlank(cell.ch) ? isBlank(shown.ch) : cell == shown)) {
        continue;
      }
      drawCell(out, model, col, row);
    }
  });

  if (eraseBelow_) {
    eraseBelow_ = false;
    eraseBelowDrawing(out, model, drawRows);
  }
  if (drawsCursor_) {
    if (!last) {
      markCursor(out, model, drawRows, !out.empty());
    } else if (markCol_ != 0) {
      unmarkCursor(out, model);
    }
  }

  const int col = std::min(model.whereX(), front_.columns());
  const int row = std::min(model.whereY(), front_.rows());
  if (col != cursorCol_ || row != cursorRow_) moveTo(out, col, row);
  if (graphics_) {
    out += esc::kAsciiSet;
    graphics_ = false;
  }
  return out;
}

// The cursor as its cell in reverse video, in the cell's colour (the terminal's own where
// the program never wrote it): drawn again when the cursor moved, or when anything was
// drawn, which may have been that cell.
void TerminalRenderer::markCursor(std::string& out, const ScreenModel& model, int drawRows,
                                  bool drewCells) {
  const int col = model.whereX();
  const int row = model.whereY();
  if (!drewCells && col == markCol_ && row == markRow_) return;
  if (markCol_ != 0 && (col != markCol_ || row != markRow_)) unmarkCursor(out, model);
  if (col > front_.drawColumns() || row > drawRows) return;
  const Cell& cell = model.cell(col, row);
  moveTo(out, col, row);
  if (cell.colour != Cell::kUntouched) {
    setPen(out, cell.colour);
  } else if (pen_ >= 0) {
    out += esc::kDefaultAttributes;
    pen_ = -1;
  }
  out += esc::kReverseOn;
  appendGlyph(out, cell.colour != Cell::kUntouched ? cell.ch : std::uint8_t{' '});
  out += esc::kReverseOff;
  advanceCursor();
  front_.at(col, row) = Cell{};  // not its own look: drawn afresh with the next change of its row
  markCol_ = col;
  markRow_ = row;
}

// The cell that showed the cursor as it is.
void TerminalRenderer::unmarkCursor(std::string& out, const ScreenModel& model) {
  const int col = markCol_;
  const int row = markRow_;
  markCol_ = markRow_ = 0;
  if (model.cell(col, row).colour != Cell::kUntouched) {
    drawCell(out, model, col, row);
    return;
  }
  moveTo(out, col, row);
  if (pen_ >= 0) {
    out += esc::kDefaultAttributes;
    pen_ = -1;
  }
  appendGlyph(out, ' ');
  advanceCursor();
}

// The last of the first drawRows rows that holds a cell the program wrote, or 0.
int TerminalRenderer::lastDrawnRow(const ScreenModel& model, int drawRows) const {
  for (int row = drawRows; row >= 1; --row) {
    for (int col = 1; col <= front_.drawColumns(); ++col) {
      if (model.cell(col, row).colour != Cell::kUntouched) return row;
    }
  }
  return 0;
}

std::string TerminalRenderer::toRowBelowDrawing(const ScreenModel& model) const {
  const int last = showedTooSmall_ ? 1 : lastDrawnRow(model, front_.drawRows(model));
  if (last == 0) return {};
  std::string out = cup(1, std::min(last + 1, front_.rows()));
  if (last >= front_.rows()) out += "\r\n";
  return out;
}

// Erases the terminal below the last row that holds a cell the program wrote.
void TerminalRenderer::eraseBelowDrawing(std::string& out, const ScreenModel& model, int drawRows) {
  const int last = lastDrawnRow(model, drawRows);
  if (last == 0 || last >= front_.rows()) return;
  if (pen_ >= 0) {
    out += esc::kDefaultAttributes;  // erased cells take the terminal's own background
    pen_ = -1;
  }
  moveTo(out, 1, last + 1);
  out += esc::kEraseBelow;
  for (int row = last + 1; row <= front_.rows(); ++row) {
    for (int col = 1; col <= front_.drawColumns(); ++col) front_.at(col, row) = Cell{};
  }
}

// Line feeds on the bottom row scroll the terminal as the model scrolled, so the rows that
// leave the top go to the user's scrollback.
void TerminalRenderer::scroll(std::string& out, std::uint64_t count) {
  if (pen_ >= 0) {
    out += esc::kDefaultAttributes;
    pen_ = -1;
  }
  moveTo(out, cursorCol_ != 0 ? cursorCol_ : 1, front_.rows());
  const int lines = static_cast<int>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(front_.rows())));
  out.append(static_cast<std::size_t>(lines), '\n');
  if (lineFeedReturns_) cursorCol_ = 1;
  if (markRow_ != 0) {  // the cell shown as the cursor went up with the rest
    markRow_ -= lines;
    if (markRow_ < 1) markCol_ = markRow_ = 0;
  }
  front_.scrollUp(lines);
}

void TerminalRenderer::drawCell(std::string& out, const ScreenModel& model, int col, int row) {
  const Cell& cell = model.cell(col, row);
  if (col != cursorCol_ || row != cursorRow_) moveTo(out, col, row);
  if (!isBlank(cell.ch)) {
    setPen(out, cell.colour);
  } else if (pen_ < 0) {
    setPen(out, blankColour(model, col, row));
  }
  appendGlyph(out, cell.ch);
  front_.at(col, row) = Cell{cell.ch, static_cast<std::uint8_t>(pen_)};
  advanceCursor();
}

// A blank needs some colour on black when none is set: take the one the row needs next.
int TerminalRenderer::blankColour(const ScreenModel& model, int col, int row) const {
  for (int c = col + 1; c <= front_.drawColumns(); ++c) {
    const Cell& cell = model.cell(c, row);
    if (cell.colour != Cell::kUntouched && !isBlank(cell.ch)) return cell.colour;
  }
  return model.cell(col, row).colour;
}

void TerminalRenderer::advanceCursor() {
  // After the last column the terminal holds the cursor there with a wrap pending; where a
  // relative move would take it differs between terminals.
  if (cursorCol_ >= front_.columns()) {
    cursorCol_ = 0;
  } else {
    ++cursorCol_;
  }
}

void TerminalRenderer::setPen(std::string& out, int colour) {
  if (colour == pen_) return;
  const std::string fg = std::to_string(kAnsiForeground[static_cast<std::size_t>(colour & 15)]);
  if (pen_ < 0) {
    out += esc::kResetThenForeground;
    out += fg;
    out += esc::kOnBlack;
  } else {
    out += esc::kCsi;
    out += fg;
    out += 'm';
  }
  pen_ = colour;
}

void TerminalRenderer::appendGlyph(std::string& out, std::uint8_t ch) {
  switch (charset_) {
    case Charset::Utf8:
      out += cp437ToUtf8(ch);
      return;
    case Charset::DecGraphics: {
      // Blanks too are written in ASCII: some terminals (mlterm) draw a blank of the
      // line-drawing set as a box.
      const char letter = decLetter(ch);
      const bool graphic = letter != 0;
      if (graphic != graphics_) {
        out += graphic ? esc::kLineDrawingSet : esc::kAsciiSet;
        graphics_ = graphic;
      }
      out.push_back(graphic ? letter : asciiStandIn(ch));
      return;
    }
  }
}

// Appends the glyph a cell shows if writing it again changes nothing on the terminal: the
// cell is known, and the pen and character set in force fit it.
bool TerminalRenderer::appendPlain(std::string& out, const Cell& cell) const {
  if (cell.colour == Cell::kUntouched) return false;
  if (isBlank(cell.ch) ? pen_ < 0 : cell.colour != pen_) return false;
  switch (charset_) {
    case Charset::Utf8: out += cp437ToUtf8(cell.ch); return true;
    case Charset::DecGraphics:
      if (const char letter = decLetter(cell.ch); (letter != 0) == graphics_) {
        out.push_back(letter != 0 ? letter : asciiStandIn(cell.ch));
        return true;
      }
      return false;
  }
  return false;
}

// From column fromCol to toCol on the cursor's row: CUF, or the cells in between written
// again when that is shorter.
std::string TerminalRenderer::forward(int fromCol, int toCol, int row) const {
  std::string move = csi(toCol - fromCol, 'C');
  std::string text;
  for (int col = fromCol; col < toCol; ++col) {
    if (col > front_.drawColumns() || !appendPlain(text, front_.at(col, row)) || text.size() >= move.size()) {
      return move;
    }
  }
  return text;
}

// The cheapest way from the cursor to (col, row): CUP, or a vertical step (LF, CUD, CUU)
// followed by a horizontal one (CR, BS, CUF, CUB, or cells written again).
void TerminalRenderer::moveTo(std::string& out, int col, int row) {
  std::string best = cup(col, row);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (cursorRow_ != 0) {
    const std::string prefix = cursorCol_ == 0 ? "\r" : "";
    const int fromCol = cursorCol_ == 0 ? 1 : cursorCol_;
    struct Vertical {
      std::string bytes;
      int col;
    };
    std::array<Vertical, 2> verticals;
    int count = 0;
    if (row == cursorRow_) {
      verticals[count++] = {prefix, fromCol};
    } else if (row > cursorRow_) {
      verticals[count++] = {prefix + std::string(static_cast<std::size_t>(row - cursorRow_), '\n'),
                            lineFeedReturns_ ? 1 : fromCol};
      verticals[count++] = {prefix + csi(row - cursorRow_, 'B'), fromCol};
    } else {
      verticals[count++] = {prefix + csi(cursorRow_ - row, 'A'), fromCol};
    }
    for (int i = 0; i < count; ++i) {
      const Vertical& v = verticals[static_cast<std::size_t>(i)];
      if (v.bytes.size() >= best.size()) continue;
      if (v.col == col) {
        consider(v.bytes);
        continue;
      }
      consider(v.bytes + "\r" + (col == 1 ? std::string() : forward(1, col, row)));
      if (col > v.col) {
        consider(v.bytes + forward(v.col, col, row));
      } else {
        consider(v.bytes + std::string(static_cast<std::size_t>(v.col - col), '\b'));
        consider(v.bytes + csi(v.col - col, 'D'));
      }
    }
  }
  out += best;
  cursorCol_ = col;
  cursorRow_ = row;
}

}  // namespace zorbix::console
