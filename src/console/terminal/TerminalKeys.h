// Keys from a terminal or a pipe: bytes read from a descriptor and decoded into the codes of
// a PC keyboard. Before it waits for input it lets the screen be shown.
//
// How the input ends (closedStatus): end of input (read gives 0) 0; a read error (EIO when
// the terminal went away) 1; a terminating signal 128 + its number (SIGHUP 129, SIGINT 130,
// SIGQUIT 131, SIGTERM 143).
#pragma once

#include <functional>
#include <string_view>

#include "console/terminal/KeyDecoder.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

class TerminalKeys : public KeyInput {
 public:
  struct Hooks {
    std::function<void()> beforeWait;  // no decoded key is waiting: show the screen now
    std::function<void()> disturbed;   // the window was resized, or the program continued
  };

  TerminalKeys(int fd, Hooks hooks) : fd_(fd), hooks_(std::move(hooks)) {}

  // Bytes that arrived before the key loop (type-ahead read with the cursor query).
  void push(std::string_view bytes) { decoder_.push(bytes); }
  // What the terminal was found to send (see TerminalQueries.h).
  void setTraits(const KeyTraits& traits) { decoder_.setTraits(traits); }

  int nextCode() override;
  int closedStatus() const override { return status_; }

 private:
  int deliver(const DosKey& key);
  void readInput();

  int fd_;
  Hooks hooks_;
  KeyDecoder decoder_;
  int pendingScan_ = -1;     // the scan code after the 0 of an extended key
  bool force_ = false;       // the decoder's wait passed without more bytes
  bool endOfInput_ = false;  // no more bytes will come; status_ says why
  bool closed_ = false;
  int status_ = 0;
};

}  // namespace zorbix::console
