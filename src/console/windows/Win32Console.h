// The Windows console device: its modes, cursor and code page set up for the calculator
// and put back on every way out (the end, the console's control events, a crash), the
// control handler, the window's geometry, and writing frames of ConsoleCells to it.
//
// Exit statuses decided here, as the POSIX signals with the same causes: the console
// window closed 129 (as SIGHUP); logoff and shutdown 143 (as SIGTERM).
#pragma once

#include <windows.h>

#include <string_view>

#include "console/windows/ConsoleCells.h"

namespace zorbix::console::win32 {

constexpr int kClosedStatus = 129;
constexpr int kEndedStatus = 143;

// True when standard input and standard output are both a console.
bool consoleAttached();

struct Geometry {
  int left = 0;  // the window's first column and row in the screen buffer, 0-based
  int top = 0;
  int rows = 0;  // the window's size
  int columns = 0;
  int cursorCol = 1;  // the cursor, 1-based within the window (kept inside it)
  int cursorRow = 1;
};
bool geometry(Geometry& geometry);

// Input without processing, line editing or echo (Ctrl+C arrives as a key), window size
// events on, mouse and virtual-terminal input off; output processed (a line feed is one);
// the cursor visible; the output code page UTF-8, so that texts written as bytes show as
// they are. The old settings are kept for restoreConsole, which the control handler (on a
// close, logoff or shutdown that the program does not finish in time), a crash and the
// process's exit call too.
void enterCalculatorMode();
// Back to the settings enterCalculatorMode replaced; the first call only, from any thread.
void restoreConsole();
// The program has put everything back and ends: a control handler waiting for it may let
// the process go.
void signalFinished();

// The control events the handler took since the last look: Ctrl+C (under wine, which
// sends it as an event even without processed input), Ctrl+Break, and the end of the
// console (a close, logoff or shutdown; then the status the program ends with).
struct ControlEvents {
  int ctrlC = 0;
  bool ctrlBreak = false;
  int endStatus = 0;  // 0: the console goes on
};
ControlEvents takeControlEvents();
// Whether an end of the console was signalled, without taking the other events.
int endStatus();
// Set by the control handler whenever it took an event.
HANDLE wakeEvent();

// Writes a frame to the window at geometry (the geometry follows the window when the
// frame scrolls it). False when the console refused a write.
bool writeFrame(const CellFrame& frame, Geometry& geometry);
// Scrolls the window's contents up by lines rows, through line feeds on its bottom row,
// and leaves the cursor at its start.
bool scrollUp(int lines, Geometry& geometry);

// UTF-8 text to standard error, as bytes (the console shows them by its UTF-8 code page).
void writeError(std::string_view text);

}  // namespace zorbix::console::win32
