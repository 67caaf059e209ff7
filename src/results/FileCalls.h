// The system calls through which a save writes, syncs and closes the results file, so
// that a test can make any one of them fail the way a full or broken disk does.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

#include "shell/state/Calculator.h"

namespace zorbix::results {

struct FileCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write = ::write;
  std::function<int(int fd)> sync = ::fdatasync;
  std::function<int(int fd)> close = ::close;
};

// saveResults with these calls in place of the system's own.
void saveResults(Calculator& calc, const FileCalls& calls);

}  // namespace zorbix::results
