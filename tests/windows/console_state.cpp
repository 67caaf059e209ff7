// Runs a program on this console and records the console's state before and after it: the
// state that zorbix changes while it runs and must put back (the input and output modes,
// the cursor's visibility and size, the output code page). Before the program starts the
// state is given values no console starts with, so that a program that put back defaults
// instead of what it found is caught. Ctrl+C and Ctrl+Break, which wine gives every process
// on the console as events, do not end this one. For tests/windows/test_console.py.
//
// Usage: console_state BEFORE-FILE AFTER-FILE PROGRAM [ARGUMENT...]; the exit status is the
// program's, or 2 when it could not be run.
#include <windows.h>

#include <cstdio>

#include "ChildProgram.h"

namespace {

bool record(const char* path, HANDLE in, HANDLE out) {
  DWORD inMode = 0;
  DWORD outMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleMode(in, &inMode);
  GetConsoleMode(out, &outMode);
  GetConsoleCursorInfo(out, &cursor);
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  std::fprintf(f, "input mode %#lx\noutput mode %#lx\ncursor visible %d size %lu\noutput code page %u\n",
               static_cast<unsigned long>(inMode), static_cast<unsigned long>(outMode),
               cursor.bVisible ? 1 : 0, static_cast<unsigned long>(cursor.dwSize), GetConsoleOutputCP());
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: console_state BEFORE-FILE AFTER-FILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) {
    std::fprintf(stderr, "console_state: no console\n");
    return 2;
  }
  SetConsoleMode(in, (mode & ~static_cast<DWORD>(ENABLE_INSERT_MODE)) | ENABLE_EXTENDED_FLAGS);
  SetConsoleMode(out, ENABLE_WRAP_AT_EOL_OUTPUT);
  const CONSOLE_CURSOR_INFO cursor{50, FALSE};
  SetConsoleCursorInfo(out, &cursor);
  SetConsoleOutputCP(850);
  SetConsoleCtrlHandler(child_program::keepRunning, TRUE);
  if (!record(argv[1], in, out)) return 2;

  PROCESS_INFORMATION process{};
  if (!child_program::start(argc, argv, 3, process)) {
    std::fprintf(stderr, "console_state: cannot run %s\n", argv[3]);
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  const int status = child_program::exitStatus(process.hProcess);
  if (!record(argv[2], in, out)) return 2;
  return status;
}
