// What the POSIX and the Win32 save of the results file share: the end-of-file marks and
// line end before the record, the wait for a lock another save holds, the failure's report.
// Each platform's own system calls, which a test can make fail the way a full or broken
// disk does, are its FileCalls: results/posix/PosixFile.h, results/windows/Win32File.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "state/Calculator.h"

namespace zorbix::results {

struct FileCalls;  // the platform's

// saveResults with these calls in place of the system's own.
void saveResults(Calculator& calc, const FileCalls& calls);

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

// One step of waiting for another save's lock: 1, 2, 4 .. 32 ms, through waitForLock (empty:
// a plain sleep of the step). False: the save is given up.
bool waitForLockStep(const std::function<bool(int milliseconds)>& waitForLock, int& step);

// The one line the user sees once the console is back: which file, and why (an errno).
std::string failureReport(const std::string& path, int error);

}  // namespace zorbix::results
