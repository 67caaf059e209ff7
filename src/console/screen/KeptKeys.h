// Keys read ahead of the key loop, kept in order until it asks for them: the keys that come
// while a key's handling is held up outside (a save waiting for another program's lock),
// and on the Windows console every key read and not yet handed out. Beyond the limit only
// the keys that end the program whatever waits (Ctrl+C, Ctrl+Break) are kept; the others
// are dropped, so that an ending key is still seen however much was typed before it.
#pragma once

#include <cstddef>
#include <deque>

#include "console/screen/KeyInput.h"

namespace zorbix::console {

class KeptKeys {
 public:
  static constexpr std::size_t kLimit = 4096;

  explicit KeptKeys(std::size_t limit = kLimit) : limit_(limit) {}

  // Ctrl+C and Ctrl+Break (Ctrl+\ on a terminal).
  static bool endsProgram(const Key& key);

  // At the end; dropped when full, unless it ends the program.
  void keep(const Key& key);
  // Ahead of the others, whatever the count: an ending key that overtakes the keys typed
  // before it (the console's Ctrl+Break).
  void keepFirst(const Key& key);
  // The first kept key; false when none is kept.
  bool take(Key& key);

  bool empty() const { return keys_.empty(); }
  bool full() const { return keys_.size() >= limit_; }
  std::size_t size() const { return keys_.size(); }
  // A Ctrl+C or Ctrl+Break waits among the kept keys: a wait aside ends, and the key loop
  // reads it and ends as usual.
  bool holdsEndingKey() const { return endingKeys_ > 0; }

 private:
  std::size_t limit_;
  std::deque<Key> keys_;
  std::size_t endingKeys_ = 0;
};

}  // namespace zorbix::console
