// The write loop.
#include "system/posix/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zorbix::posix {
namespace {

constexpr int kWritableWaitMs = 1000;

}  // namespace

int writeAll(int fd, std::string_view bytes, const WriteCall& write) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      // A write that takes 4 of 10 bytes leaves a view of the last 6 for the next round.
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return EIO;  // no progress and no reason: give up rather than spin
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, kWritableWaitMs);
      if (ready == 0) return EAGAIN;
      // A signal during the wait leads back to write, and to a fresh full wait if that is refused
      // again. So does a ready result that stands for an error on the descriptor: write then
      // reports its errno.
      if (ready < 0 && errno != EINTR) return errno;
      continue;
    }
    // The caller reads 0 as success, so a failure that left errno at 0 is returned as EIO.
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

int writeAll(int fd, std::string_view bytes) { return writeAll(fd, bytes, ::write); }

}  // namespace zorbix::posix
