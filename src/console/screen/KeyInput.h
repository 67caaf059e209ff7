// Where the console gets its keys from: a terminal, a pipe, or a test script.
#pragma once

namespace zorbix::console {

// Negative results of KeyInput::nextCode that are no key code.
constexpr int kBreak = -1;        // Ctrl+Break (the terminal key chosen for it)
constexpr int kInputClosed = -2;  // no more input: end of file, I/O error, a terminating signal

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Blocks for the next code: 0 to 255 (an extended key gives 0, and its scan code on the
  // next call), or kBreak, or kInputClosed.
  virtual int nextCode() = 0;
  // The exit status the program ends with once nextCode has said kInputClosed.
  virtual int closedStatus() const { return 0; }
};

}  // namespace zorbix::console
