// The calculator on this console given a close, logoff or shutdown event, which wine never
// sends itself: the event goes to the program's control handler on a thread of its own, as
// the console calls it. The program either runs its key loop, which takes the event and
// ends as it does on a real one, or is held up and never gets to end (as in a write to a
// console that is going away), so that the handler has to put the console back and end
// the process itself. For tests/windows/test_console.py, run under console_state.
//
// Usage: control_event close|logoff|shutdown [held]; the exit status is the program's.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "console/windows/ControlEvents.h"
#include "console/screen/Session.h"
#include "loop/KeyLoop.h"

namespace {

DWORD WINAPI sendEvent(void* type) {
  zorbix::console::control::handle(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(type)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zorbix;
  DWORD type = 0;
  if (argc >= 2 && std::strcmp(argv[1], "close") == 0) {
    type = CTRL_CLOSE_EVENT;
  } else if (argc >= 2 && std::strcmp(argv[1], "logoff") == 0) {
    type = CTRL_LOGOFF_EVENT;
  } else if (argc >= 2 && std::strcmp(argv[1], "shutdown") == 0) {
    type = CTRL_SHUTDOWN_EVENT;
  } else {
    std::fprintf(stderr, "usage: control_event close|logoff|shutdown [held]\n");
    return 2;
  }
  const bool held = argc >= 3 && std::strcmp(argv[2], "held") == 0;
  const std::unique_ptr<console::Session> session = console::openSession();
  if (!session->problem().empty()) {
    std::fprintf(stderr, "control_event: %s\n", session->problem().c_str());
    return 2;
  }
  Calculator calc(session->console());
  const HANDLE thread = ::CreateThread(nullptr, 0, sendEvent, reinterpret_cast<void*>(ULONG_PTR{type}), 0, nullptr);
  if (thread == nullptr) return 2;
  if (held) ::Sleep(INFINITE);
  const int status = shell::run(calc, session->keys(), "");
  return session->finish(status);
}
