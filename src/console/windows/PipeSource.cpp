// Reading a pipe or a file through a reader thread, with waits that the control events end.
#include "console/windows/PipeSource.h"

#include <mutex>
#include <string>

#include "console/windows/ControlEvents.h"

namespace zorbix::console {

struct PipeSource::Shared {
  static constexpr std::size_t kHeldLimit = 1 << 16;  // beyond it input waits in the pipe

  HANDLE input = nullptr;
  bool pipe = false;       // see pipeStillOpen
  HANDLE ready = nullptr;  // manual reset: bytes held, or the input ended
  HANDLE room = nullptr;   // manual reset: fewer than kHeldLimit bytes held
  std::mutex mutex;
  std::string held;
  bool ended = false;
  bool broken = false;
};

namespace {

// After a read of 0 bytes from a pipe: true if its writer is still there, and the read
// was a writer's empty write. A Windows pipe ends with ERROR_BROKEN_PIPE, from ReadFile and
// from PeekNamedPipe; under wine a pipe of the host ends with reads of 0 bytes, and
// PeekNamedPipe fails on it (it knows no empty writes): only a pipe that can be looked into
// and is not broken stays open.
bool pipeStillOpen(HANDLE pipe) {
  DWORD available = 0;
  return ::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) != 0;
}

DWORD WINAPI readerThread(void* parameter) {
  // The thread keeps the shared state alive, even past the source.
  const std::unique_ptr<std::shared_ptr<PipeSource::Shared>> keep(
      static_cast<std::shared_ptr<PipeSource::Shared>*>(parameter));
  PipeSource::Shared& s = **keep;
  char buffer[4096];
  for (;;) {
    ::WaitForSingleObject(s.room, INFINITE);
    DWORD got = 0;
    const bool ok = ::ReadFile(s.input, buffer, sizeof buffer, &got, nullptr) != 0;
    const DWORD error = ok ? 0 : ::GetLastError();
    if (ok && got == 0 && s.pipe && pipeStillOpen(s.input)) continue;  // a writer's empty write
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (ok && got > 0) {
      s.held.append(buffer, got);
      if (s.held.size() >= PipeSource::Shared::kHeldLimit) ::ResetEvent(s.room);
    } else if (ok || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      s.ended = true;  // the writer closed the pipe, or the file's end
    } else {
      s.ended = s.broken = true;
    }
    ::SetEvent(s.ready);
    if (s.ended) return 0;
  }
}

}  // namespace

PipeSource::PipeSource(HANDLE input) : shared_(std::make_shared<Shared>()) {
  shared_->input = input;
  shared_->pipe = ::GetFileType(input) == FILE_TYPE_PIPE;
  shared_->ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  shared_->room = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  auto* forThread = new std::shared_ptr<Shared>(shared_);
  const HANDLE thread = ::CreateThread(nullptr, 0, readerThread, forThread, 0, nullptr);
  if (thread == nullptr) {
    delete forThread;
    shared_->ended = shared_->broken = true;
    ::SetEvent(shared_->ready);
  } else {
    ::CloseHandle(thread);
  }
}

// A reader still blocked in ReadFile keeps its events; they go with the process.
PipeSource::~PipeSource() = default;

ByteSource::Wait PipeSource::wait(int timeoutMs, bool withInput, bool) {
  const HANDLE wake = control::wakeEvent();
  HANDLE handles[2];
  DWORD count = 0;
  if (withInput) handles[count++] = shared_->ready;
  if (wake != nullptr) handles[count++] = wake;
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (endingStatus() != 0) return Wait::Interrupted;
    if (withInput && ::WaitForSingleObject(shared_->ready, 0) == WAIT_OBJECT_0) return Wait::Ready;
    DWORD left = INFINITE;
    if (timeoutMs >= 0) {
      const ULONGLONG passed = ::GetTickCount64() - start;
      if (passed >= static_cast<ULONGLONG>(timeoutMs)) return Wait::Timeout;
      left = static_cast<DWORD>(static_cast<ULONGLONG>(timeoutMs) - passed);
    }
    if (count == 0) {
      ::Sleep(left);
    } else {
      ::WaitForMultipleObjects(count, handles, FALSE, left);
    }
  }
}

long PipeSource::read(char* buffer, std::size_t size) {
  Shared& s = *shared_;
  const std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.held.empty()) {
    const std::size_t n = size < s.held.size() ? size : s.held.size();
    s.held.copy(buffer, n);
    s.held.erase(0, n);
    if (s.held.size() < Shared::kHeldLimit) ::SetEvent(s.room);
    if (s.held.empty() && !s.ended) ::ResetEvent(s.ready);
    return static_cast<long>(n);
  }
  if (s.ended) return s.broken ? kReadError : 0;
  return kTryAgain;
}

int PipeSource::endingStatus() const { return control::statusOf(control::first()); }

}  // namespace zorbix::console
