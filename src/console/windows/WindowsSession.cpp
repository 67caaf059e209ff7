// The choice between the console back end and the pipe mode.
#include "console/windows/WindowsSession.h"

#include <windows.h>

namespace zorbix::console {

WindowsSession::WindowsSession() {
  DWORD mode = 0;
  const bool inputConsole = ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  backEnd_ = inputConsole ? makeConsoleBackEnd() : makePipeBackEnd();
}

WindowsSession::~WindowsSession() = default;

}  // namespace zorbix::console
