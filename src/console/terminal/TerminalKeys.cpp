// Reading and decoding keys.
#include "console/terminal/TerminalKeys.h"

#include "console/screen/ExitStatus.h"

namespace zorbix::console {

bool TerminalKeys::poll(Key& key) {
  for (;;) {
    if (closed_) {
      key = {Key::Kind::Closed, 0};
      return true;
    }
    if (const int status = source_.endingStatus(); status != 0) {
      status_ = status;
      closed_ = true;
      continue;
    }
    if (kept_.take(key)) return true;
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
  switch (source_.wait(needMore_ ? decoder_.waitMs() : -1, true, true)) {
    case ByteSource::Wait::Timeout:
      force_ = true;
      break;
    case ByteSource::Wait::Interrupted:
      if (source_.takeDisturbance() && disturbed_) disturbed_();
      break;
    case ByteSource::Wait::Ready:
      readInput();
      break;
  }
}

bool TerminalKeys::waitAside(int milliseconds) {
  if (endWaiting()) return false;
  // With no more input to come, the wait only lets the signals in. With enough kept the
  // input is still read, so that an ending key or the hang-up is seen; other keys go.
  const bool takeInput = !endOfInput_;
  if (source_.wait(milliseconds, takeInput, false) == ByteSource::Wait::Ready && takeInput) {
    readInput();
    Key key;
    while (decoder_.next(key, false) == KeyDecoder::Result::Key) kept_.keep(key);
  }
  return !endWaiting();
}

bool TerminalKeys::endWaiting() const {
  if (source_.endingStatus() != 0 || (endOfInput_ && hungUp_)) return true;
  return kept_.holdsEndingKey();
}

void TerminalKeys::readInput() {
  char buffer[4096];
  const long n = source_.read(buffer, sizeof buffer);
  if (n > 0) {
    decoder_.push(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (n == 0 || n == ByteSource::kReadError) {
    // A terminal that went away reads as the end of the input (or EIO), often before its
    // SIGHUP arrives, if one comes at all: a hang-up all the same.
    const int hangUp = source_.hangUpStatus();
    endOfInput_ = true;
    hungUp_ = hangUp != 0;
    status_ = hungUp_ ? hangUp : n == 0 ? kExitNormal : kExitReadError;
  }
}

}  // namespace zorbix::console
