// The key input's bytes from a Windows handle that is no console: a pipe or a file. Its
// waits end on the console's control events (see ControlEvents.h), whose statuses are those
// of the POSIX signals for the same causes: Ctrl+C 130 (SIGINT), the console closed 129
// (SIGHUP), logoff and shutdown 143 (SIGTERM); Ctrl+Break 255, as the key gives.
#pragma once

#include <windows.h>

#include "console/terminal/ByteSource.h"

namespace zorbix::console {

class PipeSource : public ByteSource {
 public:
  explicit PipeSource(HANDLE input);
  Wait wait(int timeoutMs, bool withInput, bool wakeOnDisturbance) override;
  long read(char* buffer, std::size_t size) override;
  int endingStatus() const override;
  bool takeDisturbance() override { return false; }  // a pipe has no window to resize

 private:
  HANDLE input_;
  bool pipe_;  // an anonymous or named pipe: waited for by looking; else always readable
};

}  // namespace zorbix::console
