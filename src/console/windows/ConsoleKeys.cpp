// Reading key records and control events, with the screen shown whenever the program waits.
#include "console/windows/ConsoleKeys.h"

#include <windows.h>

#include <algorithm>

#include "console/windows/ControlEvents.h"

namespace zorbix::console {

int ConsoleKeys::nextCode() {
  if (pendingScan_ >= 0) {
    const int scan = pendingScan_;
    pendingScan_ = -1;
    return scan;
  }
  for (;;) {
    if (closed_) return kInputClosed;
    takeControlEvent();
    if (closed_) continue;
    if (breakPending_) {
      breakPending_ = false;
      return kBreak;
    }
    if (!kept_.empty()) {
      const ConsoleKey key = kept_.front();
      kept_.pop_front();
      return deliver(key);
    }
    if (!readRecords()) {
      fail();
      continue;
    }
    if (!kept_.empty()) continue;
    // Only now, with no key left to hand out, is the screen worth showing: a paste of
    // many keys is shown once at its end.
    if (hooks_.beforeWait) hooks_.beforeWait();
    if (!wait(-1, true)) fail();
  }
}

int ConsoleKeys::deliver(const ConsoleKey& key) {
  if (key.kind == ConsoleKey::Kind::Extended) {
    pendingScan_ = key.code;
    return 0;
  }
  return key.code;
}

bool ConsoleKeys::waitAside(int milliseconds) {
  takeControlEvent();
  if (endWaiting()) return false;
  // With enough kept, the wait only lets the control events in.
  const bool takeInput = kept_.size() < kKeptKeysLimit;
  wait(std::max(milliseconds, 0), takeInput);
  takeControlEvent();
  if (takeInput && !readRecords()) fail();
  return !endWaiting();
}

bool ConsoleKeys::wait(int milliseconds, bool withInput) {
  HANDLE waitFor[2];
  DWORD count = 0;
  if (withInput) waitFor[count++] = GetStdHandle(STD_INPUT_HANDLE);
  // The wake event stays set once an event came: after the first, it tells nothing new.
  if (!eventTaken_ && control::wakeEvent() != nullptr) waitFor[count++] = control::wakeEvent();
  const DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
  if (count == 0) {
    Sleep(limit);
    return true;
  }
  return WaitForMultipleObjects(count, waitFor, FALSE, limit) != WAIT_FAILED;
}

// Ctrl+C from the handler is the key 3, kept in order with the keys read.
void ConsoleKeys::takeControlEvent() {
  if (eventTaken_) return;
  const control::Event event = control::first();
  if (event == control::Event::None) return;
  eventTaken_ = true;
  switch (event) {
    case control::Event::CtrlC:
      kept_.push_back({ConsoleKey::Kind::Char, 3});
      break;
    case control::Event::CtrlBreak:
      breakPending_ = true;
      break;
    case control::Event::Close:
    case control::Event::Logoff:
    case control::Event::Shutdown:
      if (!closed_) {
        closed_ = true;
        status_ = event == control::Event::Close ? 129 : 143;
      }
      break;
    case control::Event::None:
      break;
  }
}

// Reads the records the console holds, without waiting: the keys are kept, a size change
// is passed on. False if the console could not be read.
bool ConsoleKeys::readRecords() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in, &waiting)) return false;
    if (waiting == 0 || kept_.size() >= kKeptKeysLimit) return true;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(in, records, std::min<DWORD>(waiting, 64), &count)) return false;
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        if (hooks_.resized) hooks_.resized();
        continue;
      }
      if (r.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
      const KeyRecord record{k.bKeyDown != 0, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                             static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
      const ConsoleKey key = mapKeyRecord(record);
      if (key.kind == ConsoleKey::Kind::None) continue;
      for (int n = std::max<int>(record.repeat, 1); n > 0 && kept_.size() < kKeptKeysLimit; --n) {
        kept_.push_back(key);
      }
    }
  }
}

bool ConsoleKeys::endWaiting() const {
  if (closed_ || breakPending_) return true;
  return std::any_of(kept_.begin(), kept_.end(), [](const ConsoleKey& key) {
    return key.kind == ConsoleKey::Kind::Char && key.code == 3;
  });
}

void ConsoleKeys::fail() {
  if (closed_) return;
  closed_ = true;
  status_ = 1;
}

}  // namespace zorbix::console
