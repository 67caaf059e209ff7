// The key input's bytes from a Windows handle that is no console: a pipe or a file. A
// reader thread blocks in ReadFile and hands the bytes over, so that a wait can end after
// a time (a lone Esc), on arriving bytes or on a control event whatever the handle is: an
// anonymous pipe cannot be waited on, and under wine a pipe of the host cannot even be
// looked into. The waits end on the console's control events (see ControlEvents.h), whose
// statuses are those of the POSIX signals for the same causes: Ctrl+C 130 (SIGINT), the
// console closed 129 (SIGHUP), logoff and shutdown 143 (SIGTERM); Ctrl+Break 255, as the
// key gives.
#pragma once

#include <windows.h>

#include <memory>

#include "console/terminal/ByteSource.h"

namespace zorbix::console {

class PipeSource : public ByteSource {
 public:
  explicit PipeSource(HANDLE input);
  ~PipeSource() override;
  PipeSource(const PipeSource&) = delete;
  PipeSource& operator=(const PipeSource&) = delete;

  Wait wait(int timeoutMs, bool withInput, bool wakeOnDisturbance) override;
  long read(char* buffer, std::size_t size) override;
  int endingStatus() const override;
  bool takeDisturbance() override { return false; }  // a pipe has no window to resize

  struct Shared;  // what the reader thread and the source share

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace zorbix::console
