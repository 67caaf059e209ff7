// The system calls through which a save writes, syncs and closes the results file, so
// that a test can make any one of them fail the way a full or broken disk does; the wait
// for a lock another save holds; and what the POSIX and the Win32 save share.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "state/Calculator.h"

namespace zorbix::results {

#if defined(_WIN32)

// Win32 (Win32File.cpp): each call's failure gives its code through GetLastError.
struct FileCalls {
  std::function<BOOL(HANDLE file, const void* data, DWORD size, DWORD* written)> write =
      [](HANDLE file, const void* data, DWORD size, DWORD* written) {
        return ::WriteFile(file, data, size, written, nullptr);
      };
  std::function<BOOL(HANDLE file)> sync = ::FlushFileBuffers;
  std::function<BOOL(HANDLE file)> close = ::CloseHandle;
  // Waits one short step while the lock is held elsewhere; false gives the save up, and it
  // writes nothing. Empty: a plain sleep of the step.
  std::function<bool(int milliseconds)> waitForLock;
};

#else

// The file's data on the disk: fdatasync where there is one; on macOS, whose fsync leaves
// the data in the drive's cache, fcntl(F_FULLFSYNC), and fsync where the file system
// cannot do that.
inline int syncData(int fd) {
#if defined(F_FULLFSYNC)
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
  return ::fsync(fd);
#else
  return ::fdatasync(fd);
#endif
}

// POSIX (PosixFile.cpp): each call's failure gives its code through errno.
struct FileCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write = ::write;
  std::function<int(int fd)> sync = syncData;
  std::function<int(int fd)> close = ::close;
  // Waits one short step while the lock is held elsewhere; false gives the save up, and it
  // writes nothing. Empty: a plain sleep of the step.
  std::function<bool(int milliseconds)> waitForLock;
};

#endif

// saveResults with these calls in place of the system's own.
void saveResults(Calculator& calc, const FileCalls& calls);

// --- Shared by both saves (ResultsFile.cpp) ----------------------------------------------

constexpr char kEndOfFileMark = 26;
constexpr std::size_t kMarkWindow = 128;  // marks are cut only where they begin in the last 128 bytes

// What the end of the old content asks of a save: the run of end-of-file marks that ends
// the file, cut before the record (DOS and CP/M pad a file's last block with them), and
// whether the content kept ends inside a line, so that the record needs a line end first.
// A mark followed by any other byte is the user's text and stays.
struct FileEnd {
  std::string padding;        // the bytes 26 to cut, at most 128 of them
  bool needsLineEnd = false;  // the kept content ends with a byte other than LF
};

// From the file's last kMarkWindow + 1 bytes (all of a shorter file): the one before the
// window tells whether a run of marks over the whole window began before it.
FileEnd fileEndOf(std::string_view lastBytes);

// One step of waiting for another save's lock: 1, 2, 4 .. 32 ms. False: the save is given
// up.
bool waitForLockStep(const FileCalls& calls, int& step);

// The one line the user sees once the console is back: which file, and why (an errno).
std::string failureReport(const std::string& path, int error);

}  // namespace zorbix::results
