// The console: screen operations forward to the model; reads come from the key input.
#include "console/screen/Console.h"

namespace console {

int Console::readKey() {
  if (closed_) return 3;
  int code = keys_.nextCode();
  if (code == kBreak) {
    screen_.write("^C");
    screen_.lineEnd();
    close(255);
    return 3;
  }
  if (code < 0 || code > 255) {
    close(keys_.closedStatus());
    return 3;
  }
  return code;
}

void Console::close(int status, std::string report) {
  if (closed_) return;
  closed_ = true;
  status_ = status;
  report_ = std::move(report);
}

}  // namespace console
