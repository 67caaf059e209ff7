// The console on Windows: the calculator's session when standard input is a console (the
// console back end: key records, cells, console modes) or anything else (the pipe mode:
// bytes through the terminal decoder, an 80x25 screen, its text on the output at the end).
// Its interface is TerminalSession's, so that main treats both alike.
#pragma once

#include <memory>
#include <string>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

// One way of running on Windows; WindowsSession picks one at start.
class WindowsBackEnd {
 public:
  virtual ~WindowsBackEnd() = default;
  // Empty when the calculator can run here; else a one-line reason.
  virtual std::string problem() const = 0;
  virtual Console& console() = 0;
  virtual KeyInput& keys() = 0;  // for the key loop alone
  // The wait while a key's handling is held up outside (another program's lock on the
  // results file); keys typed meanwhile are kept. False once the program is to end.
  virtual bool waitAside(int milliseconds) = 0;
  // Shows the final screen, puts the console back, writes the console's report (if any) to
  // standard error, and gives the exit status.
  virtual int finish(int status) = 0;
};

// The console back end, for a standard input that is a console (WindowsConsole.cpp).
std::unique_ptr<WindowsBackEnd> makeConsoleBackEnd();
// The pipe mode, for any other standard input (WindowsPipe.cpp).
std::unique_ptr<WindowsBackEnd> makePipeBackEnd();

class WindowsSession {
 public:
  WindowsSession();   // on the process's standard input and output
  ~WindowsSession();  // puts the console back if finish() was not called
  WindowsSession(const WindowsSession&) = delete;
  WindowsSession& operator=(const WindowsSession&) = delete;

  std::string problem() const { return backEnd_->problem(); }
  Console& console() { return backEnd_->console(); }
  KeyInput& keys() { return backEnd_->keys(); }
  bool waitAside(int milliseconds) { return backEnd_->waitAside(milliseconds); }
  int finish(int status) { return backEnd_->finish(status); }

 private:
  std::unique_ptr<WindowsBackEnd> backEnd_;
};

}  // namespace zorbix::console
