// Reading key records and control events.
#include "console/windows/ConsoleKeys.h"

#include <windows.h>

#include <algorithm>
#include <span>

#include "console/cells/ConsoleKeyMap.h"
#include "console/screen/ExitStatus.h"
#include "console/windows/ControlEvents.h"

namespace zorbix::console {
namespace {

InputRecord inputRecord(const INPUT_RECORD& r) {
  InputRecord record;
  if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    record.kind = InputRecord::Kind::BufferSize;
  } else if (r.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
    record.kind = InputRecord::Kind::Key;
    record.key = {k.bKeyDown != 0, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                  static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
  }
  return record;
}

}  // namespace

bool ConsoleKeys::poll(Key& key) {
  takeControlEvent();
  if (closed_) {
    key = {Key::Kind::Closed, 0};
    return true;
  }
  if (kept_.empty() && !readRecords(false)) fail();
  if (closed_) {
    key = {Key::Kind::Closed, 0};
    return true;
  }
  return kept_.take(key);
}

void ConsoleKeys::wait() {
  if (!waitFor(-1, true)) fail();
}

bool ConsoleKeys::waitAside(int milliseconds) {
  takeControlEvent();
  if (endWaiting()) return false;
  // With enough kept the console is still read, so that an ending key is seen; other
  // keys go.
  waitFor(std::max(milliseconds, 0), true);
  takeControlEvent();
  if (!readRecords(true)) fail();
  return !endWaiting();
}

bool ConsoleKeys::waitFor(int milliseconds, bool withInput) {
  HANDLE handles[2];
  DWORD count = 0;
  if (withInput) handles[count++] = GetStdHandle(STD_INPUT_HANDLE);
  // The wake event stays set once an event came: after the first, it tells nothing new.
  if (!eventTaken_ && control::wakeEvent() != nullptr) handles[count++] = control::wakeEvent();
  const DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
  if (count == 0) {
    Sleep(limit);
    return true;
  }
  return WaitForMultipleObjects(count, handles, FALSE, limit) != WAIT_FAILED;
}

// The first control event, the only one recorded: Ctrl+C is the key 3, kept in order with
// the keys read; Ctrl+Break the Break key, handed out before them (the console drops the
// keys typed before it).
void ConsoleKeys::takeControlEvent() {
  if (eventTaken_) return;
  const control::Event event = control::first();
  if (event == control::Event::None) return;
  eventTaken_ = true;
  switch (event) {
    case control::Event::CtrlC:
      kept_.keep({Key::Kind::Char, 3});
      break;
    case control::Event::CtrlBreak:
      kept_.keepFirst({Key::Kind::Break, 0});
      break;
    case control::Event::Close:
    case control::Event::Logoff:
    case control::Event::Shutdown:
      if (!closed_) {
        closed_ = true;
        status_ = control::statusOf(event);
      }
      break;
    case control::Event::None:
      break;
  }
}

// The keys are kept, a size change is passed on. Outside a wait aside the records beyond
// a full KeptKeys wait in the console.
bool ConsoleKeys::readRecords(bool aside) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in, &waiting)) return false;
    if (waiting == 0 || (!aside && kept_.full())) return true;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(in, records, std::min<DWORD>(waiting, 64), &count)) return false;
    InputRecord taken[64];
    for (DWORD i = 0; i < count; ++i) taken[i] = inputRecord(records[i]);
    takeRecords(std::span<const InputRecord>(taken, count), kept_, resized_);
  }
}

bool ConsoleKeys::endWaiting() const { return closed_ || kept_.holdsEndingKey(); }

void ConsoleKeys::fail() {
  if (closed_) return;
  closed_ = true;
  status_ = kExitReadError;
}

}  // namespace zorbix::console
