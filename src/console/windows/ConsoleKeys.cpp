// Reading key records and control events, with the screen shown whenever the program waits.
#include "console/windows/ConsoleKeys.h"

#include <windows.h>

#include <algorithm>

#include "console/windows/Win32Console.h"

namespace zorbix::console {

int ConsoleKeys::nextCode() {
  if (pendingScan_ >= 0) {
    const int scan = pendingScan_;
    pendingScan_ = -1;
    return scan;
  }
  for (;;) {
    if (closed_) return kInputClosed;
    takeControlEvents();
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
    const HANDLE waitFor[2] = {GetStdHandle(STD_INPUT_HANDLE), win32::wakeEvent()};
    if (WaitForMultipleObjects(2, waitFor, FALSE, INFINITE) == WAIT_FAILED) fail();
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
  takeControlEvents();
  if (endWaiting()) return false;
  // With enough kept, the wait only lets the control events in.
  const bool takeInput = kept_.size() < kKeptKeysLimit;
  const HANDLE waitFor[2] = {win32::wakeEvent(), GetStdHandle(STD_INPUT_HANDLE)};
  WaitForMultipleObjects(takeInput ? 2 : 1, waitFor, FALSE, static_cast<DWORD>(std::max(milliseconds, 0)));
  takeControlEvents();
  if (takeInput && !readRecords()) fail();
  return !endWaiting();
}

// Ctrl+C from the handler is the key 3, kept in order with the keys read.
void ConsoleKeys::takeControlEvents() {
  const win32::ControlEvents events = win32::takeControlEvents();
  for (int i = 0; i < events.ctrlC && kept_.size() < kKeptKeysLimit; ++i) {
    kept_.push_back({ConsoleKey::Kind::Char, 3});
  }
  if (events.ctrlBreak) breakPending_ = true;
  if (events.endStatus != 0 && !closed_) {
    closed_ = true;
    status_ = events.endStatus;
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
  if (closed_ || breakPending_ || win32::endStatus() != 0) return true;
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
