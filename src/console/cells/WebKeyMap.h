// A browser's key events as the key codes of a PC keyboard: typed characters as their code
// page 437 code, function and editing keys and Alt combinations as extended keys, Ctrl+Break
// (or Ctrl+\, as on a terminal) as the break. Plain data in and out, without a browser, so
// that the mapping is tested on every platform.
#pragma once

#include <optional>
#include <string_view>

#include "console/screen/KeyInput.h"

namespace zorbix::console {

// The fields of a KeyboardEvent that tell the key.
struct BrowserKey {
  std::string_view key;   // what the key gives: "a", "F2", "Escape", "ArrowUp", ...
  std::string_view code;  // the physical key, whatever the layout: "KeyX", "Digit1", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The key a key-down event gives: a character, an extended key or the break. None for
// modifier and lock keys, dead keys, characters without a code page 437 code, combinations
// the PC keyboard has no code for, and anything with the Meta (Command, Windows) key, which
// stays the browser's and the system's.
std::optional<Key> mapBrowserKey(const BrowserKey& event);

}  // namespace zorbix::console
