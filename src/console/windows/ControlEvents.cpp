// The console control handler: the first event recorded, the waits woken.
#include "console/windows/ControlEvents.h"

#include <atomic>

#include "console/screen/ExitStatus.h"
#include "console/windows/Win32Console.h"

namespace zorbix::console::control {
namespace {

constexpr DWORD kLastWaitMs = 4000;  // Windows allows a closing console's handler about 5 s

std::atomic<Event> firstEvent{Event::None};
std::atomic<int> finalStatus{0};
HANDLE wake = nullptr;      // set on an event
HANDLE allDone = nullptr;   // set by finished()

Event eventOf(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT: return Event::CtrlC;
    case CTRL_BREAK_EVENT: return Event::CtrlBreak;
    case CTRL_CLOSE_EVENT: return Event::Close;
    case CTRL_LOGOFF_EVENT: return Event::Logoff;
    case CTRL_SHUTDOWN_EVENT: return Event::Shutdown;
    default: return Event::None;
  }
}

}  // namespace

BOOL WINAPI handle(DWORD type) {
  const Event event = eventOf(type);
  if (event == Event::None) return FALSE;
  Event none = Event::None;
  firstEvent.compare_exchange_strong(none, event);
  ::SetEvent(wake);
  if (event == Event::CtrlC || event == Event::CtrlBreak) return TRUE;
  // The process ends when this returns: first let the program put the console back and
  // give its status; a program held up past the wait gets the console put back here, and
  // the status of the event that ends it.
  if (::WaitForSingleObject(allDone, kLastWaitMs) != WAIT_OBJECT_0) {
    win32::restoreConsole();
    finished(statusOf(first()));
  }
  ::ExitProcess(static_cast<UINT>(finalStatus.load()));
}

void install() {
  if (wake != nullptr) return;
  wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  allDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(handle, TRUE);
}

Event first() { return firstEvent.load(); }

int statusOf(Event event) {
  switch (event) {
    case Event::None: return kExitNormal;
    case Event::CtrlC: return kExitInterrupt;
    case Event::CtrlBreak: return kExitBreak;
    case Event::Close: return kExitHangUp;
    case Event::Logoff:
    case Event::Shutdown: return kExitTerminate;
  }
  return 0;
}

HANDLE wakeEvent() { return wake; }

void finished(int status) {
  static std::atomic<bool> once{false};
  if (once.exchange(true)) return;  // the first status given stands
  finalStatus.store(status);
  if (allDone != nullptr) ::SetEvent(allDone);
}

}  // namespace zorbix::console::control
