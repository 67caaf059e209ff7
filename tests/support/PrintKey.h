// A whole key as GoogleTest prints it in a failure's message.
#pragma once

#include <ostream>

#include "console/screen/KeyInput.h"

namespace zorbix::console {

inline void PrintTo(const Key& key, std::ostream* os) {
  switch (key.kind) {
    case Key::Kind::Char: *os << "Char " << int{key.code}; break;
    case Key::Kind::Extended: *os << "Ext " << int{key.code}; break;
    case Key::Kind::Break: *os << "Break"; break;
    case Key::Kind::Closed: *os << "Closed"; break;
  }
}

}  // namespace zorbix::console
