// The console on a terminal.
//
// Both standard input and output terminals: raw mode, the screen model as tall as the
// terminal (at least 25 rows; a 24-row terminal shows the top 24), its cursor where the
// terminal's is, rendered by difference before every wait for a key. Needs 75 columns and
// 24 rows, else problem() says so and nothing is changed; a window made smaller while it
// runs shows the renderer's message instead of the panel until it is big enough again.
// Output a terminal, input not: the same rendering, without raw mode and without the
// cursor query; the cursor is first moved to the bottom row.
#include "console/posix/TerminalSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/posix/LocaleCharset.h"
#include "console/posix/QueryExchange.h"
#include "console/posix/Tty.h"
#include "console/screen/WindowSize.h"
#include "console/terminal/Escapes.h"
#include "console/terminal/TerminalKeys.h"
#include "console/terminal/TerminalRenderer.h"
#include "system/posix/WriteAll.h"

namespace zorbix::console {
namespace {

constexpr int kCursorQueryMs = 500;

}  // namespace

struct TerminalSession::Impl {
  Impl(int inFd, int outFd);

  // Renders the model and sends it in one write; with release also the reset for the shell.
  void show(bool release = false);
  // Writes bytes of the screen; once a write failed, nothing more is written.
  void send(std::string_view bytes);
  // A resize or a continue after a stop: what the terminal shows is no longer known.
  void disturbed();

  int in;
  int out;
  std::string problem;
  tty::DescriptorSource input;
  std::unique_ptr<ScreenModel> screen;
  std::unique_ptr<TerminalRenderer> renderer;  // none when the calculator cannot run here
  std::unique_ptr<TerminalKeys> keys;
  std::unique_ptr<Console> console;
  int outputError = 0;  // the errno of the write of the screen that failed, or 0
  std::string stopBytes;  // what a stop sends now (see tty::setStopBytes)
  bool finished = false;
};

TerminalSession::Impl::Impl(int inFd, int outFd) : in(inFd), out(outFd), input(inFd) {
  const bool inTerminal = ::isatty(in) == 1;
  std::string typeAhead;
  KeyModes modes;
  tty::Size size;
  if (!tty::windowSize(out, size)) size = {kMinWindowRows, kAssumedColumns};  // no size known: assume the least
  if (!fitsPanel(size.columns, size.rows)) {
    problem = tooSmallToStart("terminal", size.columns, size.rows);
    screen = std::make_unique<ScreenModel>();
  } else {
    tty::installSignalHandlers(out);
    const bool raw = inTerminal && tty::enterRawMode(in);
    TerminalAnswers answers;
    int col = 0;
    int row = 0;
    if (raw && queryTerminal(in, out, kCursorQueryMs, answers, typeAhead)) {
      col = answers.col;
      row = answers.row;
    } else {
      tty::writeAll(out, esc::kToBottomLeft);
      col = 1;
      row = size.rows;
    }
    if (raw) {
      const char* term = std::getenv("TERM");
      modes = keyModesFor(answers, term != nullptr ? term : "");
      if (!modes.on.empty()) tty::setKeyModes(out, modes.on, modes.off);
    }
    screen = std::make_unique<ScreenModel>(std::max(25, size.rows), col, row);
    TerminalRenderer::Options options;
    options.rows = size.rows;
    options.columns = size.columns;
    options.lineFeedReturns = !raw && tty::lineFeedReturns(out);
    options.charset = localeCharset();
    options.cursorCol = col;
    options.cursorRow = row;
    options.minColumns = kMinWindowColumns;
    options.minRows = kMinWindowRows;
    options.drawsCursor = modes.drawsCursor;
    renderer = std::make_unique<TerminalRenderer>(options);
  }
  keys = std::make_unique<TerminalKeys>(input, [this] { disturbed(); });
  keys->setTraits(modes.traits);
  keys->push(typeAhead);
  console = std::make_unique<Console>(*screen, [this] { show(); });
}

void TerminalSession::Impl::send(std::string_view bytes) {
  if (outputError == 0 && !bytes.empty()) outputError = posix::writeAll(out, bytes);
}

void TerminalSession::Impl::show(bool release) {
  if (!renderer || outputError != 0) return;
  std::string bytes = renderer->render(*screen, release);
  if (release) {
    bytes += renderer->release();
    // A screen taller than the terminal (24 rows show the top of 25) may leave the cursor
    // below the terminal's last row at the end: line feeds bring the prompt's line in.
    // (A window too small shows no drawing: the prompt comes below the message.)
    if (!renderer->tooSmall()) {
      for (int row = renderer->rows(); row < screen->whereY(); ++row) bytes += "\r\n";
    }
  }
  // A stop puts the cursor below the drawing; at the end it goes there anyway.
  std::string below = release ? std::string() : renderer->toRowBelowDrawing(*screen);
  if (below != stopBytes) {
    stopBytes = std::move(below);
    tty::setStopBytes(stopBytes);
  }
  send(bytes);
}

void TerminalSession::Impl::disturbed() {
  if (!renderer) return;
  tty::Size size;
  if (tty::windowSize(out, size)) {
    renderer->resize(size.rows, size.columns);
  } else {
    renderer->resize(renderer->rows(), renderer->columns());
  }
}

TerminalSession::TerminalSession(int inFd, int outFd) : impl_(std::make_unique<Impl>(inFd, outFd)) {}

TerminalSession::~TerminalSession() {
  if (impl_->finished) return;
  if (impl_->renderer) impl_->send(impl_->renderer->release());
  tty::restoreTerminal();
}

std::string TerminalSession::problem() const { return impl_->problem; }

Console& TerminalSession::console() { return *impl_->console; }

KeyInput& TerminalSession::keys() { return *impl_->keys; }

bool TerminalSession::waitAside(int milliseconds) { return impl_->keys->waitAside(milliseconds); }

int TerminalSession::finish(int status) {
  Impl& s = *impl_;
  if (s.finished) return status;
  s.finished = true;
  if (!s.problem.empty()) return status;
  s.show(true);
  tty::restoreTerminal();
  return reportEnd(*s.console, status, s.outputError,
                   [](std::string_view line) { tty::writeAll(STDERR_FILENO, line); });
}

}  // namespace zorbix::console
