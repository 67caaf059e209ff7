// The system calls through which a save on Windows writes, flushes and closes the results
// file, so that a test can make any one of them fail the way a full or broken disk does.
#pragma once

#include <windows.h>

#include <functional>

#include "results/SaveSteps.h"
#include "system/windows/WriteAll.h"

namespace zorbix::results {

// Each call's failure gives its code through GetLastError.
struct FileCalls {
  windows::WriteCall write = [](HANDLE file, const void* data, DWORD size, DWORD* written) {
    return ::WriteFile(file, data, size, written, nullptr);
  };
  std::function<BOOL(HANDLE file)> sync = ::FlushFileBuffers;
  std::function<BOOL(HANDLE file)> close = ::CloseHandle;
  // Waits one short step while the lock is held elsewhere; false gives the save up, and it
  // writes nothing. Empty: a plain sleep of the step.
  std::function<bool(int milliseconds)> waitForLock;
};

}  // namespace zorbix::results
