// F2 on Windows: the record appended to the results file, whole or not at all. The same
// steps as on POSIX (PosixFile.cpp) with the Win32 calls: one handle that reads, cuts and
// writes, a whole-file exclusive lock (LockFileEx) that every save takes, FlushFileBuffers.
// A failure ends the program with the errno of the same cause, so that the statuses are
// those of POSIX: ENOSPC for a full disk, EFBIG for a file too large, EIO for the rest.
#include <windows.h>

#include <cerrno>
#include <string_view>

#include "results/windows/Win32File.h"
#include "results/ResultsFile.h"
#include "system/windows/WriteAll.h"

namespace zorbix::results {
namespace {

constexpr int kOpenAttempts = 8;  // opens of a name removed under a waiting save, at most

// A handle that is closed when it goes out of scope, unless released.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { if (valid()) ::CloseHandle(handle_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() { HANDLE h = handle_; handle_ = INVALID_HANDLE_VALUE; return h; }
  void reset(HANDLE handle) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

int lastErrno() { return windows::errnoOf(::GetLastError()); }

// Opens the file to read and write, creating a missing one; others may open it meanwhile,
// and the lock keeps their saves apart. A name that is a device (NUL, CON) or a directory
// is no file to save to.
HANDLE openForAppend(const std::string& path, bool& created) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  created = file != INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_ALREADY_EXISTS;
  return file;
}

bool regularFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool fileSize(HANDLE file, LONGLONG& size) {
  LARGE_INTEGER value{};
  if (::GetFileSizeEx(file, &value) == 0) return false;
  size = value.QuadPart;
  return true;
}

bool seek(HANDLE file, LONGLONG offset) {
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

// The end of the old content, read through the save's own handle: another handle could
// not read the locked bytes. A file that cannot be read is appended to as it stands.
FileEnd readFileEnd(HANDLE file, LONGLONG size) {
  if (size == 0) return {};
  constexpr LONGLONG kRead = static_cast<LONGLONG>(kMarkWindow) + 1;
  const LONGLONG start = size > kRead ? size - kRead : 0;
  char window[kRead];
  const DWORD wanted = static_cast<DWORD>(size - start);
  DWORD got = 0;
  if (!seek(file, start)) return {};
  while (got < wanted) {
    DWORD n = 0;
    if (::ReadFile(file, window + got, wanted - got, &n, nullptr) == 0 || n == 0) break;
    got += n;
  }
  if (got != wanted) return {};
  return fileEndOf(std::string_view(window, got));
}

// Writes all of bytes at the end of the file. 0 or an errno.
int appendAll(const FileCalls& calls, HANDLE file, std::string_view bytes) {
  LARGE_INTEGER none{};
  if (::SetFilePointerEx(file, none, nullptr, FILE_END) == 0) return lastErrno();
  return windows::writeAll(file, bytes, calls.write);
}

// The file a failed first save removed (on Windows its delete is pending until every handle
// of it is closed; wine takes the name away at once): it is no longer the results file.
bool removed(HANDLE file) {
  FILE_STANDARD_INFO info{};
  return ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) != 0 &&
         (info.DeletePending != FALSE || info.NumberOfLinks == 0);
}

// Removes the name if it still names the open file, and the file is empty, while the save
// holds the lock: the name goes once every handle of it is closed.
void removeIfSame(const std::string& path, HANDLE file) {
  const Handle named(::CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!named.valid() || ::GetFileInformationByHandle(named.get(), &a) == 0 ||
      ::GetFileInformationByHandle(file, &b) == 0) {
    return;
  }
  if (a.dwVolumeSerialNumber != b.dwVolumeSerialNumber || a.nFileIndexHigh != b.nFileIndexHigh ||
      a.nFileIndexLow != b.nFileIndexLow || b.nFileSizeHigh != 0 || b.nFileSizeLow != 0) {
    return;
  }
  FILE_DISPOSITION_INFO remove{TRUE};
  ::SetFileInformationByHandle(named.get(), FileDispositionInfo, &remove, sizeof remove);
}

// The whole file, exclusively, without blocking on it: while another save holds it, the
// save waits in short steps, and the wait may give it up. Where the file system has no
// locks, the save goes on unlocked. False: given up.
bool lockFile(const FileCalls& calls, HANDLE file) {
  int step = 1;
  for (;;) {
    OVERLAPPED from{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &from) != 0) {
      return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING) return true;
    if (!waitForLockStep(calls.waitForLock, step)) return false;
  }
}

void unlockFile(HANDLE file) {
  OVERLAPPED from{};
  ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &from);
}

bool cutAt(HANDLE file, LONGLONG length) { return seek(file, length) && ::SetEndOfFile(file) != 0; }

// Undoes a failed save: back to the length before the record, and the bytes of a cut-off
// end-of-file mark written back. Best effort: the failure is reported whatever this gives.
void restore(const FileCalls& calls, HANDLE file, LONGLONG length, const std::string& tail) {
  if (!cutAt(file, length)) return;
  if (!tail.empty() && appendAll(calls, file, tail) != 0) return;
  calls.sync(file);
}

}  // namespace

void saveResults(Calculator& calc) {
  FileCalls calls;
  calls.waitForLock = calc.waitAside;
  saveResults(calc, calls);
}

void saveResults(Calculator& calc, const FileCalls& calls) {
  const std::string& path = calc.resultsPath;
  std::string record = resultsRecord(calc.state);

  // Step 1: open. A file that can be neither opened nor created is no save and no message;
  // so is anything but a regular file.
  // Step 2: lock. A save given up while waiting writes nothing. A file that a failed first
  // save removed while this one waited for its lock is no longer the results file: the
  // save opens the name again, once the other handles of the removed file are closed (till
  // then the name cannot be opened).
  bool created = false;
  Handle file;
  bool reopening = false;
  int step = 1;
  for (int attempt = 0;; ++attempt) {
    Handle opened(openForAppend(path, created));
    if (!opened.valid()) {
      const bool pending = reopening && ::GetLastError() == ERROR_ACCESS_DENIED;
      if (!pending || attempt >= kOpenAttempts - 1 || !waitForLockStep(calls.waitForLock, step)) return;
      continue;
    }
    if (!regularFile(opened.get()) || !lockFile(calls, opened.get())) return;
    if (!removed(opened.get()) || attempt >= kOpenAttempts - 1) {
      file.reset(opened.release());
      break;
    }
    reopening = true;
  }
  LONGLONG size = 0;
  if (!fileSize(file.get(), size)) return;

  // Step 3: a run of end-of-file marks that ends the file goes, and kept content that ends
  // inside a line gets a line end, in the same write as the record.
  const FileEnd end = readFileEnd(file.get(), size);
  const std::string& tail = end.padding;
  if (end.needsLineEnd) record.insert(0, "\r\n");
  const LONGLONG length = size - static_cast<LONGLONG>(tail.size());
  if (!tail.empty() && !cutAt(file.get(), length)) {
    const int error = lastErrno();
    calc.console.close(error, failureReport(path, error));
    return;
  }

  // Step 4: the record in one write, then on disk before the save counts as done.
  int error = appendAll(calls, file.get(), record);
  if (error == 0 && calls.sync(file.get()) == 0) error = lastErrno();

  // Step 5: close, checked. A second handle of the same open file keeps it (and the lock)
  // so that a failing close can still be undone before another save gets in.
  HANDLE second = INVALID_HANDLE_VALUE;
  if (error == 0) {
    ::DuplicateHandle(::GetCurrentProcess(), file.get(), ::GetCurrentProcess(), &second, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
  }
  Handle keep(second);
  if (error == 0 && calls.close(file.release()) == 0) error = lastErrno();
  const HANDLE undoOn = keep.valid() ? keep.get() : file.get();
  if (error != 0 && undoOn != INVALID_HANDLE_VALUE) {
    restore(calls, undoOn, length, tail);
    // A file this save created, still empty, goes again: the directory is as it was.
    if (created && length == 0) removeIfSame(path, undoOn);
  }
  if (undoOn != INVALID_HANDLE_VALUE) unlockFile(undoOn);
  if (error != 0) calc.console.close(error, failureReport(path, error));
}

}  // namespace zorbix::results
