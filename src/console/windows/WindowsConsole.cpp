// The console on a Windows console window.
#include "console/windows/WindowsConsole.h"

#include <algorithm>

#include "console/screen/WindowSize.h"
#include "console/cells/ConsoleCells.h"
#include "console/windows/ConsoleKeys.h"
#include "console/windows/ControlEvents.h"
#include "console/windows/Win32Console.h"

namespace zorbix::console {

struct WindowsConsole::Impl {
  Impl();

  // Writes the changes of the model to the window.
  void show();
  // The window's size changed: what it shows is no longer known.
  void resized();

  std::string problem;
  win32::Geometry geometry;
  std::unique_ptr<ScreenModel> screen;
  std::unique_ptr<ConsoleCells> cells;  // none when the calculator cannot run here
  std::unique_ptr<ConsoleKeys> keys;
  std::unique_ptr<Console> console;
  bool finished = false;
};

WindowsConsole::Impl::Impl() {
  if (!win32::geometry(geometry)) {
    geometry = {0, 0, kMinWindowRows, kAssumedColumns, 1, kMinWindowRows};  // assume the least
  }
  if (!fitsPanel(geometry.columns, geometry.rows)) {
    problem = tooSmallToStart("console window", geometry.columns, geometry.rows);
    screen = std::make_unique<ScreenModel>();
  } else {
    control::install();
    win32::enterCalculatorMode();
    screen = std::make_unique<ScreenModel>(std::max(25, geometry.rows), geometry.cursorCol, geometry.cursorRow);
    cells = std::make_unique<ConsoleCells>(geometry.rows, geometry.columns, geometry.cursorCol,
                                           geometry.cursorRow, kMinWindowColumns, kMinWindowRows);
  }
  keys = std::make_unique<ConsoleKeys>([this] { resized(); });
  console = std::make_unique<Console>(*screen, [this] { show(); });
}

void WindowsConsole::Impl::show() {
  if (!cells) return;
  const CellFrame frame = cells->render(*screen);
  // A refused write (the console is going away) changes nothing the program relies on.
  if (!frame.empty()) win32::writeFrame(frame, geometry);
}

void WindowsConsole::Impl::resized() {
  if (!cells) return;
  win32::Geometry now;
  if (!win32::geometry(now)) return;
  geometry.left = now.left;
  geometry.top = now.top;
  geometry.rows = now.rows;
  geometry.columns = now.columns;
  cells->resize(now.rows, now.columns);
}

WindowsConsole::WindowsConsole() : impl_(std::make_unique<Impl>()) {}

WindowsConsole::~WindowsConsole() {
  if (impl_->finished) return;
  win32::restoreConsole();
  control::finished(0);
}

std::string WindowsConsole::problem() const { return impl_->problem; }

Console& WindowsConsole::console() { return *impl_->console; }

KeyInput& WindowsConsole::keys() { return *impl_->keys; }

bool WindowsConsole::waitAside(int milliseconds) { return impl_->keys->waitAside(milliseconds); }

int WindowsConsole::finish(int status) {
  Impl& s = *impl_;
  if (s.finished) return status;
  s.finished = true;
  if (!s.problem.empty()) return status;
  s.show();
  // A model taller than the window (24 rows show the top of 25) may leave the cursor
  // below the window's last row: line feeds bring the prompt's line in. (A window too
  // small shows no drawing: the prompt comes below the message.)
  if (!s.cells->tooSmall() && s.screen->whereY() > s.geometry.rows) {
    win32::scrollUp(s.screen->whereY() - s.geometry.rows, s.geometry);
  }
  // The frames' writes are not checked (a console going away refuses them): no screen
  // error to report.
  status = reportEnd(*s.console, status, 0, win32::writeError);
  win32::restoreConsole();
  control::finished(status);
  return status;
}

}  // namespace zorbix::console
