// What every back end's session says at its end.
#include "console/screen/Session.h"

#include <cstring>

namespace zorbix::console {

int reportEnd(const Console& console, int status, int screenError,
              const std::function<void(std::string_view line)>& writeError) {
  if (const std::string& report = console.report(); !report.empty()) writeError(report + "\n");
  // A screen that could not be written is a failure too, with its errno as the status, as
  // for the results file.
  if (screenError != 0) {
    writeError(std::string("zorbix: cannot write the screen: ") + std::strerror(screenError) + "\n");
    if (status == 0) status = screenError;
  }
  return status;
}

}  // namespace zorbix::console
