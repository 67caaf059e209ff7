// The console on a real terminal (or on a pipe): raw mode, the screen model sized from the
// terminal, keys decoded from its bytes, and the model rendered to it whenever the console
// presents it (the key loop does before every wait for a key).
#pragma once

#include <memory>
#include <string>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

class TerminalSession {
 public:
  // Sets up the console on the given descriptors; see problem() for whether it can run.
  TerminalSession(int inFd = 0, int outFd = 1);
  ~TerminalSession();  // restores the terminal if finish() was not called
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Empty when the calculator can run here; else a one-line reason (a terminal too small).
  std::string problem() const;

  Console& console();
  KeyInput& keys();  // for the key loop alone

  // The calculator's wait while a key's handling is held up outside: see
  // TerminalKeys::waitAside. False once the program is to end.
  bool waitAside(int milliseconds);

  // Shows the final screen, restores the terminal, writes the console's report (if any) to
  // standard error, and gives the exit status.
  int finish(int status);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorbix::console
