// The pipe mode, on every platform: for an output that is no terminal or console. Keys
// come from a byte source as a terminal sends them (through the same decoder), the screen
// is 80x25, and at the end its text (see screenText) goes to the output, followed on
// standard error by the console's report and, where the text could not be written, a line
// that says so; that write's errno is then the exit status, as for the results file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"
#include "console/screen/ScreenModel.h"
#include "console/screen/Session.h"
#include "console/terminal/ByteSource.h"
#include "console/terminal/TerminalKeys.h"

namespace zorbix::console {

class PipeSession : public Session {
 public:
  // Where the final screen's text and the lines for standard error go.
  struct Output {
    std::function<int(std::string_view text)> screen;  // 0, or the errno of the failure
    std::function<void(std::string_view text)> error;
  };

  PipeSession(std::unique_ptr<ByteSource> source, Output output);

  std::string problem() const override { return {}; }
  Console& console() override { return console_; }
  KeyInput& keys() override { return keys_; }
  bool waitAside(int milliseconds) override { return keys_.waitAside(milliseconds); }
  int finish(int status) override;

 private:
  std::unique_ptr<ByteSource> source_;
  Output output_;
  ScreenModel screen_;
  TerminalKeys keys_;
  Console console_;
  bool finished_ = false;
};

}  // namespace zorbix::console
