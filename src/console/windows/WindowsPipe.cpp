// The pipe mode on Windows, as on POSIX: keys from standard input (bytes as a terminal
// sends them, through the same decoder), an 80x25 screen, and at the end its text on
// standard output. The text's line ends are LF, as on POSIX: to a file or a pipe it goes as
// its UTF-8 bytes, to a console as its characters (see win32::writeText), so that the
// console shows it as a terminal does whatever its code page.
#include <windows.h>

#include "console/screen/ScreenText.h"
#include "console/terminal/TerminalKeys.h"
#include "console/windows/ControlEvents.h"
#include "console/windows/PipeSource.h"
#include "console/windows/Win32Console.h"
#include "console/windows/WindowsSession.h"

namespace zorbix::console {
namespace {

class PipeBackEnd : public WindowsBackEnd {
 public:
  PipeBackEnd()
      : source_(::GetStdHandle(STD_INPUT_HANDLE)), screen_(25, 1, 1), keys_(source_), console_(screen_) {
    control::install();
  }
  ~PipeBackEnd() override { control::finished(0); }

  std::string problem() const override { return {}; }
  Console& console() override { return console_; }
  KeyInput& keys() override { return keys_; }
  bool waitAside(int milliseconds) override { return keys_.waitAside(milliseconds); }

  int finish(int status) override {
    if (finished_) return status;
    finished_ = true;
    win32::writeText(::GetStdHandle(STD_OUTPUT_HANDLE), screenText(screen_));
    if (const std::string& report = console_.report(); !report.empty()) win32::writeError(report + "\n");
    control::finished(status);
    return status;
  }

 private:
  PipeSource source_;
  ScreenModel screen_;
  TerminalKeys keys_;
  Console console_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<WindowsBackEnd> makePipeBackEnd() { return std::make_unique<PipeBackEnd>(); }

}  // namespace zorbix::console
