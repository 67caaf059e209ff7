// The Windows console device.
#include "console/windows/Win32Console.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/cells/ConsoleKeyMap.h"
#include "system/windows/WriteAll.h"

namespace zorbix::console::win32 {
namespace {

// Sets up, draws to and restores the process's console. enterCalculatorMode saves the old settings
// before changing them, and restoreConsole puts them back once, whether called directly, by the
// crash filter or at exit. Drawing goes through a Geometry that the caller keeps: writeFrame adds
// its origin to window positions, and scrollUp refreshes that origin when the window moves. The
// asserts tie the keystate bits to the Windows ones, so a mismatch stops the build.
static_assert(keystate::kRightAlt == RIGHT_ALT_PRESSED && keystate::kLeftAlt == LEFT_ALT_PRESSED &&
              keystate::kRightCtrl == RIGHT_CTRL_PRESSED && keystate::kLeftCtrl == LEFT_CTRL_PRESSED &&
              keystate::kShift == SHIFT_PRESSED && keystate::kEnhanced == ENHANCED_KEY);

// The virtual-terminal input mode, which would turn keys into escape sequences.
#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

// What enterCalculatorMode replaced.
struct Saved {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD inMode = 0;
  DWORD outMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  UINT outCodePage = 0;
  // False when the cursor query failed; the cursor is then neither changed nor written back.
  bool cursorSaved = false;
};

// Written once at start, read by the first restoreConsole on whichever thread.
Saved saved;
std::atomic<bool> entered{false};
// Never reset, so a process gets one setup and one restore.
std::atomic<bool> restored{false};

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  restoreConsole();
  // Only the console is put back here; the exception goes on to the system's usual handling.
  return EXCEPTION_CONTINUE_SEARCH;
}

void restoreAtExit() { restoreConsole(); }

}  // namespace

bool consoleAttached() {
  // The mode itself is not used: GetConsoleMode fails on a file or pipe, which makes it the test
  // for a console.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool geometry(Geometry& g) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return false;
  g.left = info.srWindow.Left;
  g.top = info.srWindow.Top;
  // The window's edges are inclusive, hence the + 1: Top 10 and Bottom 34 give 25 rows.
  g.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  g.columns = info.srWindow.Right - info.srWindow.Left + 1;
  // The cursor may lie outside the visible window, so it is clamped; the inner max keeps the upper
  // bound from falling below 1, which std::clamp requires.
  g.cursorCol = std::clamp(info.dwCursorPosition.X - g.left + 1, 1, std::max(g.columns, 1));
  g.cursorRow = std::clamp(info.dwCursorPosition.Y - g.top + 1, 1, std::max(g.rows, 1));
  return true;
}

void enterCalculatorMode() {
  if (entered.exchange(true)) return;
  saved.in = GetStdHandle(STD_INPUT_HANDLE);
  saved.out = GetStdHandle(STD_OUTPUT_HANDLE);
  GetConsoleMode(saved.in, &saved.inMode);
  GetConsoleMode(saved.out, &saved.outMode);
  saved.cursorSaved = GetConsoleCursorInfo(saved.out, &saved.cursor) != 0;
  saved.outCodePage = GetConsoleOutputCP();

  // Hooked in only after the old settings are saved, since both hooks write them back.
  SetUnhandledExceptionFilter(onCrash);
  std::atexit(restoreAtExit);

  // With the extended flags the quick-edit and insert bits are taken as given: keep them.
  const DWORD off = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                    ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
  SetConsoleMode(saved.in, (saved.inMode & ~off) | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleMode(saved.out, saved.outMode | ENABLE_PROCESSED_OUTPUT);
  if (saved.cursorSaved && !saved.cursor.bVisible) {
    // Changes a copy, so that saved.cursor still says hidden for the restore.
    CONSOLE_CURSOR_INFO visible = saved.cursor;
    visible.bVisible = TRUE;
    SetConsoleCursorInfo(saved.out, &visible);
  }
  SetConsoleOutputCP(CP_UTF8);
}

void restoreConsole() {
  // entered is tested first, so a call before setup does not use up the single restore. The
  // exchange lets one thread through when several arrive together.
  if (!entered.load() || restored.exchange(true)) return;
  SetConsoleMode(saved.in, saved.inMode);
  SetConsoleMode(saved.out, saved.outMode);
  if (saved.cursorSaved) SetConsoleCursorInfo(saved.out, &saved.cursor);
  SetConsoleOutputCP(saved.outCodePage);
}

bool scrollUp(int lines, Geometry& g) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const COORD bottom{static_cast<SHORT>(g.left), static_cast<SHORT>(g.top + g.rows - 1)};
  if (!SetConsoleCursorPosition(out, bottom)) return false;
  // lines must not be negative, as the cast would turn it into a huge count. writeConsole gives 0
  // on success.
  if (windows::writeConsole(out, std::string(static_cast<std::size_t>(lines), '\n')) != 0) return false;
  // The window followed the cursor down the buffer, or the buffer's contents moved up.
  Geometry now;
  // Only the origin is taken over; the size and cursor fields stay as the caller had them.
  if (geometry(now)) {
    g.left = now.left;
    g.top = now.top;
  }
  return true;
}

namespace {

// Blanks the window's cells in the console's own colours (its current attributes, which
// the program never changes: its cells carry their own).
bool eraseWindow(const Geometry& g) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return false;
  bool ok = true;
  for (int row = 0; row < g.rows; ++row) {
    const COORD at{static_cast<SHORT>(g.left), static_cast<SHORT>(g.top + row)};
    DWORD done = 0;
    // The call stands before "&& ok", so the remaining rows are still blanked after a failure.
    ok = FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(g.columns), at, &done) != 0 && ok;
    ok = FillConsoleOutputAttribute(out, info.wAttributes, static_cast<DWORD>(g.columns), at, &done) != 0 && ok;
  }
  return ok;
}

}  // namespace

bool writeFrame(const CellFrame& frame, Geometry& g) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  bool ok = true;
  // The order matters: scrolling can move the origin that all later positions use, and it moves
  // the cursor, which is therefore placed last.
  if (frame.erase) ok = eraseWindow(g) && ok;
  if (frame.scrolls > 0) ok = scrollUp(frame.scrolls, g) && ok;
  if (!frame.message.empty()) {
    // ASCII: each byte is its character. Written over the erased cells, their colours kept.
    const std::wstring message(frame.message.begin(), frame.message.end());
    DWORD done = 0;
    ok = WriteConsoleOutputCharacterW(out, message.data(), static_cast<DWORD>(message.size()),
                                      COORD{static_cast<SHORT>(g.left), static_cast<SHORT>(g.top)}, &done) != 0 && ok;
  }
  std::vector<CHAR_INFO> buffer;
  for (const CellBlock& block : frame.blocks) {
    // The call below reads width * height cells row by row, so block.cells must hold that many.
    buffer.resize(block.cells.size());
    for (std::size_t i = 0; i < block.cells.size(); ++i) {
      buffer[i].Char.UnicodeChar = static_cast<WCHAR>(block.cells[i].glyph);
      buffer[i].Attributes = block.cells[i].attributes;
    }
    // Block positions are 1-based and the region's corners inclusive: left 0, col 3 and width 4
    // cover columns 2 to 5.
    SMALL_RECT region{static_cast<SHORT>(g.left + block.col - 1), static_cast<SHORT>(g.top + block.row - 1),
                      static_cast<SHORT>(g.left + block.col + block.width - 2),
                      static_cast<SHORT>(g.top + block.row + block.height - 2)};
    ok = WriteConsoleOutputW(out, buffer.data(),
                             COORD{static_cast<SHORT>(block.width), static_cast<SHORT>(block.height)},
                             COORD{0, 0}, &region) != 0 && ok;
  }
  if (frame.moveCursor) {
    const COORD at{static_cast<SHORT>(g.left + frame.cursorCol - 1), static_cast<SHORT>(g.top + frame.cursorRow - 1)};
    ok = SetConsoleCursorPosition(out, at) != 0 && ok;
  }
  return ok;
}

int writeText(HANDLE handle, std::string_view text) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0 ? windows::writeConsole(handle, text) : windows::writeAll(handle, text);
}

void writeError(std::string_view text) { writeText(GetStdHandle(STD_ERROR_HANDLE), text); }

}  // namespace zorbix::console::win32
