// Start-up, the key loop's turn (read a key, render the frame, route the key), the routing
// tables of every number mode and of the extended keys, and the handing of an awaited key
// to the step that waits for it.
#include "loop/KeyLoop.h"

#include <array>
#include <span>
#include <string_view>

#include "handlers/decimal/FunctionKeys.h"
#include "handlers/decimal/Memory.h"
#include "handlers/decimal/OperatorChain.h"
#include "display/Display.h"
#include "handlers/entry/EntryLine.h"
#include "handlers/integer/IntegerKeys.h"
#include "handlers/integer/ModeSwitch.h"
#include "results/ResultsFile.h"
#include "display/Panel.h"
#include "handlers/time/TimeKeys.h"

namespace zorbix::shell {
namespace {

constexpr unsigned char kCtrlC = 3;

// Scan codes of the extended keys the loop acts on.
enum Scan : unsigned char {
  kAltX = 45, kF2 = 60, kF4 = 62, kF5, kF6, kF7, kF8, kF9, kF10, kDel = 83, kAltF4 = 107,
};

using console::Key;

constexpr int kBreakStatus = 255;

// Ctrl+Break: "^C" on the line below the panel, where the prompt would return, so that the
// panel and its display line stay whole; the prompt then comes on the line after it.
void writeBreak(Calculator& calc) {
  console::ScreenModel& screen = calc.console.screen();
  if (calc.state.displayRow != 0) screen.gotoXY(1, calc.state.displayRow + kBelowPanelOffset);
  screen.write("^C");
  screen.lineEnd();
  calc.console.close(kBreakStatus);
}

// Sets the number-mode flags and moves the marker.
void setNumberMode(Calculator& calc, NumberMode mode) {
  calc.state.binMode = mode == NumberMode::bin;
  calc.state.hexMode = mode == NumberMode::hex;
  calc.state.timeMode = mode == NumberMode::time;
  markNumberMode(calc, mode);
}

// The number-mode keys F4 to F7: the switch still sees the mode being left.
void selectMode(Calculator& calc, NumberMode mode) {
  integer::switchMode(calc, mode);
  setNumberMode(calc, mode);
}

void selectAngle(Calculator& calc, AngleUnit unit) {
  calc.state.degMode = unit == AngleUnit::deg;
  calc.state.grdMode = unit == AngleUnit::grd;
  markAngleUnit(calc, unit);
}

// What a key does: a handler, which finds the key in `key`, or the end of the program.
using Handler = void (*)(Calculator&);
constexpr Handler kEndProgram = nullptr;

// Del: "0" to the function key of the number mode (Dez's in the Time mode too).
void deleteKey(Calculator& calc) {
  calc.state.key = '0';
  if (calc.state.binMode || calc.state.hexMode) {
    integer::integerFunctionKey(calc);
  } else {
    decimal::decimalFunctionKey(calc);
  }
}

// The extended keys, the same in every number mode; the others do nothing.
struct ExtendedRoute {
  unsigned char scan;
  Handler handler;
};
constexpr ExtendedRoute kExtendedRoutes[] = {
    {kAltX, kEndProgram},
    {kAltF4, kEndProgram},
    {kF2, results::saveResults},
    {kF4, [](Calculator& c) { selectMode(c, NumberMode::bin); }},
    {kF5, [](Calculator& c) { selectMode(c, NumberMode::dez); }},
    {kF6, [](Calculator& c) { selectMode(c, NumberMode::hex); }},
    {kF7, [](Calculator& c) { selectMode(c, NumberMode::time); }},
    {kF8, [](Calculator& c) { selectAngle(c, AngleUnit::rad); }},
    {kF9, [](Calculator& c) { selectAngle(c, AngleUnit::deg); }},
    {kF10, [](Calculator& c) { selectAngle(c, AngleUnit::grd); }},
    {kDel, deleteKey},
};

// The character keys' handlers that take more than the key itself.
void digit(Calculator& c) { entry::enterDigit(c, static_cast<char>(c.state.key)); }
void hexLetter(Calculator& c) { entry::enterDigit(c, static_cast<char>(c.state.key - 'a' + 'A')); }
void backspace(Calculator& c) {
  if (!c.state.puffer.empty()) entry::deleteLast(c);
}
void decimalPoint(Calculator& c) {
  if (c.state.sepAllowed) entry::enterPoint(c);
}
void timeColon(Calculator& c) {
  if (c.state.sepAllowed) entry::enterColon(c);
}

// A row of a number mode's table: the character keys it takes and their handler.
struct Route {
  std::string_view keys;
  Handler handler;
};

constexpr Route kDezRoutes[] = {
    {"0123456789", digit},
    {".,", decimalPoint},
    {"\b", backspace},  // Backspace
    {"\x1b", entry::clearEntry},  // Esc
    {"#", entry::toggleSign},
    {"!%pmMiIkKqQrRhHeEgGlLsScCtTnN<>", decimal::decimalFunctionKey},
    {"+-*/^\\oO&xX;=\r", decimal::decimalOperatorKey},
    {"\x11", kEndProgram},  // Ctrl+Q
};

constexpr Route kTimeRoutes[] = {
    {"0123456789", digit},
    {".,:;", timeColon},
    {"\b", backspace},  // Backspace
    {"\x1b", entry::clearEntry},  // Esc
    {"#", entry::toggleSign},
    {"mM", time::timeMemoryKey},
    {"+-=\r", time::timeOperatorKey},
};

// Bin and Hex share their keys but for the digits: Hex reads its own first.
constexpr Route kBinRoutes[] = {
    {"01", digit},
    {"\b", backspace},  // Backspace
    {"mMhqQrRnN<>", integer::integerFunctionKey},
    {"+-*/\\oO&xX;=\r", integer::integerOperatorKey},
    {"\x1b", entry::clearEntry},  // Esc
};
constexpr Route kHexDigitRoutes[] = {
    {"23456789ABCDEF", digit},
    {"abcdef", hexLetter},
};

// The tables of a number mode, in the order they are read.
std::array<std::span<const Route>, 2> routesFor(NumberMode mode) {
  switch (mode) {
    case NumberMode::bin: return {kBinRoutes, {}};
    case NumberMode::hex: return {kHexDigitRoutes, kBinRoutes};
    case NumberMode::time: return {kTimeRoutes, {}};
    case NumberMode::dez: break;
  }
  return {kDezRoutes, {}};
}

// Hands a key to its handler by the tables; false when it ends the program.
bool route(Calculator& calc, Key key) {
  CalcState& s = calc.state;
  if (key.kind == Key::Kind::Extended) {
    s.key = 0;
    for (const ExtendedRoute& r : kExtendedRoutes) {
      if (r.scan != key.code) continue;
      if (r.handler == kEndProgram) return false;
      r.handler(calc);
      break;
    }
    s.key = 0;
    return true;
  }
  s.key = key.code;
  if (key.code == 0) return true;  // a NUL is no key of any table
  for (std::span<const Route> table : routesFor(numberModeOf(s))) {
    for (const Route& r : table) {
      if (r.keys.find(static_cast<char>(key.code)) == std::string_view::npos) continue;
      if (r.handler == kEndProgram) return false;
      r.handler(calc);
      return true;
    }
  }
  return true;
}

// The last steps of the handler that awaited a key.
void resumeHandler(Calculator& calc) {
  if (calc.state.resume != nullptr) calc.state.resume(calc);
  calc.state.resume = nullptr;
}

// The awaited key, of any kind, goes to the waiting step and is used up: it stays in `key`
// (0 for an extended key) and the handler finishes as if it had read the key itself.
void handAwaitedKey(Calculator& calc, Key key) {
  CalcState& s = calc.state;
  s.key = key.kind == Key::Kind::Extended ? 0 : key.code;
  const Awaiting awaited = s.awaiting;
  s.awaiting = Awaiting::nothing;
  switch (awaited) {
    case Awaiting::errorKey: endError(calc); break;
    case Awaiting::memoryErrorKey:
      endError(calc);
      showMemSign(calc);
      break;
    case Awaiting::memoryKey:
      decimal::memoryCommand(calc);
      if (s.awaiting != Awaiting::nothing) return;  // a refused sum: its message waits
      break;
    case Awaiting::nothing: break;
  }
  resumeHandler(calc);
}

// Handles one key, a character or an extended one; false when it ends the program.
bool handleKey(Calculator& calc, Key key) {
  CalcState& s = calc.state;
  if (s.awaiting != Awaiting::nothing) {
    handAwaitedKey(calc, key);
  } else if (!route(calc, key)) {
    return false;
  }
  return s.key != kCtrlC && !calc.console.closed();
}

// The end of the input, or Ctrl+Break: the console closes with the exit status.
void endOfKeys(Calculator& calc, const console::KeyInput& keys, Key key) {
  if (key.kind == Key::Kind::Break) {
    writeBreak(calc);
  } else {
    calc.console.close(keys.closedStatus());
  }
}

}  // namespace

bool startUp(Calculator& calc, std::string_view firstParameter) {
  console::Console& con = calc.console;
  CalcState& s = calc.state;
  if (!firstParameter.empty()) {
    con.write("Direktmode noch ohne Funktion!");
    con.lineEnd();
    return false;
  }
  drawPanel(calc);
  s.displayRow = con.whereY() - kDisplayRowFromEnd;
  con.gotoXY(kFieldLastColumn, s.displayRow);
  setNumberMode(calc, NumberMode::dez);
  selectAngle(calc, AngleUnit::deg);
  con.write("0");
  return true;
}

bool step(Calculator& calc, console::KeyInput& keys) {
  // Read a key; where none is there yet, render the frame before waiting for one, so that
  // a paste of many keys is shown once, at its end.
  Key key;
  while (!keys.poll(key)) {
    calc.console.present();
    keys.wait();
  }
  if (key.kind == Key::Kind::Break || key.kind == Key::Kind::Closed) {
    endOfKeys(calc, keys, key);
    return false;
  }
  // Route it: to the step that awaits it, or by the number mode's table.
  return handleKey(calc, key);
}

int finish(Calculator& calc) {
  // The panel stays; the cursor goes to the line below it so a shell prompt lands there
  // (after Ctrl+Break it already stands on the line after the "^C").
  console::ScreenModel& screen = calc.console.screen();
  const bool afterBreak = calc.console.closed() && calc.console.exitStatus() == kBreakStatus;
  if (calc.state.displayRow != 0 && !afterBreak) {
    screen.gotoXY(1, calc.state.displayRow + kBelowPanelOffset);
  }
  return calc.console.closed() ? calc.console.exitStatus() : 0;
}

int run(Calculator& calc, console::KeyInput& keys, std::string_view firstParameter) {
  if (startUp(calc, firstParameter)) {
    while (step(calc, keys)) {
    }
  }
  return finish(calc);
}

}  // namespace zorbix::shell
