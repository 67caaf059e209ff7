// The console in a web page: an 80x25 screen model, keys handed in whole by the page (from
// its keyboard events and clicks, so that Esc acts at once), and each presented frame as
// cells that the page draws. Nothing here waits: the page hands a key and the calculator
// handles the keys queued, then presents, and the call returns.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"
#include "console/screen/ScreenModel.h"

namespace zorbix::console {

// Keys the page handed in and the key loop has not read yet.
class WebKeys : public KeyInput {
 public:
  void press(Key key) { queued_.push_back(key); }
  bool waiting() const { return !queued_.empty(); }
  bool poll(Key& key) override;

 private:
  std::deque<Key> queued_;
};

class WebSession {
 public:
  WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // Empty: a page's screen always has room for the panel.
  std::string problem() const { return {}; }

  Console& console() { return console_; }
  KeyInput& keys() { return keys_; }  // for the key loop alone

  // Nothing holds a key up on the web (the page saves the results file between two keys):
  // true at once.
  bool waitAside(int milliseconds);

  // Presents the final screen and gives the exit status.
  int finish(int status);

  // --- The page's side ---
  void press(Key key) { keys_.press(key); }
  bool keyWaiting() const { return keys_.waiting(); }

  // The cells of every row (WebCells.h: two words a cell), brought up to the screen model
  // at each present; a row the page has to draw again is marked in changedRows until the
  // page clears the mark.
  const std::uint32_t* cells() const { return cells_.data(); }
  std::uint8_t* changedRows() { return changed_.data(); }
  int rows() const { return screen_.rows(); }
  const ScreenModel& screen() const { return screen_; }

 private:
  void present();

  ScreenModel screen_;
  WebKeys keys_;
  Console console_;
  std::vector<std::uint32_t> cells_;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint64_t> stamps_;  // each row's stamp when it was last packed
};

}  // namespace zorbix::console
