// A key input that plays back a script of key codes, and the notation tests write it in.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/KeyInput.h"

namespace testing_support {

// Key codes for a readable notation: each character of a word is its own key, and a word
// in angle brackets names one key: <F2>..<F12>, <Del>, <Ins>, <Home>, <End>, <PgUp>, <PgDn>,
// <Up>, <Down>, <Left>, <Right>, <Alt-x> (any letter), <Alt-F4>, <Enter>, <Esc>, <BS>,
// <Space>, <Tab>, <C-c>, <C-q>, <Break>. Words are separated by blanks; "<" and ">" alone are
// the characters themselves. Example: "12 <F6> FF + 1 <Enter>".
std::vector<int> keyCodes(std::string_view notation);

// Plays back key codes. By default a read past the end gives kInputClosed; in waiting mode
// (used by a calculator running on its own thread) a read past the end waits for more keys,
// and waitIdle tells the test when the calculator is waiting with nothing left to read.
class ScriptedKeys : public console::KeyInput {
 public:
  void add(std::string_view notation);
  void addCodes(const std::vector<int>& codes);
  int nextCode() override;
  bool empty() const;
  std::size_t pending() const;

  void setWaiting(bool waiting);
  void waitIdle();  // until the reader waits for a key with none left (or stopped)
  void close();     // every further read gives kInputClosed
  void readerStopped();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<int> codes_;
  bool waitingMode_ = false;
  bool readerWaiting_ = false;
  bool readerStopped_ = false;
  bool closed_ = false;
};

}  // namespace testing_support
