// Turns the bytes a terminal sends into the key codes of a PC keyboard: plain characters as
// their code page 437 code, function and editing keys (and Alt combinations) as extended
// keys with the PC scan code. It never reads the terminal itself: the
// caller pushes bytes and asks for keys, and settles an unfinished sequence with `force`
// once no more bytes came within waitMs().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen/KeyInput.h"

namespace zorbix::console {

// What the session learnt of the terminal at start, which changes how some bytes read.
struct KeyTraits {
  // Alt with a key arrives in a form of its own (modified-key reports, the enhanced
  // keyboard): Esc followed by a character is the Esc key and then that character.
  bool altUnambiguous = false;
  // The enhanced keyboard is on: the Esc key is "ESC [ 2 7 u", so a lone Esc byte is only
  // the start of a sequence and gets the longer wait.
  bool enhanced = false;
  // "ESC [ P" is Del (st without keypad-transmit) rather than F1.
  bool csiPIsDelete = false;
  bool operator==(const KeyTraits&) const = default;
};

class KeyDecoder {
 public:
  enum class Result { Key, NeedMore, None };

  void setTraits(const KeyTraits& traits) { traits_ = traits; }

  void push(std::string_view bytes);

  // Key: `key` holds the next key. NeedMore: the buffered bytes may be the start of a longer
  // sequence; call again with more bytes, or with force once waitMs() passed without any.
  // None: nothing buffered. With force, an unfinished sequence is settled: a lone Esc
  // becomes the Esc key, anything else unfinished is dropped whole.
  Result next(Key& key, bool force = false);  // `key` is never Closed

  // How long to wait for more bytes before forcing, in milliseconds: short after a lone
  // Esc (to tell the Esc key from the start of a sequence), longer inside a sequence, and
  // after a lone Esc too where the Esc key is a sequence of its own (KeyTraits::enhanced).
  int waitMs() const;

 private:
  bool skipDiscarded();

  KeyTraits traits_;
  std::string buffer_;
  std::size_t head_ = 0;     // the first byte not yet decoded; bytes before it are spent
  bool discarding_ = false;  // inside an over-long control sequence, dropping it to its end
  bool afterCr_ = false;     // the last key was a CR, so an LF right after it is the same Enter
};

}  // namespace zorbix::console
