// The Windows console device: its modes, cursor and code page set up for the calculator
// and put back on every way out (the program's end, also after a control event, a crash,
// the process's exit), the window's geometry, and writing frames of ConsoleCells to it.
// The control events themselves are ControlEvents.h's.
#pragma once

#include <windows.h>

#include <string_view>

#include "console/cells/ConsoleCells.h"

namespace zorbix::console::win32 {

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
// they are. The old settings are kept for restoreConsole, which a crash and the process's
// exit call too.
void enterCalculatorMode();
// Back to the settings enterCalculatorMode replaced; the first call only, from any thread.
void restoreConsole();

// Writes a frame to the window at geometry (the geometry follows the window when the
// frame scrolls it). The frame's message is ASCII. False when the console refused a write.
bool writeFrame(const CellFrame& frame, Geometry& geometry);
// Scrolls the window's contents up by lines rows, through line feeds on its bottom row,
// and leaves the cursor at its start.
bool scrollUp(int lines, Geometry& geometry);

// UTF-8 text to a handle: to a console as its characters (UTF-16), whatever the console's
// code page; to anything else (a file, a pipe) as the bytes they are. 0, or the errno of
// the failure (see system/windows/WriteAll.h).
int writeText(HANDLE handle, std::string_view text);
// The same to standard error.
void writeError(std::string_view text);

}  // namespace zorbix::console::win32
