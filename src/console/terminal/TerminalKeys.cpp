// Reading and decoding keys, with the screen shown whenever the program would wait.
#include "console/terminal/TerminalKeys.h"

#include <algorithm>

namespace zorbix::console {

int TerminalKeys::nextCode() {
  if (pendingScan_ >= 0) {
    const int scan = pendingScan_;
    pendingScan_ = -1;
    return scan;
  }
  for (;;) {
    if (closed_) return kInputClosed;
    if (const int status = source_.endingStatus(); status != 0) {
      status_ = status;
      closed_ = true;
      continue;
    }
    DosKey key;
    if (!kept_.empty()) {
      key = kept_.front();
      kept_.pop_front();
      return deliver(key);
    }
    const KeyDecoder::Result result = decoder_.next(key, force_ || endOfInput_);
    force_ = false;
    if (result == KeyDecoder::Result::Key) return deliver(key);
    if (endOfInput_) {
      closed_ = true;
      continue;
    }
    // Only now, with no key left to hand out, is the screen worth showing: a paste of
    // many keys is shown once at its end.
    if (hooks_.beforeWait) hooks_.beforeWait();
    const int timeout = result == KeyDecoder::Result::NeedMore ? decoder_.waitMs() : -1;
    switch (source_.wait(timeout, true, true)) {
      case ByteSource::Wait::Timeout:
        force_ = true;
        break;
      case ByteSource::Wait::Interrupted:
        if (source_.takeDisturbance() && hooks_.disturbed) hooks_.disturbed();
        break;
      case ByteSource::Wait::Ready:
        readInput();
        break;
    }
  }
}

int TerminalKeys::deliver(const DosKey& key) {
  switch (key.kind) {
    case DosKey::Kind::Char: return key.code;
    case DosKey::Kind::Extended: pendingScan_ = key.code; return 0;
    case DosKey::Kind::Break: return kBreak;
  }
  return kBreak;
}

bool TerminalKeys::waitAside(int milliseconds) {
  if (endWaiting()) return false;
  // With no more input to come, or enough kept, the wait only lets the signals in.
  const bool takeInput = !endOfInput_ && kept_.size() < kKeptKeysLimit;
  if (source_.wait(milliseconds, takeInput, false) == ByteSource::Wait::Ready && takeInput) {
    readInput();
    DosKey key;
    while (decoder_.next(key, false) == KeyDecoder::Result::Key) kept_.push_back(key);
  }
  return !endWaiting();
}

bool TerminalKeys::endWaiting() const {
  if (source_.endingStatus() != 0) return true;
  return std::any_of(kept_.begin(), kept_.end(), [](const DosKey& key) {
    return key.kind == DosKey::Kind::Break || (key.kind == DosKey::Kind::Char && key.code == 3);
  });
}

void TerminalKeys::readInput() {
  char buffer[4096];
  const long n = source_.read(buffer, sizeof buffer);
  if (n > 0) {
    decoder_.push(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (n == 0) {
    endOfInput_ = true;
    status_ = 0;
  } else if (n == ByteSource::kReadError) {
    endOfInput_ = true;
    status_ = 1;
  }
}

}  // namespace zorbix::console
