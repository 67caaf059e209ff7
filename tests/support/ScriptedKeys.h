// A key input that plays back a script of key codes, and the notation tests write it in.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/KeyInput.h"

namespace testing_support {

// Key codes for a readable notation: each character of a word is its own key, and a word
// in angle brackets names one key: <F2>..<F12>, <Del>, <Ins>, <Home>, <End>, <PgUp>, <PgDn>,
// <Up>, <Down>, <Left>, <Right>, <Alt-x> (any letter), <Alt-F4>, <Enter>, <Esc>, <BS>,
// <Space>, <Tab>, <C-c>, <C-q>, <Break>. An extended key is 0 and then its scan code,
// <Break> is kBreakCode. Words are separated by blanks; "<" and ">" alone are
// the characters themselves. Example: "12 <F6> FF + 1 <Enter>".
constexpr int kBreakCode = -1;
std::vector<int> keyCodes(std::string_view notation);

// Plays back key codes, each key there at once; past the end the input is closed, as at
// the end of a pipe.
class ScriptedKeys : public zorbix::console::KeyInput {
 public:
  void add(std::string_view notation);
  void addCodes(const std::vector<int>& codes);
  bool poll(zorbix::console::Key& key) override;
  bool empty() const { return codes_.empty(); }
  std::size_t pending() const { return codes_.size(); }

 private:
  std::deque<int> codes_;
};

}  // namespace testing_support
