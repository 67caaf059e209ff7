// The terminal renderer, checked by playing its bytes on a small terminal emulator and
// comparing what that shows with the screen model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/Cp437.h"
#include "console/screen/ScreenModel.h"
#include "console/screen/ScreenText.h"
#include "console/terminal/TerminalRenderer.h"
#include "support/CalcHarness.h"

using namespace zorbix;

using console::Cell;
using console::Charset;
using console::ScreenModel;
using console::TerminalRenderer;

namespace {

// A terminal as the renderer may assume one to be: CUP, CUU/CUD/CUF/CUB, CR, LF (scrolling
// on the bottom row), BS, SGR colours, G0 switching, UTF-8 glyphs, and a wrap held pending
// after the last column. It is strict: anything the renderer must not rely on (an unknown
// sequence, a relative move while a wrap is pending, a wrap itself) is an error.
class Vt {
 public:
  struct VtCell {
    std::string glyph;
    int fg = -1;  // -1: the terminal's own colour
    int bg = -1;
    bool drawn = false;   // written by the bytes under test
    bool erased = false;  // blanked by an erase of the bytes under test
    bool reversed = false;  // written in reverse video
  };

  Vt(int rows, int cols, bool lineFeedReturns = false)
      : rows_(rows), cols_(cols), lineFeedReturns_(lineFeedReturns) {
    // What the terminal showed before: the user's own text, in its own colours.
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= cols; ++c) grid_.push_back({ownGlyph(r), -1, -1, false});
    }
  }

  static std::string ownGlyph(int row) { return std::string(1, static_cast<char>('a' + (row - 1) % 26)); }

  void setCursor(int col, int row) {
    col_ = col;
    row_ = row;
  }

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == '\r') {
        col_ = 1;
        pending_ = false;
        ++i;
      } else if (b == '\n') {
        if (pending_) error("LF while a wrap is pending");
        lineFeed();
        if (lineFeedReturns_) col_ = 1;
        ++i;
      } else if (b == '\b') {
        if (pending_) error("BS while a wrap is pending");
        if (col_ > 1) --col_;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        error("control byte " + std::to_string(b));
        ++i;
      } else {
        i = glyph(bytes, i);
      }
    }
  }

  const VtCell& at(int col, int row) const { return grid_[index(col, row)]; }
  int col() const { return col_; }
  int row() const { return row_; }
  bool pending() const { return pending_; }
  bool graphics() const { return graphics_; }
  int fg() const { return fg_; }
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  const std::vector<std::string>& errors() const { return errors_; }

  // Row text as UTF-8, columns from..to.
  std::string text(int row, int from, int to) const {
    std::string out;
    for (int c = from; c <= to; ++c) out += at(c, row).glyph;
    return out;
  }

 private:
  std::size_t index(int col, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col - 1);
  }
  void error(const std::string& what) { errors_.push_back(what); }

  void lineFeed() {
    if (row_ < rows_) {
      ++row_;
      return;
    }
    std::string line;
    for (int c = 1; c <= cols_; ++c) line += at(c, 1).glyph;
    scrollback_.push_back(line);
    grid_.erase(grid_.begin(), grid_.begin() + cols_);
    for (int c = 1; c <= cols_; ++c) grid_.push_back({" ", -1, bg_, false});
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size()) {
      error("lone ESC");
      return bytes.size();
    }
    if (bytes[i + 1] == '(') {
      if (i + 2 >= bytes.size()) {
        error("cut ESC (");
        return bytes.size();
      }
      if (bytes[i + 2] == '0') {
        graphics_ = true;
      } else if (bytes[i + 2] == 'B') {
        graphics_ = false;
      } else {
        error("unknown charset");
      }
      return i + 3;
    }
    if (bytes[i + 1] != '[') {
      error("unknown escape");
      return i + 2;
    }
    std::size_t j = i + 2;
    std::vector<int> params;
    int value = -1;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) {
      if (bytes[j] == ';') {
        params.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (bytes[j] - '0');
      }
      ++j;
    }
    params.push_back(value);
    if (j >= bytes.size()) {
      error("cut CSI");
      return bytes.size();
    }
    const char final = bytes[j];
    auto param = [&params](std::size_t k, int fallback) {
      return k < params.size() && params[k] > 0 ? params[k] : fallback;
    };
    switch (final) {
      case 'A':
      case 'B':
      case 'C':
      case 'D': {
        if (pending_) error(std::string("relative move ") + final + " while a wrap is pending");
        const int n = param(0, 1);
        if (final == 'A') row_ = std::max(1, row_ - n);
        if (final == 'B') row_ = std::min(rows_, row_ + n);
        if (final == 'C') col_ = std::min(cols_, col_ + n);
        if (final == 'D') col_ = std::max(1, col_ - n);
        break;
      }
      case 'H':
        row_ = std::min(rows_, param(0, 1));
        col_ = std::min(cols_, param(1, 1));
        pending_ = false;
        break;
      case 'm':
        for (int p : params) sgr(p < 0 ? 0 : p);
        break;
      case 'K': {  // erase to the end of the row
        if (param(0, 0) != 0) error("erase other than to the right");
        if (bg_ != -1) error("erase on the program's background");
        for (int c = col_; c <= cols_; ++c) grid_[index(c, row_)] = {" ", -1, -1, false, true};
        pending_ = false;
        break;
      }
      case 'J': {  // erase below: from the cursor to the end of the screen
        if (param(0, 0) != 0) error("erase other than below");
        if (bg_ != -1) error("erase on the program's background");
        for (std::size_t i = index(col_, row_); i < grid_.size(); ++i) {
          grid_[i] = {" ", -1, -1, false, true};
        }
        pending_ = false;
        break;
      }
      default:
        error(std::string("unknown CSI final ") + final);
    }
    return j + 1;
  }

  void sgr(int p) {
    if (p == 0) {
      fg_ = -1;
      bg_ = -1;
      reversed_ = false;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      fg_ = p;
    } else if (p == 40) {
      bg_ = 40;
    } else if (p == 7 || p == 27) {
      reversed_ = p == 7;
    } else {
      error("unexpected SGR " + std::to_string(p));
    }
  }

  std::size_t glyph(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::string g(bytes.substr(i, length));
    if (graphics_) {
      if (length != 1) error("UTF-8 in the line-drawing set");
      g = decGlyph(lead);
    }
    if (pending_) {
      error("wrapped past the last column");
      col_ = 1;
      lineFeed();
      pending_ = false;
    }
    grid_[index(col_, row_)] = {g, fg_, bg_, true, false, reversed_};
    if (col_ == cols_) {
      pending_ = true;
    } else {
      ++col_;
    }
    return i + length;
  }

  // The DEC line-drawing set as xterm shows it; anything else but a blank is a byte whose
  // meaning in that set differs between terminals.
  std::string decGlyph(unsigned char b) {
    static const std::string_view kFrom = "`afgjklmnqtuvwxyz{}~";
    static const char* const kTo[] = {"◆", "▒", "°", "±", "┘", "┐", "┌", "└", "┼", "─",
                                      "├", "┤", "┴", "┬", "│", "≤", "≥", "π", "£", "·"};
    if (b == ' ') return " ";
    const std::size_t k = kFrom.find(static_cast<char>(b));
    if (k == std::string_view::npos) {
      error("byte " + std::to_string(b) + " in the line-drawing set");
      return "?";
    }
    return kTo[k];
  }

  int rows_;
  int cols_;
  bool lineFeedReturns_;
  std::vector<VtCell> grid_;
  int col_ = 1;
  int row_ = 1;
  bool pending_ = false;
  bool graphics_ = false;
  int fg_ = -1;
  int bg_ = -1;
  bool reversed_ = false;
  std::vector<std::string> scrollback_;
  std::vector<std::string> errors_;
};

// The ANSI foreground of each text-mode colour, by name.
struct ColourCase {
  int dos;
  const char* name;
  int ansi;
};
constexpr ColourCase kColours[] = {
    {0, "black", 30},       {1, "blue", 34},          {2, "green", 32},
    {3, "cyan", 36},        {4, "red", 31},           {5, "magenta", 35},
    {6, "brown", 33},       {7, "light grey", 37},    {8, "dark grey", 90},
    {9, "light blue", 94},  {10, "light green", 92},  {11, "light cyan", 96},
    {12, "light red", 91},  {13, "light magenta", 95}, {14, "yellow", 93},
    {15, "white", 97},
};

int ansiOf(int dos) { return kColours[dos].ansi; }

bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0; }

// What the terminal must show for a model cell, in each charset.
std::string expectedGlyph(std::uint8_t ch, Charset charset) {
  if (charset == Charset::Utf8) return std::string(console::cp437ToUtf8(ch));
  if (blank(ch)) return " ";
  return "";  // checked separately: any ASCII or line-drawing glyph
}

// Everything the model shows on the rows and columns the terminal has, the terminal shows;
// every cell the program never wrote still shows the terminal's own content.
void expectShows(const Vt& vt, const ScreenModel& model, int rows, int cols, Charset charset,
                 const std::string& where) {
  ASSERT_TRUE(vt.errors().empty()) << where << ": " << vt.errors().front();
  const int shownRows = std::min(rows, model.rows());
  const int shownCols = std::min(cols, model.columns());
  int lastDrawnRow = 0;  // an erase may blank only rows below all of the drawing
  for (int r = 1; r <= shownRows; ++r) {
    for (int c = 1; c <= shownCols; ++c) {
      if (model.cell(c, r).colour != Cell::kUntouched) lastDrawnRow = r;
    }
  }
  for (int r = 1; r <= shownRows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const Vt::VtCell& shown = vt.at(c, r);
      if (c > shownCols) {
        ASSERT_FALSE(shown.drawn) << where << ": column " << c << " is beyond the model";
        continue;
      }
      const Cell& cell = model.cell(c, r);
      if (cell.colour == Cell::kUntouched) {
        ASSERT_FALSE(shown.drawn) << where << ": drew the untouched cell " << c << "," << r;
        ASSERT_TRUE(!shown.erased || r > lastDrawnRow)
            << where << ": erased the untouched cell " << c << "," << r << " beside the drawing";
        continue;
      }
      ASSERT_TRUE(shown.drawn) << where << ": cell " << c << "," << r << " not drawn";
      ASSERT_EQ(shown.bg, 40) << where << ": cell " << c << "," << r << " not on black";
      const std::string glyph = expectedGlyph(cell.ch, charset);
      if (!glyph.empty()) {
        ASSERT_EQ(shown.glyph, glyph) << where << ": cell " << c << "," << r;
      }
      if (!blank(cell.ch)) {
        ASSERT_EQ(shown.fg, ansiOf(cell.colour)) << where << ": colour of cell " << c << "," << r;
      }
    }
  }
  ASSERT_EQ(vt.col(), std::min(model.whereX(), cols)) << where << ": cursor column";
  ASSERT_EQ(vt.row(), std::min(model.whereY(), rows)) << where << ": cursor row";
  ASSERT_FALSE(vt.pending()) << where << ": cursor left on a pending wrap";
  ASSERT_FALSE(vt.graphics()) << where << ": left in the line-drawing set";
}

TerminalRenderer::Options optionsFor(int rows, int cols, int col, int row,
                                     Charset charset = Charset::Utf8, bool lfReturns = false) {
  TerminalRenderer::Options o;
  o.rows = rows;
  o.columns = cols;
  o.cursorCol = col;
  o.cursorRow = row;
  o.charset = charset;
  o.lineFeedReturns = lfReturns;
  return o;
}

// The same, for the program's drawing, which needs 75x24: a smaller window shows the message.
TerminalRenderer::Options panelOptionsFor(int rows, int cols, int col, int row) {
  TerminalRenderer::Options o = optionsFor(rows, cols, col, row);
  o.minColumns = 75;
  o.minRows = 24;
  return o;
}

// ---------------------------------------------------------------------------------------
// The panel drawn from various places on various terminals.

struct PanelCase {
  int termRows;
  int termCols;
  int startRow;
  bool lfReturns;
};

// Names the case in test output (the default prints the struct's bytes, padding included).
void PrintTo(const PanelCase& c, std::ostream* out) {
  *out << c.termCols << "x" << c.termRows << ", start row " << c.startRow
       << (c.lfReturns ? ", LF returns" : "");
}

class PanelOnTerminal : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelOnTerminal, ShowsThePanelAndKeepsTheEarlierLinesInTheScrollback) {
  const PanelCase p = GetParam();
  testing_support::CalcHarness calc(std::max(25, p.termRows), 1, p.startRow);
  TerminalRenderer renderer(optionsFor(p.termRows, p.termCols, 1, p.startRow, Charset::Utf8, p.lfReturns));
  Vt vt(p.termRows, p.termCols, p.lfReturns);
  vt.setCursor(1, p.startRow);
  vt.feed(renderer.render(calc.screen));
  expectShows(vt, calc.screen, p.termRows, p.termCols, Charset::Utf8, "first render");

  // The panel ends on rows 1 to 23 wherever it began (when the terminal is no taller).
  const int top = calc.displayRow() - 3;
  if (p.termRows <= 25) {
    EXPECT_EQ(top, 1);
  }
  EXPECT_EQ(vt.text(top, 1, 75), calc.panelRow(1));
  EXPECT_EQ(vt.text(top + 22, 1, 75), calc.panelRow(23));
  EXPECT_EQ(vt.text(calc.displayRow(), 71, 73), "0 │");
  EXPECT_EQ(vt.at(71, calc.displayRow()).fg, 92);  // "0" in light green

  // The rows above the start were scrolled away by line feeds, so the scrollback has them.
  const int scrolled = std::max(0, p.startRow - 1 - (std::max(25, p.termRows) - 25));
  ASSERT_EQ(static_cast<int>(vt.scrollback().size()), std::min(scrolled, p.termRows));
  for (int k = 0; k < static_cast<int>(vt.scrollback().size()); ++k) {
    EXPECT_EQ(vt.scrollback()[static_cast<std::size_t>(k)].substr(0, 1), Vt::ownGlyph(k + 1));
  }

  // Nothing changed: nothing to send.
  EXPECT_EQ(renderer.render(calc.screen), "");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PanelOnTerminal,
    ::testing::Values(PanelCase{25, 80, 1, false}, PanelCase{25, 80, 2, false},
                      PanelCase{25, 80, 10, false}, PanelCase{25, 80, 25, false},
                      PanelCase{24, 80, 1, false}, PanelCase{24, 80, 12, false},
                      PanelCase{24, 80, 24, false}, PanelCase{30, 80, 5, false},
                      PanelCase{30, 80, 30, false}, PanelCase{25, 132, 10, false},
                      PanelCase{24, 75, 24, false}, PanelCase{25, 80, 10, true},
                      PanelCase{24, 100, 3, true}),
    [](const ::testing::TestParamInfo<PanelCase>& info) {
      const PanelCase& p = info.param;
      return std::to_string(p.termCols) + "x" + std::to_string(p.termRows) + "_row" +
             std::to_string(p.startRow) + (p.lfReturns ? "_onlcr" : "");
    });

// ---------------------------------------------------------------------------------------
// Random sequences of screen operations, rendered at random moments.

struct RandomCase {
  int termRows;
  int termCols;
  Charset charset;
  bool lfReturns;
};

void PrintTo(const RandomCase& c, std::ostream* out) {
  *out << c.termCols << "x" << c.termRows << (c.charset == Charset::Utf8 ? ", UTF-8" : ", DEC")
       << (c.lfReturns ? ", LF returns" : "");
}

class RandomOperations : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomOperations, TerminalAlwaysShowsTheModel) {
  const RandomCase p = GetParam();
  // Glyphs the calculator uses, and some it does not.
  const std::string glyphs = console::utf8ToCp437(" 0123456789.-E ABCDEF:#■─│┌┐└┘═║╔╗╚╝╠╣╦╩╬┼·≡ü^C") +
                             std::string("\x01\x7f\xb0\xdb\xff", 5);
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int startRow = pick(1, p.termRows);
    ScreenModel model(std::max(25, p.termRows), 1, startRow);
    TerminalRenderer renderer(optionsFor(p.termRows, p.termCols, 1, startRow, p.charset, p.lfReturns));
    Vt vt(p.termRows, p.termCols, p.lfReturns);
    vt.setCursor(1, startRow);
    for (int step = 0; step < 40; ++step) {
      const int ops = pick(0, 12);
      for (int k = 0; k < ops; ++k) {
        switch (pick(0, 9)) {
          case 0: model.gotoXY(pick(0, 82), pick(0, model.rows() + 1)); break;
          case 1: model.setColor(pick(0, 15)); break;
          case 2: model.lineEnd(); break;
          case 3: {
            std::string text;
            for (int n = pick(1, 30); n > 0; --n) text.push_back(glyphs[static_cast<std::size_t>(pick(0, static_cast<int>(glyphs.size()) - 1))]);
            model.writeRight(text, pick(0, 63));
            break;
          }
          case 4: model.gotoXY(pick(78, 80), pick(1, model.rows())); [[fallthrough]];
          default: {
            std::string text;
            for (int n = pick(1, 8); n > 0; --n) text.push_back(glyphs[static_cast<std::size_t>(pick(0, static_cast<int>(glyphs.size()) - 1))]);
            model.write(text);
          }
        }
      }
      const std::string bytes = renderer.render(model);
      if (p.charset != Charset::Utf8) {
        for (unsigned char b : bytes) ASSERT_LT(b, 0x80) << "seed " << seed << ": not ASCII";
      }
      vt.feed(bytes);
      expectShows(vt, model, p.termRows, p.termCols, p.charset,
                  "seed " + std::to_string(seed) + " step " + std::to_string(step));
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RandomOperations,
    ::testing::Values(RandomCase{25, 80, Charset::Utf8, false}, RandomCase{24, 80, Charset::Utf8, false},
                      RandomCase{26, 120, Charset::Utf8, false}, RandomCase{24, 76, Charset::Utf8, false},
                      RandomCase{25, 80, Charset::Utf8, true}, RandomCase{25, 80, Charset::DecGraphics, false},
                      RandomCase{24, 81, Charset::DecGraphics, true}),
    [](const ::testing::TestParamInfo<RandomCase>& info) {
      const RandomCase& p = info.param;
      const char* charset = p.charset == Charset::Utf8 ? "utf8" : "dec";
      return std::to_string(p.termCols) + "x" + std::to_string(p.termRows) + "_" + charset +
             (p.lfReturns ? "_onlcr" : "");
    });

// ---------------------------------------------------------------------------------------
// Few bytes for small changes.

// A renderer that has shown the started calculator, the way the program starts on an
// 80x25 terminal with the cursor on row 10.
struct Started {
  testing_support::CalcHarness calc{25, 1, 10};
  TerminalRenderer renderer{optionsFor(25, 80, 1, 10)};
  Vt vt{25, 80};
  Started() {
    vt.setCursor(1, 10);
    vt.feed(renderer.render(calc.screen));
  }
  std::string step() {
    std::string bytes = renderer.render(calc.screen);
    vt.feed(bytes);
    return bytes;
  }
};

TEST(RendererBytes, OneCellChangeIsAFewBytes) {
  Started s;
  ScreenModel& screen = s.calc.screen;
  const int row = s.calc.displayRow();
  // The display line shows "7" where "0" was: the model rewrites the whole field.
  screen.gotoXY(9, row);
  screen.writeRight("7", 63);
  const std::string first = s.step();
  EXPECT_LE(first.size(), 8u) << "bytes: " << first;
  // The next digit, now in the colour already set: moves and glyphs only.
  screen.gotoXY(9, row);
  screen.writeRight("78", 63);
  const std::string second = s.step();
  EXPECT_EQ(second, "\b\b78");
  expectShows(s.vt, screen, 25, 80, Charset::Utf8, "after two digits");
}

// What a key costs on the terminal: the bytes of the render after it, the calculator
// started on row 10 of an 80x25 terminal.
TEST(RendererBytes, TypicalKeysCostFewBytes) {
  struct Case {
    const char* before;  // keys pressed and shown first
    const char* key;
    std::size_t most;
  };
  const Case cases[] = {
      {"", "7", 8},          {"7", "8", 4},         {"12345", "6", 14},
      {"12+3", "=", 12},     {"12+3=", "<Esc>", 12}, {"2", "<BS>", 8},
      {"", "<F6>", 30},      {"", "<F8>", 30},       {"9", "q", 12},
      {"1", "/0=", 40},
  };
  for (const Case& c : cases) {
    Started s;
    s.calc.press(c.before);
    s.step();
    s.calc.press(c.key);
    const std::string bytes = s.step();
    EXPECT_LE(bytes.size(), c.most) << "\"" << c.before << "\" then " << c.key << ": " << ::testing::PrintToString(bytes);
    expectShows(s.vt, s.calc.screen, 25, 80, Charset::Utf8, c.key);
    std::printf("bytes for %-6s after \"%s\": %zu\n", c.key, c.before, bytes.size());
  }
}

TEST(RendererBytes, CursorMoveAloneIsJustTheMove) {
  Started s;
  ScreenModel& screen = s.calc.screen;
  screen.gotoXY(1, s.calc.displayRow() + 20);
  const std::string bytes = s.step();
  EXPECT_LE(bytes.size(), 8u) << bytes;
  expectShows(s.vt, screen, 25, 80, Charset::Utf8, "cursor below the panel");
}

TEST(RendererBytes, MarkerMoveRewritesOnlyTheMarkerCells) {
  Started s;
  ScreenModel& screen = s.calc.screen;
  const int markers = s.calc.displayRow() + 3;
  const int x = screen.whereX();
  const int y = screen.whereY();
  screen.setColor(14);
  screen.gotoXY(18, markers);  // Dez loses the marker, Hex gets it
  screen.write(" ");
  screen.gotoXY(27, markers);
  screen.write("\xfe");
  screen.setColor(10);
  screen.gotoXY(x, y);
  const std::string bytes = s.step();
  EXPECT_LE(bytes.size(), 30u) << bytes;
  expectShows(s.vt, screen, 25, 80, Charset::Utf8, "marker moved");
}

TEST(RendererBytes, BlankRewrittenInAnotherColourSendsNothing) {
  ScreenModel model(25, 1, 1);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 1));
  model.setColor(7);
  model.write("a  b");
  model.gotoXY(1, 2);
  Vt vt(25, 80);
  vt.feed(renderer.render(model));
  model.gotoXY(2, 1);
  model.setColor(12);
  model.write("  ");
  model.gotoXY(1, 2);
  EXPECT_EQ(renderer.render(model), "");
}

TEST(RendererBytes, ColourIsSentOnlyWhenItChanges) {
  ScreenModel model(25, 1, 1);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 1));
  model.setColor(10);
  model.write("12");
  model.gotoXY(1, 3);
  model.write("34");
  const std::string bytes = renderer.render(model);
  std::size_t colours = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == 'm') ++colours;
  }
  EXPECT_EQ(colours, 1u) << bytes;
  EXPECT_EQ(bytes.find("\x1b[0;92;40m"), 0u) << bytes;
  EXPECT_LE(bytes.size(), std::string("\x1b[0;92;40m12\n\n\r34").size()) << bytes;
}

// ---------------------------------------------------------------------------------------
// Colours, glyphs, cells never written, and the terminal's last column.

TEST(RendererColours, EveryTextColourMapsToItsAnsiForeground) {
  for (const ColourCase& c : kColours) {
    ScreenModel model(25, 1, 1);
    TerminalRenderer renderer(optionsFor(25, 80, 1, 1));
    model.setColor(c.dos);
    model.write("X");
    Vt vt(25, 80);
    const std::string bytes = renderer.render(model);
    vt.feed(bytes);
    EXPECT_EQ(vt.at(1, 1).fg, c.ansi) << c.name;
    EXPECT_EQ(vt.at(1, 1).bg, 40) << c.name;
    std::string sgr = ";";
    sgr += std::to_string(c.ansi);
    sgr += ";40m";
    EXPECT_NE(bytes.find(sgr), std::string::npos) << c.name << ": " << bytes;
  }
}

TEST(RendererCells, CellsNeverWrittenAreNeverSent) {
  ScreenModel model(25, 1, 12);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 12));
  model.setColor(14);
  model.gotoXY(40, 12);
  model.write("Q");
  model.gotoXY(5, 3);
  model.write("R");
  Vt vt(25, 80);
  vt.setCursor(1, 12);
  const std::string bytes = renderer.render(model);
  vt.feed(bytes);
  expectShows(vt, model, 25, 80, Charset::Utf8, "two cells");
  EXPECT_EQ(vt.text(12, 1, 39), std::string(39, Vt::ownGlyph(12)[0]));
  // Only the two glyphs are written, the rest is moves and one colour.
  int printable = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      while (i < bytes.size() && !(bytes[i] >= 'A' && bytes[i] <= 'z' && bytes[i] != '[')) ++i;
    } else if (bytes[i] >= 0x20) {
      ++printable;
    }
  }
  EXPECT_EQ(printable, 2) << bytes;
}

TEST(RendererCells, LastColumnIsFollowedByAnAbsoluteMoveOrCarriageReturn) {
  struct Case {
    int cols;
    int writeCol;
    int nextCol;
    int nextRow;
  };
  const Case cases[] = {{80, 80, 79, 1}, {80, 79, 1, 2}, {80, 80, 80, 2}, {76, 75, 80, 1}, {76, 76, 2, 1}};
  for (const Case& c : cases) {
    ScreenModel model(25, 1, 1);
    TerminalRenderer renderer(optionsFor(25, c.cols, 1, 1));
    model.setColor(7);
    model.gotoXY(c.writeCol, 1);
    model.write("ab");  // may run past the model's column 80 into the next row
    model.gotoXY(c.nextCol, c.nextRow);
    Vt vt(25, c.cols);
    vt.feed(renderer.render(model));
    expectShows(vt, model, 25, c.cols, Charset::Utf8,
                "width " + std::to_string(c.cols) + " col " + std::to_string(c.writeCol));
    model.gotoXY(c.nextCol > 1 ? c.nextCol - 1 : 3, c.nextRow);
    model.write("z");
    vt.feed(renderer.render(model));
    expectShows(vt, model, 25, c.cols, Charset::Utf8, "second render");
  }
}

TEST(RendererScroll, ScrollsAreLineFeedsOnTheBottomRowWithTheTerminalsOwnBackground) {
  ScreenModel model(25, 1, 25);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 25));
  Vt vt(25, 80);
  vt.setCursor(1, 25);
  model.setColor(11);
  model.write("first");
  vt.feed(renderer.render(model));
  model.lineEnd();
  model.lineEnd();
  model.write("third");
  const std::string bytes = renderer.render(model);
  vt.feed(bytes);
  expectShows(vt, model, 25, 80, Charset::Utf8, "after two scrolls");
  EXPECT_EQ(vt.text(23, 1, 5), "first");
  EXPECT_EQ(vt.at(1, 24).bg, -1);  // the row scrolled in keeps the terminal's background
  EXPECT_EQ(vt.scrollback().size(), 2u);
  EXPECT_NE(bytes.find("\x1b[0m"), std::string::npos);
}

TEST(RendererScroll, MoreScrollsThanRowsClearTheWholeTerminal) {
  ScreenModel model(25, 1, 25);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 25));
  Vt vt(25, 80);
  vt.setCursor(1, 25);
  for (int k = 0; k < 40; ++k) {
    model.write(std::to_string(k));
    model.lineEnd();
  }
  vt.feed(renderer.render(model));
  expectShows(vt, model, 25, 80, Charset::Utf8, "after 40 scrolls");
  EXPECT_EQ(vt.scrollback().size(), 25u);
}

// ---------------------------------------------------------------------------------------
// Invalidation and resizing.

TEST(RendererRepaint, InvalidateRepaintsAGarbledTerminal) {
  Started s;
  const std::string full = s.renderer.render(s.calc.screen);
  EXPECT_EQ(full, "");
  s.renderer.invalidate();
  Vt fresh(25, 80);  // the terminal lost what it showed
  fresh.setCursor(s.vt.col(), s.vt.row());
  fresh.feed(s.renderer.render(s.calc.screen));
  expectShows(fresh, s.calc.screen, 25, 80, Charset::Utf8, "repainted");
}

TEST(RendererRepaint, ResizeClipsToTheNewSize) {
  struct Case {
    int rows;
    int cols;
  };
  for (const Case c : {Case{20, 76}, Case{30, 100}, Case{24, 80}, Case{10, 40}}) {
    Started s;
    s.renderer.resize(c.rows, c.cols);
    Vt vt(c.rows, c.cols);
    vt.setCursor(c.cols, c.rows);  // wherever the terminal put it
    vt.feed(s.renderer.render(s.calc.screen));
    expectShows(vt, s.calc.screen, c.rows, c.cols, Charset::Utf8,
                std::to_string(c.cols) + "x" + std::to_string(c.rows));
  }
}

// A terminal that grows may pull lines out of its scrollback and push what it showed down:
// the old panel's bottom rows then stand below the repainted one. The first render after
// a resize erases below the drawing, once.
TEST(RendererRepaint, AfterAResizeTheRowsBelowTheDrawingAreErasedOnce) {
  Started s;
  s.renderer.resize(30, 80);
  Vt vt(30, 80);
  vt.setCursor(1, 30);
  const std::string first = s.renderer.render(s.calc.screen);
  vt.feed(first);
  expectShows(vt, s.calc.screen, 30, 80, Charset::Utf8, "after the resize");
  for (int row = 24; row <= 30; ++row) {
    EXPECT_TRUE(vt.at(1, row).erased && vt.at(80, row).erased) << "row " << row;
  }
  EXPECT_FALSE(vt.at(80, 23).erased);  // beside the drawing: the terminal's own
  EXPECT_EQ(first.find("\x1b[J"), first.rfind("\x1b[J"));
  EXPECT_EQ(s.renderer.render(s.calc.screen).find("\x1b[J"), std::string::npos);
}

// A window too small for the panel shows the message alone, whatever pieces of the panel a
// terminal that reflows its lines left on it; big enough again, it shows the whole drawing
// and nothing else. The key pressed meanwhile is on it.
TEST(RendererRepaint, AWindowTooSmallShowsAMessageThenTheWholeDrawingAgain) {
  testing_support::CalcHarness calc{25, 1, 10};
  TerminalRenderer renderer(panelOptionsFor(25, 80, 1, 10));
  renderer.render(calc.screen);
  const std::string message = renderer.tooSmallMessage();
  EXPECT_EQ(message, "zorbix: window too small, 75x24 needed");
  struct Case {
    int rows;
    int cols;
  };
  for (const Case c : {Case{25, 60}, Case{20, 80}, Case{25, 74}, Case{23, 100}, Case{3, 10}}) {
    const std::string where = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    renderer.resize(c.rows, c.cols);
    ASSERT_TRUE(renderer.tooSmall()) << where;
    Vt small(c.rows, c.cols);  // the pieces the terminal made of the panel
    small.setCursor(c.cols, c.rows);
    small.feed(renderer.render(calc.screen));
    ASSERT_TRUE(small.errors().empty()) << where << ": " << small.errors().front();
    const std::string shown = message.substr(0, static_cast<std::size_t>(c.cols - 1));
    for (int col = 1; col <= c.cols; ++col) {
      const Vt::VtCell& cell = small.at(col, 1);
      if (col <= static_cast<int>(shown.size())) {
        EXPECT_EQ(cell.glyph, std::string(1, shown[col - 1])) << where << " column " << col;
        EXPECT_EQ(cell.fg, -1) << where << ": the message in the terminal's own colours";
      } else {
        EXPECT_TRUE(cell.erased) << where << " column " << col;
      }
    }
    for (int row = 2; row <= c.rows; ++row) {
      for (int col = 1; col <= c.cols; ++col) {
        EXPECT_TRUE(small.at(col, row).erased) << where << " cell " << col << "," << row;
      }
    }
    EXPECT_EQ(small.col(), 1) << where;
    EXPECT_EQ(small.row(), std::min(2, c.rows)) << where;
    calc.press("7");
    EXPECT_EQ(renderer.render(calc.screen), "") << where << ": drawn while too small";
  }
  renderer.resize(25, 80);
  EXPECT_FALSE(renderer.tooSmall());
  Vt big(25, 80);
  big.setCursor(80, 25);
  big.feed(renderer.render(calc.screen));
  ASSERT_TRUE(big.errors().empty()) << big.errors().front();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = calc.screen.cell(col, row);
      const Vt::VtCell& shown = big.at(col, row);
      if (cell.colour == Cell::kUntouched) {
        EXPECT_TRUE(shown.erased && !shown.drawn) << "cell " << col << "," << row;
      } else {
        EXPECT_TRUE(shown.drawn) << "cell " << col << "," << row;
        if (!blank(cell.ch)) {
          EXPECT_EQ(shown.fg, ansiOf(cell.colour)) << "cell " << col << "," << row;
        }
      }
    }
  }
  EXPECT_EQ(calc.display(), "77777");
  EXPECT_EQ(big.col(), calc.screen.whereX());
  EXPECT_EQ(big.row(), calc.screen.whereY());
  EXPECT_EQ(renderer.render(calc.screen), "");
}

// Where the terminal's own cursor is hidden (rxvt-unicode), the cell under the cursor is
// shown in reverse video, in its own colour: it follows the cursor, only that cell is
// reversed, and the last render leaves none.
TEST(RendererCursor, TheCellUnderTheCursorIsShownReversed) {
  testing_support::CalcHarness calc{25, 1, 10};
  TerminalRenderer::Options options = optionsFor(25, 80, 1, 10);
  options.drawsCursor = true;
  TerminalRenderer renderer(options);
  Vt vt(25, 80);
  vt.setCursor(1, 10);
  auto reversedCells = [&vt] {
    std::vector<std::pair<int, int>> cells;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (vt.at(col, row).reversed) cells.emplace_back(col, row);
      }
    }
    return cells;
  };
  const std::vector<std::pair<int, int>> atCursor{{72, 4}};
  vt.feed(renderer.render(calc.screen));
  EXPECT_EQ(reversedCells(), atCursor);
  EXPECT_EQ(vt.at(72, 4).fg, ansiOf(calc.screen.cell(72, 4).colour));
  EXPECT_EQ(renderer.render(calc.screen), "");  // nothing changed: nothing sent
  for (const char* keys : {"7", "1 2 +", "<BS>", "8 / 0 ="}) {
    calc.press(keys);
    vt.feed(renderer.render(calc.screen));
    ASSERT_TRUE(vt.errors().empty()) << keys << ": " << vt.errors().front();
    const std::vector<std::pair<int, int>> want{{calc.screen.whereX(), calc.screen.whereY()}};
    EXPECT_EQ(reversedCells(), want) << keys;
    EXPECT_EQ(vt.col(), calc.screen.whereX()) << keys;
  }
  vt.feed(renderer.render(calc.screen, true));
  EXPECT_TRUE(reversedCells().empty());
  EXPECT_EQ(vt.at(19, 4).glyph, "r");  // "DIV/0 Error" is whole again under the cursor
}

// Before a stop the cursor goes, from wherever it stands, to the line below the panel,
// where every way out leaves it, so that the shell's lines do not cover the panel; while
// the window is too small, to the line below the message.
TEST(RendererStop, TheCursorGoesBelowTheDrawing) {
  struct Case {
    int rows;
    int startRow;
  };
  for (const Case c : {Case{25, 1}, Case{25, 10}, Case{24, 1}, Case{40, 5}}) {
    const std::string where = std::to_string(c.rows) + " rows, from row " + std::to_string(c.startRow);
    testing_support::CalcHarness calc{std::max(25, c.rows), 1, c.startRow};
    TerminalRenderer renderer(optionsFor(c.rows, 80, 1, c.startRow));
    Vt vt(c.rows, 80);
    vt.setCursor(1, c.startRow);
    vt.feed(renderer.render(calc.screen));
    vt.setCursor(40, 3);  // anywhere: a stop may come in the middle of a render
    vt.feed(renderer.toRowBelowDrawing(calc.screen));
    ASSERT_TRUE(vt.errors().empty()) << where << ": " << vt.errors().front();
    EXPECT_EQ(vt.col(), 1) << where;
    EXPECT_EQ(vt.row(), calc.displayRow() + 20) << where;
  }
  testing_support::CalcHarness calc{25, 1, 1};
  TerminalRenderer renderer(panelOptionsFor(25, 80, 1, 1));
  renderer.render(calc.screen);
  renderer.resize(25, 60);
  renderer.render(calc.screen);
  EXPECT_EQ(renderer.toRowBelowDrawing(calc.screen), "\x1b[2H");
  // A drawing down to the terminal's last row: a line feed brings the line below in.
  ScreenModel screen(24, 1, 1);
  TerminalRenderer full(optionsFor(24, 80, 1, 1));
  EXPECT_EQ(full.toRowBelowDrawing(screen), "");  // nothing drawn
  screen.gotoXY(1, 24);
  screen.write("x");
  full.render(screen);
  EXPECT_EQ(full.toRowBelowDrawing(screen), "\x1b[24H\r\n");
}

TEST(RendererRepaint, ReleaseResetsAttributesOnlyWhenSet) {
  ScreenModel model(25, 1, 1);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 1));
  EXPECT_EQ(renderer.release(), "");
  model.setColor(10);
  model.write("5");
  renderer.render(model);
  EXPECT_EQ(renderer.release(), "\x1b[0m");
  EXPECT_EQ(renderer.release(), "");
}

// ---------------------------------------------------------------------------------------
// The DEC line-drawing set.

TEST(RendererCharsets, BoxCharactersAndStandIns) {
  struct Case {
    const char* utf8;
    const char* dec;    // as a DEC terminal shows it
  };
  const Case cases[] = {
      {"═", "─"}, {"║", "│"}, {"╔", "┌"}, {"╬", "┼"}, {"┘", "┘"}, {"╩", "┴"},
      {"╠", "├"}, {"╣", "┤"}, {"╦", "┬"}, {"■", "◆"}, {"·", "."}, {"ü", "u"},
      {"≡", "="}, {"A", "A"}, {"q", "q"}, {"+", "+"}, {"0", "0"}, {"_", "_"},
  };
  for (const Case& c : cases) {
    {
      const Charset charset = Charset::DecGraphics;
      ScreenModel model(25, 1, 1);
      TerminalRenderer renderer(optionsFor(25, 80, 1, 1, charset));
      model.setColor(7);
      model.write(console::utf8ToCp437(std::string(c.utf8) + "x" + c.utf8));
      Vt vt(25, 80);
      const std::string bytes = renderer.render(model);
      vt.feed(bytes);
      ASSERT_TRUE(vt.errors().empty()) << c.utf8 << ": " << vt.errors().front();
      const char* want = c.dec;
      EXPECT_EQ(vt.at(1, 1).glyph, want) << c.utf8;
      EXPECT_EQ(vt.at(3, 1).glyph, want) << c.utf8;
      EXPECT_FALSE(vt.graphics()) << c.utf8;
      for (unsigned char b : bytes) EXPECT_LT(b, 0x80) << c.utf8 << ": not ASCII";
    }
  }
}

// The characters a render writes, with its switches to the line-drawing set as "{G}" and
// back as "{A}"; other control sequences left out.
std::string glyphsAndSwitches(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, 3, "\x1b(0") == 0) {
      out += "{G}";
      i += 2;
    } else if (bytes.compare(i, 3, "\x1b(B") == 0) {
      out += "{A}";
      i += 2;
    } else if (bytes.compare(i, 2, "\x1b[") == 0) {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else if (static_cast<unsigned char>(bytes[i]) >= 0x20) {
      out += bytes[i];
    }
  }
  return out;
}

// A blank of the line-drawing set is a box in some terminals (mlterm): blanks, like the
// characters the set has no glyph for, are written in ASCII, switching no more often than
// that needs.
TEST(RendererCharsets, BlanksAreAsciiWithFewSwitches) {
  struct Case {
    const char* utf8;
    const char* written;
  };
  const Case cases[] = {
      {"║ ║", "{G}x{A} {G}x{A}"},
      {"═══ ═══", "{G}qqq{A} {G}qqq{A}"},
      {"■ Dez", "{G}`{A} Dez"},
      {"AB  ║", "AB  {G}x{A}"},
      {"╔═╗", "{G}lqk{A}"},
      {"·x·", ".x."},
      {"   ", "   "},
  };
  for (const Case& c : cases) {
    ScreenModel model(25, 1, 1);
    TerminalRenderer renderer(optionsFor(25, 80, 1, 1, Charset::DecGraphics));
    model.setColor(7);
    model.write(console::utf8ToCp437(c.utf8));
    EXPECT_EQ(glyphsAndSwitches(renderer.render(model)), c.written) << c.utf8;
  }
  // The whole panel: no blank while the set is selected.
  testing_support::CalcHarness calc(25, 1, 1);
  TerminalRenderer renderer(optionsFor(25, 80, 1, 1, Charset::DecGraphics));
  const std::string written = glyphsAndSwitches(renderer.render(calc.screen));
  bool graphics = false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written.compare(i, 3, "{G}") == 0 || written.compare(i, 3, "{A}") == 0) {
      graphics = written[i + 1] == 'G';
      i += 2;
    } else {
      ASSERT_FALSE(graphics && written[i] == ' ') << "a blank in the line-drawing set at " << i;
    }
  }
}

TEST(RendererCharsets, PanelInTheLineDrawingSetKeepsItsLayout) {
  {
    const Charset charset = Charset::DecGraphics;
    testing_support::CalcHarness calc(25, 1, 1);
    TerminalRenderer renderer(optionsFor(25, 80, 1, 1, charset));
    Vt vt(25, 80);
    vt.feed(renderer.render(calc.screen));
    expectShows(vt, calc.screen, 25, 80, charset, "panel");
    EXPECT_EQ(vt.text(1, 6, 7), "┌─");
    EXPECT_EQ(vt.text(7, 8, 13), "│ Bin<");
    EXPECT_EQ(vt.at(9, 7).glyph, " ");  // no marker before Bin
    EXPECT_EQ(vt.at(18, 7).glyph, "◆");
    EXPECT_NE(vt.text(9, 1, 75).find("<Rucktaste>"), std::string::npos) << vt.text(9, 1, 75);
  }
}

// ---------------------------------------------------------------------------------------
// The plain text of a screen, for output that is no terminal.

TEST(ScreenText, RowsUpToTheLastVisibleOneTrimmed) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> writes;  // row, text from column 1
    std::string text;
  };
  const Case cases[] = {
      {"empty screen", {}, ""},
      {"one row", {{1, "12  "}}, "12\n"},
      {"gap rows become empty lines", {{1, "a"}, {3, "  b "}}, "a\n\n  b\n"},
      {"blanks only do not count", {{1, "x"}, {5, "     "}}, "x\n"},
      {"glyphs as UTF-8", {{2, "\xc9\xcd\xbb \x81"}}, "\n╔═╗ ü\n"},
  };
  for (const Case& c : cases) {
    ScreenModel model(25, 1, 1);
    for (const auto& [row, text] : c.writes) {
      model.gotoXY(1, row);
      model.write(text);
    }
    EXPECT_EQ(console::screenText(model), c.text) << c.name;
  }
}

TEST(ScreenText, UntouchedCellsInsideARowAreBlanks) {
  ScreenModel model(25, 1, 1);
  model.gotoXY(4, 1);
  model.write("z");
  EXPECT_EQ(console::screenText(model), "   z\n");
}

}  // namespace
