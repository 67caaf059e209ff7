// Keys from a terminal or a pipe: bytes read from a byte source and decoded into the codes
// of a PC keyboard. Before it waits for input it lets the screen be shown.
//
// How the input ends (closedStatus): end of input (read gives 0) 0; a read error (EIO when
// the terminal went away) 1; an ending event the status the source gives for it (a
// terminating signal 128 + its number: SIGHUP 129, SIGINT 130, SIGQUIT 131, SIGTERM 143).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>

#include "console/terminal/ByteSource.h"
#include "console/terminal/KeyDecoder.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

class TerminalKeys : public KeyInput {
 public:
  struct Hooks {
    std::function<void()> beforeWait;  // no decoded key is waiting: show the screen now
    std::function<void()> disturbed;   // the window was resized, or the program continued
  };

  TerminalKeys(ByteSource& source, Hooks hooks) : source_(source), hooks_(std::move(hooks)) {}

  // Bytes that arrived before the key loop (type-ahead read with the cursor query).
  void push(std::string_view bytes) { decoder_.push(bytes); }
  // What the terminal was found to send (see TerminalQueries.h).
  void setTraits(const KeyTraits& traits) { decoder_.setTraits(traits); }

  int nextCode() override;
  int closedStatus() const override { return status_; }

  // Waits up to milliseconds while the key loop is held up outside (another program's
  // lock on the results file), with the ending events let in. Bytes that arrive go
  // into the decoder, and its keys are kept, in order, for the key loop: nothing is handed
  // out here. False when the program is to end: an ending event came, or a Ctrl+C or
  // Ctrl+\ waits among the kept keys (the key loop then reads it and ends as usual).
  bool waitAside(int milliseconds);

 private:
  int deliver(const DosKey& key);
  void readInput();
  bool endWaiting() const;

  static constexpr std::size_t kKeptKeysLimit = 4096;  // beyond it input waits in the pipe

  ByteSource& source_;
  Hooks hooks_;
  KeyDecoder decoder_;
  std::deque<DosKey> kept_;  // keys decoded while waiting aside, handed out first
  int pendingScan_ = -1;     // the scan code after the 0 of an extended key
  bool force_ = false;       // the decoder's wait passed without more bytes
  bool endOfInput_ = false;  // no more bytes will come; status_ says why
  bool closed_ = false;
  int status_ = 0;
};

}  // namespace zorbix::console
