// Reading and decoding keys.
#include "console/terminal/TerminalKeys.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/terminal/Tty.h"

namespace zorbix::console {

TerminalKeys::TerminalKeys(int fd, std::function<void()> disturbed)
    : fd_(fd), terminal_(::isatty(fd) == 1), disturbed_(std::move(disturbed)) {}

bool TerminalKeys::poll(Key& key) {
  for (;;) {
    if (closed_) {
      key = {Key::Kind::Closed, 0};
      return true;
    }
    if (const int signo = tty::terminatingSignal(); signo != 0) {
      status_ = 128 + signo;
      closed_ = true;
      continue;
    }
    if (!kept_.empty()) {
      key = kept_.front();
      kept_.pop_front();
      return true;
    }
    const KeyDecoder::Result result = decoder_.next(key, force_ || endOfInput_);
    force_ = false;
    if (result == KeyDecoder::Result::Key) return true;
    if (endOfInput_) {
      closed_ = true;
      continue;
    }
    needMore_ = result == KeyDecoder::Result::NeedMore;
    return false;
  }
}

void TerminalKeys::wait() {
  switch (tty::waitForInput(fd_, needMore_ ? decoder_.waitMs() : -1, true)) {
    case tty::Wait::Timeout:
      force_ = true;
      break;
    case tty::Wait::Interrupted:
      if (tty::takeDisturbance() && disturbed_) disturbed_();
      break;
    case tty::Wait::Ready:
      readInput();
      break;
  }
}

bool TerminalKeys::waitAside(int milliseconds) {
  if (endWaiting()) return false;
  // With no more input to come, or enough kept, the wait only lets the signals in.
  const bool takeInput = !endOfInput_ && kept_.size() < kKeptKeysLimit;
  if (tty::waitForInput(takeInput ? fd_ : -1, milliseconds, false) == tty::Wait::Ready && takeInput) {
    readInput();
    DosKey key;
    while (decoder_.next(key, false) == KeyDecoder::Result::Key) kept_.push_back(key);
  }
  return !endWaiting();
}

bool TerminalKeys::endWaiting() const {
  if (tty::terminatingSignal() != 0 || (endOfInput_ && status_ == kHangUpStatus)) return true;
  return std::any_of(kept_.begin(), kept_.end(), [](const DosKey& key) {
    return key.kind == DosKey::Kind::Break || (key.kind == DosKey::Kind::Char && key.code == 3);
  });
}

void TerminalKeys::readInput() {
  char buffer[4096];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.push(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    // A terminal that went away reads as the end of the input (or EIO), often before its
    // SIGHUP arrives, if one comes at all: a hang-up all the same.
    const bool hungUp = terminal_ && tty::hungUp(fd_);
    endOfInput_ = true;
    status_ = hungUp ? kHangUpStatus : n == 0 ? 0 : 1;
  }
}

}  // namespace zorbix::console
