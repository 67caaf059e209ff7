// Keys kept for the key loop.
#include "console/screen/KeptKeys.h"

namespace zorbix::console {

// Queues keys and counts the ending ones as they enter and leave, so asking whether one waits
// needs no search.
bool KeptKeys::endsProgram(const Key& key) {
  return key.kind == Key::Kind::Break || (key.kind == Key::Kind::Char && key.code == 3);
}

void KeptKeys::keep(const Key& key) {
  const bool ending = endsProgram(key);
  if (full() && !ending) return;
  keys_.push_back(key);
  endingKeys_ += ending ? 1 : 0;
}

void KeptKeys::keepFirst(const Key& key) {
  keys_.push_front(key);
  endingKeys_ += endsProgram(key) ? 1 : 0;
}

bool KeptKeys::take(Key& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  // Tests the caller's copy, because pop_front has already destroyed the queued key.
  endingKeys_ -= endsProgram(key) ? 1 : 0;
  return true;
}

}  // namespace zorbix::console
