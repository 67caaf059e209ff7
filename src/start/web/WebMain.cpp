// zorbix in a web page: the functions the page's script calls (page.js, and the runner that
// compares the web build with the native one), in main's place: a page cannot wait inside
// a call, so it starts a calculator here and hands it one key per call, and the call
// handles the keys that are ready, presents, and returns. The page owns one calculator at a
// time, each with a session of its own, which it drives by the session's own type (the keys
// handed in, the cells to draw): this entry makes it, where main takes its platform's from
// openSession. A save (F2) is handed to the page, and the session keeps the keys that
// follow until the page has answered it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/cells/WebKeyMap.h"
#include "console/screen/Cp437.h"
#include "console/screen/ExitStatus.h"
#include "console/screen/ScreenText.h"
#include "console/web/WebSession.h"
#include "display/PanelKeys.h"
#include "loop/KeyLoop.h"
#include "results/web/WebFile.h"
#include "state/PanelGeometry.h"

namespace {

using namespace zorbix;

struct WebCalculator {
  WebCalculator() : calc(session.console()) {
    // A save waits for the page: the session keeps the keys until its answer.
    calc.waitAside = [this](int milliseconds) { return session.waitAside(milliseconds); };
  }
  console::WebSession session;
  Calculator calc;
  bool running = false;
  int status = console::kExitNormal;
  std::string text;                // the last text asked for (screen, display)
  std::string append;              // the bytes of the last planned save
  std::vector<std::int32_t> keys;  // the panel's keys, as zorbix_panel_keys lays them out
};

void end(WebCalculator& web) {
  web.running = false;
  web.status = web.session.finish(shell::finish(web.calc));
}

// The keys the key loop may read now, each handled; then the screen presented.
void handleReadyKeys(WebCalculator& web) {
  while (web.running && web.session.keyReady()) {
    if (!shell::step(web.calc, web.session.keys())) end(web);
  }
  web.calc.console.present();
}

constexpr std::int32_t encode(console::Key key) {
  return static_cast<std::int32_t>(key.kind) << 8 | key.code;
}

}  // namespace

extern "C" {

// A new calculator, started: the panel drawn and presented.
EMSCRIPTEN_KEEPALIVE WebCalculator* zorbix_start() {
  auto web = std::make_unique<WebCalculator>();
  web->running = shell::startUp(web->calc, "");
  if (!web->running) end(*web);
  web->calc.console.present();
  return web.release();
}

EMSCRIPTEN_KEEPALIVE void zorbix_free(WebCalculator* web) { delete web; }

// One whole key (kind and code of console::Key), kept by the session and handled with the
// others that are ready. False once the calculator has ended (this key ended it, or an
// earlier one).
EMSCRIPTEN_KEEPALIVE int zorbix_key(WebCalculator* web, int kind, int code) {
  if (!web->running) return 0;
  web->session.press({static_cast<console::Key::Kind>(kind), static_cast<std::uint8_t>(code)});
  handleReadyKeys(*web);
  return web->running;
}

// The key a browser key-down event gives, as kind << 8 | code, or -1 for none. Modifier
// bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Meta.
EMSCRIPTEN_KEEPALIVE int zorbix_browser_key(const char* key, const char* code, int modifiers) {
  const console::BrowserKey event{key, code, (modifiers & 1) != 0, (modifiers & 2) != 0,
                                  (modifiers & 4) != 0, (modifiers & 8) != 0};
  const std::optional<console::Key> mapped = console::mapBrowserKey(event);
  return mapped ? encode(*mapped) : -1;
}

// The save the page holds: the old content's length and its last bytes (as fileEndOf reads
// them) give how many old bytes stay; the bytes to write after them are at zorbix_append.
EMSCRIPTEN_KEEPALIVE int zorbix_plan_save(WebCalculator* web, const char* record, int recordSize,
                                          const char* last, int lastSize, int size) {
  const results::Append append = results::appendFor(
      std::string_view(record, static_cast<std::size_t>(recordSize)),
      std::string_view(last, static_cast<std::size_t>(lastSize)), static_cast<std::size_t>(size));
  web->append = append.bytes;
  return static_cast<int>(append.keep);
}
EMSCRIPTEN_KEEPALIVE const char* zorbix_append(WebCalculator* web) { return web->append.data(); }
EMSCRIPTEN_KEEPALIVE int zorbix_append_size(WebCalculator* web) { return static_cast<int>(web->append.size()); }

// The save found the file's lock taken and waits for it: 0 where it is given up at once (a
// Ctrl+C or Ctrl+Break from an earlier wait is kept), else 1. Until the lock comes
// (zorbix_lock_taken) an ending key handed in gives it up: zorbix_lock_wait_ended.
EMSCRIPTEN_KEEPALIVE int zorbix_wait_for_lock(WebCalculator* web) { return web->session.waitForLock(); }
EMSCRIPTEN_KEEPALIVE void zorbix_lock_taken(WebCalculator* web) { web->session.lockTaken(); }
EMSCRIPTEN_KEEPALIVE int zorbix_lock_wait_ended(WebCalculator* web) { return web->session.lockWaitEnded(); }

// The page's answer to the save (results::SaveOutcome): a failed one ends the calculator;
// after a saved one, or one given up, the keys kept meanwhile are handled.
EMSCRIPTEN_KEEPALIVE int zorbix_end_save(WebCalculator* web, int outcome) {
  results::endSave(web->calc, static_cast<results::SaveOutcome>(outcome));
  web->session.endWait();
  if (web->running && web->calc.console.closed()) end(*web);
  handleReadyKeys(*web);
  return web->running;
}

// The screen as the pipe mode prints it (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* zorbix_screen_text(WebCalculator* web) {
  web->text = console::screenText(web->session.screen());
  return web->text.c_str();
}

// The display line's text, without its leading blanks (UTF-8): the value, or the error line.
EMSCRIPTEN_KEEPALIVE const char* zorbix_display(WebCalculator* web) {
  const int row = web->calc.state.displayRow;
  web->text.clear();
  if (row == 0) return web->text.c_str();
  std::string field = web->session.screen().text(row, kFieldFirstColumn, kFieldLastColumn);
  const std::size_t first = field.find_first_not_of(' ');
  web->text = first == std::string::npos ? "" : console::cp437ToUtf8(std::string_view(field).substr(first));
  return web->text.c_str();
}

// What the end of a calculator reported (a failed save's line), or "".
EMSCRIPTEN_KEEPALIVE const char* zorbix_report(WebCalculator* web) { return web->session.report().c_str(); }

EMSCRIPTEN_KEEPALIVE int zorbix_running(WebCalculator* web) { return web->running; }
EMSCRIPTEN_KEEPALIVE int zorbix_status(WebCalculator* web) { return web->status; }

// The cells (two words each, console/cells/WebCells.h) and the rows changed since the page
// last cleared their marks; the cursor as col | row << 8.
EMSCRIPTEN_KEEPALIVE const void* zorbix_cells(WebCalculator* web) { return web->session.cells(); }
EMSCRIPTEN_KEEPALIVE std::uint8_t* zorbix_changed_rows(WebCalculator* web) { return web->session.changedRows(); }
EMSCRIPTEN_KEEPALIVE int zorbix_rows(WebCalculator* web) { return web->session.rows(); }
EMSCRIPTEN_KEEPALIVE int zorbix_cursor(WebCalculator* web) {
  return web->session.screen().whereX() | web->session.screen().whereY() << 8;
}

// The panel's labels that name keys: a count, then for each one seven numbers: row, first
// and last column, letter (1: Shift gives the capital), the number of keys, and two keys
// as kind << 8 | code. The labels' texts come from the screen.
EMSCRIPTEN_KEEPALIVE const std::int32_t* zorbix_panel_keys(WebCalculator* web) {
  const std::vector<shell::PanelKey> keys = shell::panelKeys(web->calc);
  web->keys.assign(1, static_cast<std::int32_t>(keys.size()));
  for (const shell::PanelKey& key : keys) {
    web->keys.insert(web->keys.end(), {key.row, key.firstCol, key.lastCol, key.letter ? 1 : 0,
                                       key.count, encode(key.keys[0]), encode(key.keys[1])});
  }
  return web->keys.data();
}

}  // extern "C"
