// The pipe mode on Windows (console/terminal/PipeSession.h), for a standard input or output
// that is no console: keys from standard input through a reader thread (PipeSource), the
// final screen's text on standard output, and the console's control events, which end the
// waits as the POSIX signals do.
#pragma once

#include "console/terminal/PipeSession.h"

namespace zorbix::console {

class WindowsPipe final : public PipeSession {
 public:
  WindowsPipe();  // on the process's standard input and output
  ~WindowsPipe() override;
  int finish(int status) override;
};

}  // namespace zorbix::console
