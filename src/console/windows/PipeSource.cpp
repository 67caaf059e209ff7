// Reading a pipe or a file, with waits that the control events end.
#include "console/windows/PipeSource.h"

#include "console/windows/ControlEvents.h"

namespace zorbix::console {
namespace {

constexpr DWORD kLookStepMs = 2;  // a pipe cannot be waited on: it is looked at this often

// A pipe's state without reading it: bytes waiting, or its end (the writer closed it).
bool pipeReadable(HANDLE pipe) {
  DWORD waiting = 0;
  if (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) == 0) return true;
  return waiting > 0;
}

}  // namespace

PipeSource::PipeSource(HANDLE input) : input_(input), pipe_(::GetFileType(input) == FILE_TYPE_PIPE) {}

ByteSource::Wait PipeSource::wait(int timeoutMs, bool withInput, bool) {
  const HANDLE wake = control::wakeEvent();
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (endingStatus() != 0) return Wait::Interrupted;
    if (withInput && (!pipe_ || pipeReadable(input_))) return Wait::Ready;
    // A wait without limit on a pipe alone may block in the read itself.
    if (withInput && timeoutMs < 0 && wake == nullptr) return Wait::Ready;
    DWORD step = withInput ? kLookStepMs : INFINITE;
    if (timeoutMs >= 0) {
      const ULONGLONG passed = ::GetTickCount64() - start;
      if (passed >= static_cast<ULONGLONG>(timeoutMs)) return Wait::Timeout;
      const DWORD left = static_cast<DWORD>(static_cast<ULONGLONG>(timeoutMs) - passed);
      if (step == INFINITE || left < step) step = left;
    }
    if (wake != nullptr) {
      ::WaitForSingleObject(wake, step);
    } else {
      ::Sleep(step == INFINITE ? kLookStepMs : step);
    }
  }
}

long PipeSource::read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
  if (::ReadFile(input_, buffer, wanted, &got, nullptr) != 0) return static_cast<long>(got);
  // The writer closed the pipe: the end of the input.
  if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) return 0;
  return kReadError;
}

int PipeSource::endingStatus() const {
  switch (control::first()) {
    case control::Event::None: return 0;
    case control::Event::CtrlC: return 130;
    case control::Event::CtrlBreak: return 255;
    case control::Event::Close: return 129;
    case control::Event::Logoff:
    case control::Event::Shutdown: return 143;
  }
  return 0;
}

}  // namespace zorbix::console
