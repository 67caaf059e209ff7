// The terminal renderer, and the list of everything zorbix sends to a terminal.
//
// Every escape sequence and control character the program emits, in one place:
//   CR "\r", LF "\n", BS "\b"      cursor to column 1; one row down (scrolls on the bottom
//                                   row; also CR when the driver's ONLCR is on); one left
//   ESC [ n A, ESC [ n B            cursor up / down n rows (CUU, CUD; n left out when 1)
//   ESC [ n C, ESC [ n D            cursor right / left n columns (CUF, CUB)
//   ESC [ r ; c H, ESC [ r H, ESC [ H   cursor to row r, column c (CUP)
//   ESC [ 0 ; f ; 40 m              all attributes reset, foreground f on black (SGR), the
//                                   first colour after the terminal's own attributes
//   ESC [ f m                       foreground f: 30-37 and 90-97 (the bright ones, as in
//                                   xterm, tmux and console_codes(4))
//   ESC [ 0 m                       the terminal's own attributes again (on exit, and before
//                                   scrolling so new rows get the user's background)
//   ESC ( 0, ESC ( B                G0 to the DEC line-drawing set and back to ASCII (only
//                                   with the DEC charset, and only for glyphs the set has:
//                                   blanks are ASCII; a render always ends in ASCII)
//   ESC [ > q, ESC [ > c, ESC 7 ESC [ ? u ESC 8, ESC [ 6 n
//                                   the start-up queries, in one write: XTVERSION, the
//                                   secondary device attributes, the enhanced keyboard's
//                                   flags, the cursor position (DSR; the answer is
//                                   ESC [ r ; c R); see TerminalQueries.h
//   ESC [ > 1 u, ESC [ < u          the enhanced keyboard's flag pushed and popped, only
//                                   where it answered the query
//   ESC [ > 4 ; 2 m, ESC [ > 4 ; 1 m, ESC [ > 4 m
//                                   xterm's and mlterm's modifyOtherKeys, and back to the
//                                   terminal's own setting, only where they named themselves
//   ESC =, ESC >                    keypad-transmit on and off, only for st
//   ESC [ 999 B "\r"                to the bottom row, column 1, when the position is unknown
//   ESC [ J                         erase from the cursor to the end of the screen: only in
//                                   the first render after a resize, below the last row
//                                   the program drew, where a terminal that pulled lines
//                                   out of its scrollback left pieces of the old panel
// Text is UTF-8 (or ASCII with the DEC or ASCII charsets). Nothing else is sent: no
// alternate screen, no other clearing, no scroll region. The terminal is expected to keep the
// cursor on the row after writing its last column (terminfo "am" with "xenl", as xterm,
// tmux, screen and linux are); the column is then treated as unknown until a CR or CUP.
#include "console/terminal/TerminalRenderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/screen/Cp437.h"

namespace zorbix::console {
namespace {

// ANSI foregrounds of the 16 text-mode colours: the PC numbers blue as 1 and red as 4,
// ANSI the other way round, and its bright colours are 90 to 97.
constexpr std::array<int, 16> kAnsiForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                 90, 94, 92, 96, 91, 95, 93, 97};

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

// Control sequence with one count, the count left out when it is 1.
std::string csi(int count, char final) {
  std::string s = "\x1b[";
  if (count != 1) s += std::to_string(count);
  s.push_back(final);
  return s;
}

std::string cup(int col, int row) {
  if (col == 1 && row == 1) return "\x1b[H";
  if (col == 1) return "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// The box characters of code page 437, codes 179 to 218, by the arms they have.
enum Arm : std::uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };
constexpr int kFirstBox = 179;
constexpr std::array<std::uint8_t, 40> kBoxArms = {
    kUp | kDown, kUp | kDown | kLeft, kUp | kDown | kLeft, kUp | kDown | kLeft,  // │ ┤ ╡ ╢
    kDown | kLeft, kDown | kLeft, kUp | kDown | kLeft, kUp | kDown,              // ╖ ╕ ╣ ║
    kDown | kLeft, kUp | kLeft, kUp | kLeft, kUp | kLeft,                        // ╗ ╝ ╜ ╛
    kDown | kLeft, kUp | kRight, kUp | kLeft | kRight, kDown | kLeft | kRight,   // ┐ └ ┴ ┬
    kUp | kDown | kRight, kLeft | kRight, 15, kUp | kDown | kRight,              // ├ ─ ┼ ╞
    kUp | kDown | kRight, kUp | kRight, kDown | kRight, kUp | kLeft | kRight,    // ╟ ╚ ╔ ╩
    kDown | kLeft | kRight, kUp | kDown | kRight, kLeft | kRight, 15,            // ╦ ╠ ═ ╬
    kUp | kLeft | kRight, kUp | kLeft | kRight, kDown | kLeft | kRight,          // ╧ ╨ ╤
    kDown | kLeft | kRight, kUp | kRight, kUp | kRight, kDown | kRight,          // ╥ ╙ ╘ ╒
    kDown | kRight, 15, 15, kUp | kLeft, kDown | kRight,                         // ╓ ╫ ╪ ┘ ┌
};

// The DEC line-drawing letter for a set of arms (0 where there is none).
constexpr std::array<char, 16> kDecByArms = {0,   0,   0,   'x', 0,   'j', 'k', 'u',
                                             0,   'm', 'l', 't', 'q', 'v', 'w', 'n'};

// ASCII stand-ins, outside UTF-8, for the codes outside 32..126 that the DEC line-drawing
// set has no glyph for, by ranges of code page 437.
constexpr std::string_view kAsciiLow = " ??????.?o?????*><|!PS_|^v><L-^v";             // 0..31
constexpr std::string_view kAsciiLatin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>";  // 128..175
constexpr std::string_view kAsciiHigh = "aBGpSsmtFTOd8fen=+><||/~o..vn2# ";           // 224..255

char asciiStandIn(std::uint8_t ch) {
  if (ch < 32) return kAsciiLow[ch];
  if (ch < 127) return static_cast<char>(ch);
  if (ch == 127) return '^';
  if (ch < 176) return kAsciiLatin[ch - 128u];
  if (ch >= kFirstBox && ch < kFirstBox + 40) {
    const std::uint8_t arms = kBoxArms[ch - kFirstBox];
    if (arms == (kUp | kDown)) return '|';
    if (arms == (kLeft | kRight)) return '-';
    return '+';
  }
  if (ch < 224) return '#';  // shades and blocks
  return kAsciiHigh[ch - 224u];
}

// The DEC line-drawing letter showing code ch, or 0 where the set has none.
char decLetter(std::uint8_t ch) {
  if (ch >= kFirstBox && ch < kFirstBox + 40) return kDecByArms[kBoxArms[ch - kFirstBox]];
  switch (ch) {
    case 176: case 177: case 178: case 219: return 'a';  // shades: the checkerboard
    case 4: case 254: return '`';                        // ♦ ■: the diamond
    // No bullet: the set's "~" is a box in mlterm, which has no glyph for it outside
    // UTF-8; the bullets are ASCII full stops.
    case 248: return 'f';                                // °
    case 241: return 'g';                                // ±
    case 243: return 'y';                                // ≤
    case 242: return 'z';                                // ≥
    case 227: return '{';                                // π
    case 156: return '}';                                // £
    default: return 0;
  }
}

}  // namespace

std::string screenText(const ScreenModel& model) {
  auto visible = [](const Cell& cell) {
    return cell.colour != Cell::kUntouched && !isBlank(cell.ch);
  };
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
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

TerminalRenderer::TerminalRenderer(const Options& options)
    : rows_(std::max(options.rows, 1)),
      columns_(std::max(options.columns, 1)),
      drawColumns_(std::min(columns_, ScreenModel::kColumns)),
      lineFeedReturns_(options.lineFeedReturns),
      charset_(options.charset),
      front_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(drawColumns_)),
      cursorCol_(options.cursorCol),
      cursorRow_(options.cursorRow) {
  if (cursorRow_ < 1 || cursorRow_ > rows_) cursorRow_ = 0;
  if (cursorCol_ < 1 || cursorCol_ > columns_) cursorCol_ = 0;
}

std::string_view TerminalRenderer::toBottomLeft() { return "\x1b[999B\r"; }
std::string_view TerminalRenderer::resetAll() { return "\x1b(B\x1b[0m"; }

void TerminalRenderer::invalidate() {
  std::fill(front_.begin(), front_.end(), Cell{});
  lastModel_ = nullptr;
  pen_ = -1;  // set the colour afresh too: whatever disturbed the terminal may have changed it
}

void TerminalRenderer::resize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  drawColumns_ = std::min(columns_, ScreenModel::kColumns);
  front_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(drawColumns_), Cell{});
  lastModel_ = nullptr;
  eraseBelow_ = true;
  pen_ = -1;
  cursorCol_ = 0;
  cursorRow_ = 0;
}

std::string TerminalRenderer::release() {
  std::string out;
  if (graphics_) out += "\x1b(B";
  if (pen_ >= 0) out += "\x1b[0m";
  graphics_ = false;
  pen_ = -1;
  return out;
}

std::string TerminalRenderer::render(const ScreenModel& model) {
  std::string out;
  if (model.scrollCount() > scrolls_) scroll(out, model.scrollCount() - scrolls_);
  scrolls_ = model.scrollCount();

  const int drawRows = std::min(rows_, model.rows());
  if (lastModel_ != &model) {
    lastModel_ = &model;
    seenStamps_.assign(static_cast<std::size_t>(model.rows()), ~std::uint64_t{0});
  }
  for (int row = 1; row <= drawRows; ++row) {
    std::uint64_t& seen = seenStamps_[static_cast<std::size_t>(row - 1)];
    if (seen == model.rowStamp(row)) continue;
    seen = model.rowStamp(row);
    for (int col = 1; col <= drawColumns_; ++col) {
      const Cell& cell = model.cell(col, row);
      const Cell& shown = front(col, row);
      if (cell.colour == Cell::kUntouched) continue;  // the terminal's own cell
      if (shown.colour != Cell::kUntouched &&
          (isBlank(cell.ch) ? isBlank(shown.ch) : cell == shown)) {
        continue;
      }
      drawCell(out, model, col, row);
    }
  }

  if (eraseBelow_) {
    eraseBelow_ = false;
    eraseBelowDrawing(out, model, drawRows);
  }

  const int col = std::min(model.whereX(), columns_);
  const int row = std::min(model.whereY(), rows_);
  if (col != cursorCol_ || row != cursorRow_) moveTo(out, col, row);
  if (graphics_) {
    out += "\x1b(B";
    graphics_ = false;
  }
  return out;
}

// Erases the terminal below the last row that holds a cell the program wrote.
void TerminalRenderer::eraseBelowDrawing(std::string& out, const ScreenModel& model, int drawRows) {
  int last = 0;
  for (int row = 1; row <= drawRows; ++row) {
    for (int col = 1; col <= drawColumns_; ++col) {
      if (model.cell(col, row).colour != Cell::kUntouched) {
        last = row;
        break;
      }
    }
  }
  if (last == 0 || last >= rows_) return;
  if (pen_ >= 0) {
    out += "\x1b[0m";  // erased cells take the terminal's own background
    pen_ = -1;
  }
  moveTo(out, 1, last + 1);
  out += "\x1b[J";
  for (int row = last + 1; row <= rows_; ++row) {
    for (int col = 1; col <= drawColumns_; ++col) front(col, row) = Cell{};
  }
}

// Line feeds on the bottom row scroll the terminal as the model scrolled, so the rows that
// leave the top go to the user's scrollback.
void TerminalRenderer::scroll(std::string& out, std::uint64_t count) {
  if (pen_ >= 0) {
    out += "\x1b[0m";
    pen_ = -1;
  }
  moveTo(out, cursorCol_ != 0 ? cursorCol_ : 1, rows_);
  const int lines = static_cast<int>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(rows_)));
  out.append(static_cast<std::size_t>(lines), '\n');
  if (lineFeedReturns_) cursorCol_ = 1;
  const auto shift = static_cast<std::size_t>(lines) * static_cast<std::size_t>(drawColumns_);
  std::move(front_.begin() + static_cast<std::ptrdiff_t>(shift), front_.end(), front_.begin());
  std::fill(front_.end() - static_cast<std::ptrdiff_t>(shift), front_.end(), Cell{});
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
  front(col, row) = Cell{cell.ch, static_cast<std::uint8_t>(pen_)};
  advanceCursor();
}

// A blank needs some colour on black when none is set: take the one the row needs next.
int TerminalRenderer::blankColour(const ScreenModel& model, int col, int row) const {
  for (int c = col + 1; c <= drawColumns_; ++c) {
    const Cell& cell = model.cell(c, row);
    if (cell.colour != Cell::kUntouched && !isBlank(cell.ch)) return cell.colour;
  }
  return model.cell(col, row).colour;
}

void TerminalRenderer::advanceCursor() {
  // After the last column the terminal holds the cursor there with a wrap pending; where a
  // relative move would take it differs between terminals.
  if (cursorCol_ >= columns_) {
    cursorCol_ = 0;
  } else {
    ++cursorCol_;
  }
}

void TerminalRenderer::setPen(std::string& out, int colour) {
  if (colour == pen_) return;
  const std::string fg = std::to_string(kAnsiForeground[static_cast<std::size_t>(colour & 15)]);
  out += pen_ < 0 ? "\x1b[0;" + fg + ";40m" : "\x1b[" + fg + "m";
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
        out += graphic ? "\x1b(0" : "\x1b(B";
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
    if (col > drawColumns_ || !appendPlain(text, front(col, row)) || text.size() >= move.size()) {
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
