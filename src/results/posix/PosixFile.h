// The system calls through which a save on POSIX writes, syncs and closes the results file,
// so that a test can make any one of them fail the way a full or broken disk does.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

#include "results/SaveSteps.h"

namespace zorbix::results {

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

// Each call's failure gives its code through errno.
struct FileCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write = ::write;
  std::function<int(int fd)> sync = syncData;
  std::function<int(int fd)> close = ::close;
  // Waits one short step while the lock is held elsewhere; false gives the save up, and it
  // writes nothing. Empty: a plain sleep of the step.
  std::function<bool(int milliseconds)> waitForLock;
};

}  // namespace zorbix::results
