// Runs a program on this console and resizes the console while it runs: whenever the size
// file appears, holding "COLUMNS ROWS", the console's window and screen buffer take that
// size and the file is removed. wine's console does not follow the terminal it runs in,
// but a size set through the console API is its own, and the program then gets the
// buffer-size record as from a window resized on Windows. Ctrl+C and Ctrl+Break do not end
// this program. For tests/windows/test_console.py.
//
// Usage: resize_console SIZE-FILE PROGRAM [ARGUMENT...]; the exit status is the program's,
// or 2 when it could not be run.
#include <windows.h>

#include <cstdio>

#include "ChildProgram.h"

namespace {

// The window must fit in the buffer at every step: a smaller size shrinks the window
// first, a larger one grows the buffer first.
void resize(HANDLE out, int columns, int rows) {
  const COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(out, &info);
  if (columns < info.dwSize.X || rows < info.dwSize.Y) {
    SetConsoleWindowInfo(out, TRUE, &window);
    SetConsoleScreenBufferSize(out, size);
  } else {
    SetConsoleScreenBufferSize(out, size);
    SetConsoleWindowInfo(out, TRUE, &window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: resize_console SIZE-FILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleCtrlHandler(child_program::keepRunning, TRUE);
  PROCESS_INFORMATION process{};
  if (!child_program::start(argc, argv, 2, process)) {
    std::fprintf(stderr, "resize_console: cannot run %s\n", argv[2]);
    return 2;
  }
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
    std::FILE* f = std::fopen(argv[1], "r");
    if (f == nullptr) continue;
    int columns = 0;
    int rows = 0;
    const bool read = std::fscanf(f, "%d %d", &columns, &rows) == 2;
    std::fclose(f);
    if (!read) continue;  // still being written
    DeleteFileA(argv[1]);
    resize(out, columns, rows);
  }
  return child_program::exitStatus(process.hProcess);
}
