// Shows a ScreenModel on a terminal by difference: a front grid remembers what the terminal
// shows, and each render sends only the model's scrolls and the cells that changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  };

  // The renderer follows a model made together with it: the model's scrolls are counted
  // from its start, and its cursor starts where the terminal's is.
  explicit TerminalRenderer(const Options& options);

  // The bytes that bring the terminal up to the model: its scrolls since the last render as
  // line feeds on the terminal's bottom row, the changed cells, then the cursor move.
  // Empty when nothing changed.
  std::string render(const ScreenModel& model);

  // Forgets what the terminal shows (cells and colour): the next render repaints every cell
  // the program wrote.
  void invalidate();
  // The terminal's new size; the cursor position is no longer trusted. Invalidates.
  void resize(int rows, int columns);

  // Bytes that return the terminal to its default attributes and character set, for the
  // shell that comes after; empty if nothing needs resetting.
  std::string release();

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  Cell& front(int col, int row) {
    return front_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(drawColumns_) +
                  static_cast<std::size_t>(col - 1)];
  }
  const Cell& front(int col, int row) const {
    return front_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(drawColumns_) +
                  static_cast<std::size_t>(col - 1)];
  }

  void scroll(std::string& out, std::uint64_t count);
  void eraseBelowDrawing(std::string& out, const ScreenModel& model, int drawRows);
  void drawCell(std::string& out, const ScreenModel& model, int col, int row);
  void moveTo(std::string& out, int col, int row);
  std::string forward(int fromCol, int toCol, int row) const;
  bool appendPlain(std::string& out, const Cell& cell) const;
  void appendGlyph(std::string& out, std::uint8_t ch);
  void setPen(std::string& out, int colour);
  int blankColour(const ScreenModel& model, int col, int row) const;
  void advanceCursor();

  int rows_;
  int columns_;
  int drawColumns_;  // columns the front grid covers: the terminal's, at most the model's 80
  bool lineFeedReturns_;
  Charset charset_;
  std::vector<Cell> front_;
  std::uint64_t scrolls_ = 0;  // the model's scroll count at the last render
  // The rows' stamps at the last render of lastModel_: unchanged rows are not compared.
  const ScreenModel* lastModel_ = nullptr;
  bool eraseBelow_ = false;    // after a resize: erase below the drawing once
  std::vector<std::uint64_t> seenStamps_;
  int cursorCol_;              // 0: not known (after writing the last column, say)
  int cursorRow_;              // 0: not known
  int pen_ = -1;               // the foreground on black last set, or -1: the terminal's own
  bool graphics_ = false;      // the DEC line-drawing set is selected
};

}  // namespace zorbix::console
