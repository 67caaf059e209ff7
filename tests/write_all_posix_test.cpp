// The POSIX write loop: short writes, interruptions, a descriptor someone made non-blocking, and
// the failures it reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/Pipe.h"
#include "system/posix/WriteAll.h"

namespace {

using testing_support::Pipe;
using zorbix::posix::writeAll;

std::string drain(int fd) {
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

// Each call of the stand-in write does the next of these: a positive count writes that many
// bytes at most, 0 makes no progress, a negative one fails with that errno.
struct Scripted {
  std::vector<int> steps;
  std::size_t next = 0;
  ssize_t operator()(int fd, const void* data, std::size_t size) {
    const int step = next < steps.size() ? steps[next++] : 1 << 20;
    if (step > 0) return ::write(fd, data, std::min<std::size_t>(size, static_cast<std::size_t>(step)));
    if (step == 0) return 0;
    errno = -step;
    return -1;
  }
};

TEST(WriteAll, GoesOnAfterShortWritesInterruptionsAndWaitsOrFails) {
  struct Case {
    const char* name;
    std::vector<int> steps;
    int result;
    std::string written;
  };
  const std::string text = "0123456789";
  const Case cases[] = {
      {"one write", {}, 0, text},
      {"short writes", {3, 1, 4}, 0, text},
      {"interrupted", {-EINTR, 2, -EINTR}, 0, text},
      {"would block, then room", {4, -EAGAIN}, 0, text},
      {"no progress", {4, 0}, EIO, "0123"},
      {"disk full", {6, -ENOSPC}, ENOSPC, "012345"},
  };
  for (const Case& c : cases) {
    Pipe pipe;
    Scripted write{c.steps};
    EXPECT_EQ(writeAll(pipe.write, text, std::ref(write)), c.result) << c.name;
    pipe.closeWrite();
    EXPECT_EQ(drain(pipe.read), c.written) << c.name;
  }
}

// A non-blocking pipe fuller than it holds: the loop waits while a reader empties it.
TEST(WriteAll, WaitsWhileANonBlockingPipeIsFull) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK), 0);
  const std::string text(1 << 20, 'z');  // far more than a pipe holds
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(pipe.write);
    ::usleep(100000);  // the writer meets a full pipe first
    ::_exit(drain(pipe.read) == text ? 0 : 1);
  }
  pipe.closeRead();
  EXPECT_EQ(writeAll(pipe.write, text), 0);
  pipe.closeWrite();
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got other bytes";
}

// Nobody reads: after a second's wait for room the loop gives up.
TEST(WriteAll, GivesUpWhenAFullPipeTakesNothingForASecond) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK), 0);
  EXPECT_EQ(writeAll(pipe.write, std::string(1 << 20, 'z')), EAGAIN);
}

TEST(WriteAll, ReportsTheErrorOfAClosedPipe) {
  Pipe pipe;
  pipe.closeRead();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  ::sigaction(SIGPIPE, &ignore, &old);
  EXPECT_EQ(writeAll(pipe.write, "x"), EPIPE);
  ::sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
