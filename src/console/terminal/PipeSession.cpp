// The pipe mode's session.
#include "console/terminal/PipeSession.h"

#include <utility>

#include "console/screen/ScreenText.h"

namespace zorbix::console {

// keys_ refers to *source_ and console_ is built on screen_, so the members must stay declared in
// that order.
PipeSession::PipeSession(std::unique_ptr<ByteSource> source, Output output)
    : source_(std::move(source)), output_(std::move(output)), screen_(25, 1, 1), keys_(*source_), console_(screen_) {}

int PipeSession::finish(int status) {
  // A repeated call writes nothing and returns its own argument, not the first call's result.
  if (finished_) return status;
  finished_ = true;
  const int screenError = output_.screen(screenText(screen_));
  return reportEnd(console_, status, screenError, output_.error);
}

}  // namespace zorbix::console
