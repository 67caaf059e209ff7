// The console back end on a Windows console window: its modes set for the calculator, the
// screen model as tall as the window (at least 25 rows; a 24-row window shows the top 24),
// its cursor where the console's is, written as cells by difference before every wait for
// a key. Needs standard input and output to be the console (win32::consoleAttached) and a
// window of 75 columns and 24 rows, else problem() says so and nothing is changed; a window
// made smaller while it runs shows the message of ConsoleCells instead of the panel until
// it is big enough again, the keys still taken.
#pragma once

#include <memory>
#include <string>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"
#include "console/screen/Session.h"

namespace zorbix::console {

class WindowsConsole : public Session {
 public:
  WindowsConsole();
  ~WindowsConsole() override;  // puts the console back if finish() was not called
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  std::string problem() const override;
  Console& console() override;
  KeyInput& keys() override;
  bool waitAside(int milliseconds) override;  // see ConsoleKeys::waitAside
  // Shows the final screen with the cursor on the line below the panel, writes the
  // console's report (if any) to standard error, puts the console back, and gives the
  // exit status.
  int finish(int status) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorbix::console
