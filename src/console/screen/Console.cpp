// The console: screen operations forward to the model; close records how the program ends.
#include "console/screen/Console.h"

namespace zorbix::console {

void Console::close(int status, std::string report) {
  if (closed_) return;
  closed_ = true;
  status_ = status;
  report_ = std::move(report);
}

}  // namespace zorbix::console
