// The console on a terminal: raw mode, the screen model sized from the terminal, keys
// decoded from its bytes, and the model rendered to it whenever the console presents it
// (the key loop does before every wait for a key).
#pragma once

#include <memory>
#include <string>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"
#include "console/screen/Session.h"

namespace zorbix::console {

class TerminalSession : public Session {
 public:
  // Sets up the console on the given descriptors, the output a terminal; see problem() for
  // whether it can run.
  TerminalSession(int inFd, int outFd);
  ~TerminalSession() override;  // restores the terminal if finish() was not called
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  std::string problem() const override;
  Console& console() override;
  KeyInput& keys() override;
  bool waitAside(int milliseconds) override;  // see TerminalKeys::waitAside
  // Shows the final screen, restores the terminal, then reports (see reportEnd).
  int finish(int status) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorbix::console
