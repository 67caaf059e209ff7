// The session on POSIX: the terminal when standard output is one, else the pipe mode, with
// keys from standard input (a terminal or not) and the final screen's text on the output.
#include <unistd.h>

#include <memory>
#include <string_view>
#include <utility>

#include "console/posix/TerminalSession.h"
#include "console/posix/Tty.h"
#include "console/screen/Session.h"
#include "console/terminal/PipeSession.h"
#include "system/posix/WriteAll.h"

namespace zorbix::console {

std::unique_ptr<Session> openSession() {
  if (::isatty(STDOUT_FILENO) == 1) return std::make_unique<TerminalSession>(STDIN_FILENO, STDOUT_FILENO);
  tty::installSignalHandlers(-1);
  PipeSession::Output output{
      [](std::string_view text) { return posix::writeAll(STDOUT_FILENO, text); },
      [](std::string_view text) { tty::writeAll(STDERR_FILENO, text); },
  };
  return std::make_unique<PipeSession>(std::make_unique<tty::DescriptorSource>(STDIN_FILENO), std::move(output));
}

}  // namespace zorbix::console
