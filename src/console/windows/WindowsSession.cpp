// The session on Windows: the console back end when standard input and output are both a
// console, else the pipe mode, as on POSIX when the output is no terminal.
#include <windows.h>

#include <memory>

#include "console/screen/Session.h"
#include "console/windows/Win32Console.h"
#include "console/windows/WindowsConsole.h"
#include "console/windows/WindowsPipe.h"

namespace zorbix::console {

std::unique_ptr<Session> openSession() {
  if (win32::consoleAttached()) return std::make_unique<WindowsConsole>();
  return std::make_unique<WindowsPipe>();
}

}  // namespace zorbix::console
