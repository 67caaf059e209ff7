// The start-up queries' exchange with a terminal on POSIX descriptors.
#include "console/posix/QueryExchange.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "console/posix/Tty.h"

namespace zorbix::console {

// Writes the queries, then gathers the replies in one growing buffer and offers it to takeAnswers
// after each read, so that an answer may arrive in pieces.
bool queryTerminal(int inFd, int outFd, int timeoutMs, TerminalAnswers& answers,
                   std::string& typeAhead) {
  if (!tty::writeAll(outFd, startQueries())) return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Leaves at zero or below, since waitForInput takes a negative timeout as no limit.
    if (left.count() <= 0) break;
    const tty::Wait wait = tty::waitForInput(inFd, static_cast<int>(left.count()), false);
    // Tested before the Interrupted case: once a terminating signal is recorded, waitForInput
    // returns Interrupted at once, and continuing would spin until the deadline.
    if (wait == tty::Wait::Timeout || tty::terminatingSignal() != 0) break;
    if (wait == tty::Wait::Interrupted) continue;
    char buffer[256];
    const ssize_t n = ::read(inFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
    if (takeAnswers(got, answers, typeAhead)) return true;
  }
  typeAhead += got;
  return false;
}

}  // namespace zorbix::console
