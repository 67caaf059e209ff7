// Shows the state of the Windows console that zorbix changes while it runs and must put
// back: the input and output modes, the cursor's visibility and size, the output code page.
// With "set" it first gives them values no console starts with, so that a program that put
// back defaults instead of what it found is caught. For tests/windows/test_console.py.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  // The console itself, whatever standard output is redirected to.
  const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "console_state: no console\n");
    return 2;
  }
  if (argc > 1 && std::strcmp(argv[1], "set") == 0) {
    DWORD mode = 0;
    GetConsoleMode(in, &mode);
    SetConsoleMode(in, (mode & ~static_cast<DWORD>(ENABLE_INSERT_MODE)) | ENABLE_EXTENDED_FLAGS);
    SetConsoleMode(out, ENABLE_WRAP_AT_EOL_OUTPUT);
    CONSOLE_CURSOR_INFO cursor{50, FALSE};
    SetConsoleCursorInfo(out, &cursor);
    SetConsoleOutputCP(850);
  }
  DWORD inMode = 0;
  DWORD outMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleMode(in, &inMode);
  GetConsoleMode(out, &outMode);
  GetConsoleCursorInfo(out, &cursor);
  std::printf("input mode %#lx\noutput mode %#lx\ncursor visible %d size %lu\noutput code page %u\n",
              static_cast<unsigned long>(inMode), static_cast<unsigned long>(outMode),
              cursor.bVisible ? 1 : 0, static_cast<unsigned long>(cursor.dwSize), GetConsoleOutputCP());
  return 0;
}
