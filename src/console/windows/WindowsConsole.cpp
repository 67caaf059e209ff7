// The console back end. Until it is filled in, a console is read like a pipe.
#include "console/windows/WindowsSession.h"

namespace zorbix::console {

std::unique_ptr<WindowsBackEnd> makeConsoleBackEnd() { return makePipeBackEnd(); }

}  // namespace zorbix::console
