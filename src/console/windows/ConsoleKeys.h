// Keys from the Windows console: key records read with ReadConsoleInputW and mapped to PC
// keys, and the control events (ControlEvents.h): Ctrl+C where it comes as an event (wine
// sends it so) is the key 3, Ctrl+Break is the Break key.
//
// How the input ends (closedStatus), as the POSIX signals with the same causes: the
// console window closed 129 (SIGHUP), logoff or shutdown 143 (SIGTERM); reading the
// console failed 1.
#pragma once

#include <functional>
#include <utility>

#include "console/screen/KeptKeys.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

class ConsoleKeys : public KeyInput {
 public:
  // resized: called when the console's window or buffer changed its size.
  explicit ConsoleKeys(std::function<void()> resized = {}) : resized_(std::move(resized)) {}

  bool poll(Key& key) override;
  void wait() override;
  int closedStatus() const override { return status_; }

  // Waits up to milliseconds while the key loop is held up outside (another program's
  // lock on the results file). Keys that arrive are kept, in order, for the key loop;
  // beyond KeptKeys' limit the console is still read, and only a Ctrl+C or Ctrl+Break is
  // kept. False when the program is to end: the console is ending, or a Ctrl+C or
  // Ctrl+Break waits among the kept keys (the key loop then reads it and ends as usual).
  bool waitAside(int milliseconds);

 private:
  void takeControlEvent();
  // Reads the records the console holds, without waiting: all of them (aside), or while
  // the kept keys are not full. False if the console could not be read.
  bool readRecords(bool aside);
  // Waits for input (withInput), or a control event while none was taken, up to
  // milliseconds (negative: no limit).
  bool waitFor(int milliseconds, bool withInput);
  bool endWaiting() const;
  void fail();

  std::function<void()> resized_;
  KeptKeys kept_;            // keys read and not yet handed out
  bool eventTaken_ = false;  // the first control event, the only one recorded, was taken
  bool closed_ = false;
  int status_ = 0;
};

}  // namespace zorbix::console
