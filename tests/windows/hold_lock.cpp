// Holds the whole-file exclusive lock that every save of the results file takes, as another
// zorbix saving at that moment would, until told to let go. For tests/windows/test_console.py.
//
// Usage: hold_lock FILE READY-FILE RELEASE-FILE: creates READY-FILE once FILE is locked, and
// unlocks and ends once RELEASE-FILE exists (or after a minute); status 2 if it cannot lock.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hold_lock FILE READY-FILE RELEASE-FILE\n");
    return 2;
  }
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED from{};
  if (file == INVALID_HANDLE_VALUE || !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from)) {
    std::fprintf(stderr, "hold_lock: cannot lock %s\n", argv[1]);
    return 2;
  }
  std::FILE* ready = std::fopen(argv[2], "w");
  if (ready != nullptr) std::fclose(ready);
  for (int waited = 0; waited < 60000; waited += 10) {
    if (GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(10);
  }
  UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &from);
  CloseHandle(file);
  return 0;
}
