// Shows a ScreenModel on a terminal by difference: a front grid remembers what the terminal
// shows, and each render sends only the model's scrolls and the cells that changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen/FrontGrid.h"
#include "console/screen/Glyphs.h"
#include "console/screen/ScreenModel.h"

namespace zorbix::console {

class TerminalRenderer {
 public:
  struct Options {
    int rows = 25;                 // the terminal's size
    int columns = 80;
    bool lineFeedReturns = false;  // the terminal driver turns LF into CR LF (OPOST|ONLCR)
    Charset charset = Charset::Utf8;
    int cursorCol = 0;             // where the terminal's cursor stands; 0: not known
    int cursorRow = 0;
    int minColumns = 0;            // the least the drawing needs; a window made smaller
    int minRows = 0;               // than this shows tooSmallMessage() instead
    // The terminal's own cursor is hidden (by the key modes): the renderer shows the cell
    // under the cursor in reverse video instead. For rxvt-unicode, which draws its cursor
    // in the default foreground colour, unseen on the panel's black where that is black.
    bool drawsCursor = false;
  };

  // The renderer follows a model made together with it: the model's scrolls are counted
  // from its start, and its cursor starts where the terminal's is.
  explicit TerminalRenderer(const Options& options);

  // The bytes that bring the terminal up to the model: its scrolls since the last render as
  // line feeds on the terminal's bottom row, the changed cells, then the cursor move.
  // Empty when nothing changed. While the window is too small (see Options) the screen is
  // erased once and shows only tooSmallMessage() on its first row, with the cursor on the
  // row below; once the window is big enough again, the screen is erased again and every
  // cell the program wrote is drawn anew, whatever the terminal did to the old drawing.
  // The last render before the program ends (last) leaves no cursor of its own drawn.
  std::string render(const ScreenModel& model, bool last = false);

  // Forgets what the terminal shows (cells and colour): the next render repaints every cell
  // the program wrote.
  void invalidate();
  // The terminal's new size; the cursor position is no longer trusted. Invalidates.
  void resize(int rows, int columns);

  // Bytes that return the terminal to its default attributes and character set, for the
  // shell that comes after; empty if nothing needs resetting.
  std::string release();

  // Bytes that take the cursor, wherever it stands, to column 1 of the row below what the
  // last render drew (below the message while the window is too small), with a line feed
  // where that row is below the terminal's last: where a shell's lines go while the
  // program is stopped. Empty when nothing was drawn.
  std::string toRowBelowDrawing(const ScreenModel& model) const;

  int rows() const { return front_.rows(); }
  int columns() const { return front_.columns(); }
  bool tooSmall() const { return columns() < minColumns_ || rows() < minRows_; }
  std::string tooSmallMessage() const;

 private:
  void scroll(std::string& out, std::uint64_t count);
  void eraseScreen(std::string& out);
  void markCursor(std::string& out, const ScreenModel& model, int drawRows, bool drewCells);
  void unmarkCursor(std::string& out, const ScreenModel& model);
  std::string renderTooSmall(const ScreenModel& model);
  void eraseBelowDrawing(std::string& out, const ScreenModel& model, int drawRows);
  int lastDrawnRow(const ScreenModel& model, int drawRows) const;
  void drawCell(std::string& out, const ScreenModel& model, int col, int row);
  void moveTo(std::string& out, int col, int row);
  std::string forward(int fromCol, int toCol, int row) const;
  bool appendPlain(std::string& out, const Cell& cell) const;
  void appendGlyph(std::string& out, std::uint8_t ch);
  void setPen(std::string& out, int colour);
  int blankColour(const ScreenModel& model, int col, int row) const;
  void advanceCursor();

  // What the terminal shows: each cell as last drawn, in the pen it was drawn with.
  FrontGrid<Cell> front_;
  bool lineFeedReturns_;
  Charset charset_;
  bool eraseBelow_ = false;    // after a resize: erase below the drawing once
  int minColumns_;
  int minRows_;
  bool messageDue_ = false;    // too small since the last resize, message not shown yet
  bool showedTooSmall_ = false;  // the screen shows the message, not the drawing
  bool drawsCursor_;
  int markCol_ = 0;            // the cell shown in reverse video as the cursor; 0: none
  int markRow_ = 0;
  int cursorCol_;              // 0: not known (after writing the last column, say)
  int cursorRow_;              // 0: not known
  int pen_ = -1;               // the foreground on black last set, or -1: the terminal's own
  bool graphics_ = false;      // the DEC line-drawing set is selected
};

}  // namespace zorbix::console
