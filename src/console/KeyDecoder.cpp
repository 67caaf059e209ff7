// STUB: being written.
#include "console/KeyDecoder.h"
namespace console {
void KeyDecoder::push(std::string_view bytes) { buffer_.append(bytes); }
// Each call takes one byte off the front of the buffer, in arrival order; key stays untouched when
// the result is None.
KeyDecoder::Result KeyDecoder::next(DosKey& key, bool) {
  if (buffer_.empty()) return Result::None;
  key = {DosKey::Kind::Char, static_cast<std::uint8_t>(buffer_[0])};
  buffer_.erase(0, 1);
  return Result::Key;
}
int KeyDecoder::waitMs() const { return 25; }
}  // namespace console
