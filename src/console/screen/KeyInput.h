// Where the console gets its keys from: a terminal, a pipe, or a test script.
#pragma once

#include <cstdint>

namespace zorbix::console {

// One whole key, as the PC keyboard gives it.
struct Key {
  enum class Kind : std::uint8_t {
    Char,      // code: the character code
    Extended,  // code: the scan code (the function and cursor keys, Alt with a key)
    Break,     // Ctrl+Break (the terminal key chosen for it)
    Closed,    // no more input: end of file, I/O error, a terminating signal
  };
  Kind kind = Kind::Char;
  std::uint8_t code = 0;
  bool operator==(const Key&) const = default;
};

// The key loop asks for a key with poll; where none is there yet it shows the screen and
// waits, then asks again.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // The next key if it is there without waiting: true with `key` set (Closed, on this and
  // every later call, once the input is over); false when only a wait can bring it.
  virtual bool poll(Key& key) = 0;
  // Waits until poll may have a key: input arrived, the wait for the rest of a sequence ran
  // out, the window changed, or a terminating signal came.
  virtual void wait() {}
  // The exit status the program ends with once poll has given Closed.
  virtual int closedStatus() const { return 0; }
};

}  // namespace zorbix::console
