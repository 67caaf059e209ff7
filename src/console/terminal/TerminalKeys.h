// Keys from a terminal or a pipe: bytes read from a byte source and decoded into the keys
// of a PC keyboard.
//
// How the input ends (closedStatus): end of input (read gives 0) 0; the terminal hung up
// (it went away: the read gives 0 or EIO and the terminal reports the hang-up), 129 as for
// SIGHUP, whether that signal comes or not; another read error 1; an ending event the
// status the source gives for it (a terminating signal 128 + its number: SIGHUP 129,
// SIGINT 130, SIGQUIT 131, SIGTERM 143).
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "console/screen/KeptKeys.h"
#include "console/screen/KeyInput.h"
#include "console/terminal/ByteSource.h"
#include "console/terminal/KeyDecoder.h"

namespace zorbix::console {

class TerminalKeys : public KeyInput {
 public:
  // disturbed: called from wait when the window was resized, or the program continued.
  explicit TerminalKeys(ByteSource& source, std::function<void()> disturbed = {})
      : source_(source), disturbed_(std::move(disturbed)) {}

  // Bytes that arrived before the key loop (type-ahead read with the cursor query).
  void push(std::string_view bytes) { decoder_.push(bytes); }
  // What the terminal was found to send (see TerminalQueries.h).
  void setTraits(const KeyTraits& traits) { decoder_.setTraits(traits); }

  bool poll(Key& key) override;
  void wait() override;
  int closedStatus() const override { return status_; }

  // Waits up to milliseconds while the key loop is held up outside (another program's
  // lock on the results file), with the ending events let in. Bytes that arrive go
  // into the decoder, and its keys are kept, in order, for the key loop: nothing is handed
  // out here. Beyond KeptKeys' limit only a Ctrl+C or Ctrl+\ is kept, and other keys are
  // dropped. False when the program is to end: an ending event came, the
  // terminal hung up, or a Ctrl+C or Ctrl+\ waits among the kept keys (the key loop then
  // reads it and ends as usual).
  bool waitAside(int milliseconds);

 private:
  void readInput();
  bool endWaiting() const;

  ByteSource& source_;
  std::function<void()> disturbed_;
  KeyDecoder decoder_;
  KeptKeys kept_;            // keys decoded while waiting aside, handed out first
  bool needMore_ = false;    // the decoder holds the start of a sequence: wait only a while
  bool force_ = false;       // the decoder's wait passed without more bytes
  bool endOfInput_ = false;  // no more bytes will come; status_ says why
  bool hungUp_ = false;      // that end was a hang-up
  bool closed_ = false;
  int status_ = 0;
};

}  // namespace zorbix::console
