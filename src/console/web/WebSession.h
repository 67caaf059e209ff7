// The session in a web page: an 80x25 screen model, keys handed in whole by the page (from
// its keyboard events and clicks, so that Esc acts at once), and each presented frame as
// the cells the page draws. Nothing here waits: the page hands a key, the calculator
// handles the keys that are ready, then presents, and the call returns. The page's entry
// (start/web) makes one session per calculator it starts, and drives the page's side below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cells/WebCells.h"
#include "console/screen/Console.h"
#include "console/screen/FrontGrid.h"
#include "console/screen/KeptKeys.h"
#include "console/screen/KeyInput.h"
#include "console/screen/ScreenModel.h"
#include "console/screen/Session.h"

namespace zorbix::console {

// The keys the page handed in, kept in order until the key loop reads them; none is handed
// out while a save waits for the page. An ending key handed in while the save waits for the
// file's lock is marked: it gives that wait up, and any later one while it is kept. The
// mark stays, as the key loop ends at that key.
class WebKeys : public KeyInput {
 public:
  void press(const Key& key) {
    kept_.keep(key);
    if (waitingForLock_ && KeptKeys::endsProgram(key)) lockWaitEnded_ = true;
  }
  bool ready() const { return !held_ && !kept_.empty(); }
  bool poll(Key& key) override { return !held_ && kept_.take(key); }

  void hold() { held_ = true; }
  void release() { held_ = false; waitingForLock_ = false; }
  void waitForLock() { waitingForLock_ = true; }
  void lockTaken() { waitingForLock_ = false; }
  bool lockWaitEnded() const { return lockWaitEnded_; }

 private:
  KeptKeys kept_;
  bool held_ = false;
  bool waitingForLock_ = false;
  bool lockWaitEnded_ = false;
};

class WebSession : public Session {
 public:
  WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // Empty: the page's screen is 80x25 whatever the window, scaled to the page's width.
  std::string problem() const override { return {}; }

  Console& console() override { return console_; }
  KeyInput& keys() override { return keys_; }  // for the key loop alone

  // A key's handling held up outside: on the page, a save that waits for the page's
  // storage. Nothing can wait inside a call on a page, so the wait goes on once the call
  // has returned: the key loop gets no key until the page's answer (endWait), and the keys
  // the page hands in meanwhile are kept. Always true: only the page learns whether the
  // save waits for the file's lock, the one wait that a key can end (waitForLock).
  bool waitAside(int milliseconds) override;

  // Presents the final screen, keeps what the end reports for the page (report()) and gives
  // the exit status.
  int finish(int status) override;

  // --- The page's side ---
  void press(const Key& key) { keys_.press(key); }
  // A key the key loop may read now.
  bool keyReady() const { return keys_.ready(); }
  // The page's save found the file's lock taken, and waits for it until it comes
  // (lockTaken) or the page answers: as a native save that waits for another program's
  // lock, it is given up by a Ctrl+C or Ctrl+Break handed in meanwhile (lockWaitEnded), not
  // by one handed in before. False, and no wait, where one handed in during an earlier
  // wait is kept still.
  bool waitForLock() {
    keys_.waitForLock();
    return !keys_.lockWaitEnded();
  }
  void lockTaken() { keys_.lockTaken(); }
  bool lockWaitEnded() const { return keys_.lockWaitEnded(); }
  // The page has answered the save that waited.
  void endWait() { keys_.release(); }

  // The cells of every row (WebCells.h: two words a cell), brought up to the screen model
  // at each present; a row the page has to draw again is marked in changedRows until the
  // page clears the mark.
  const web::PageCell* cells() const { return &shown_[0]; }
  std::uint8_t* changedRows() { return changed_.data(); }
  int rows() const { return screen_.rows(); }
  const ScreenModel& screen() const { return screen_; }
  // The lines the end reported (finish), without their line ends; empty while it runs.
  const std::string& report() const { return report_; }

 private:
  void present();

  ScreenModel screen_;
  WebKeys keys_;
  Console console_;
  FrontGrid<web::PageCell> shown_;  // what the page has been given to draw
  std::vector<std::uint8_t> changed_;
  std::string report_;
};

}  // namespace zorbix::console
