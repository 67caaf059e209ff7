// Start-up, the key loop, the extended keys, the routing of every key by number mode, and
// the handing of an awaited key to the step that waits for it.
#include "shell/loop/KeyLoop.h"

#include <cstring>

#include "decimal/keys/FunctionKeys.h"
#include "decimal/keys/Memory.h"
#include "decimal/keys/OperatorChain.h"
#include "entry/display/Display.h"
#include "entry/keys/EntryLine.h"
#include "integer/keys/IntegerKeys.h"
#include "integer/keys/ModeSwitch.h"
#include "results/ResultsFile.h"
#include "shell/panel/Panel.h"
#include "time/keys/TimeKeys.h"

namespace zorbix::shell {
namespace {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kCtrlQ = 17;
constexpr unsigned char kEsc = 27;

// Scan codes of the extended keys the loop acts on.
enum Scan : unsigned char {
  kAltX = 45, kF2 = 60, kF4 = 62, kF5, kF6, kF7, kF8, kF9, kF10, kDel = 83, kAltF4 = 107,
};

// One whole key: a character code, or the scan code of an extended key.
struct Key {
  bool extended = false;
  unsigned char code = 0;
};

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

// Reads one whole key. False when there is none: the input ended, or Ctrl+Break; the
// console is then closed with the exit status.
bool readKey(Calculator& calc, console::KeyInput& keys, Key& key) {
  int code = keys.nextCode();
  bool extended = false;
  if (code == 0) {
    code = keys.nextCode();
    extended = true;
  }
  if (code == console::kBreak) {
    writeBreak(calc);
    return false;
  }
  if (code < 0 || code > 255) {
    calc.console.close(keys.closedStatus());
    return false;
  }
  key = {extended, static_cast<unsigned char>(code)};
  return true;
}

bool oneOf(unsigned char key, const char* keys) {
  return key != 0 && std::strchr(keys, key) != nullptr;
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

// Acts on an extended key; false when it ends the program.
bool extendedKey(Calculator& calc, unsigned char scan) {
  CalcState& s = calc.state;
  switch (scan) {
    case kAltX:
    case kAltF4: return false;
    case kF2: results::saveResults(calc); break;
    case kF4: selectMode(calc, NumberMode::bin); break;
    case kF5: selectMode(calc, NumberMode::dez); break;
    case kF6: selectMode(calc, NumberMode::hex); break;
    case kF7: selectMode(calc, NumberMode::time); break;
    case kF8: selectAngle(calc, AngleUnit::rad); break;
    case kF9: selectAngle(calc, AngleUnit::deg); break;
    case kF10: selectAngle(calc, AngleUnit::grd); break;
    case kDel:
      s.key = '0';
      if (s.binMode || s.hexMode) {
        integer::integerFunctionKey(calc);
      } else {
        decimal::decimalFunctionKey(calc);
      }
      break;
    default: break;
  }
  return true;
}

constexpr const char* kIntegerFunctions = "mMhqQrRnN<>";
constexpr const char* kIntegerOperators = "+-*/\\oO&xX;=\r";

// Bin and Hex share their keys but for the digits.
void routeInteger(Calculator& calc, unsigned char k) {
  const bool hex = calc.state.hexMode;
  if (k == '0' || k == '1') entry::enterDigit(calc, static_cast<char>(k));
  else if (hex && k >= '2' && k <= '9') entry::enterDigit(calc, static_cast<char>(k));
  else if (hex && k >= 'A' && k <= 'F') entry::enterDigit(calc, static_cast<char>(k));
  else if (hex && k >= 'a' && k <= 'f') entry::enterDigit(calc, static_cast<char>(k - 'a' + 'A'));
  else if (k == kBackspace) { if (!calc.state.puffer.empty()) entry::deleteLast(calc); }
  else if (oneOf(k, kIntegerFunctions)) integer::integerFunctionKey(calc);
  else if (oneOf(k, kIntegerOperators)) integer::integerOperatorKey(calc);
  else if (k == kEsc) entry::clearEntry(calc);
}

void routeTime(Calculator& calc, unsigned char k) {
  if (k >= '0' && k <= '9') entry::enterDigit(calc, static_cast<char>(k));
  else if (oneOf(k, ".,:;")) { if (calc.state.sepAllowed) entry::enterColon(calc); }
  else if (k == kBackspace) { if (!calc.state.puffer.empty()) entry::deleteLast(calc); }
  else if (k == kEsc) entry::clearEntry(calc);
  else if (k == '#') entry::toggleSign(calc);
  else if (k == 'm' || k == 'M') time::timeMemoryKey(calc);
  else if (oneOf(k, "+-=\r")) time::timeOperatorKey(calc);
}

// Routes a Dez key; false when it ends the program (Ctrl+Q).
bool routeDez(Calculator& calc, unsigned char k) {
  if (k >= '0' && k <= '9') entry::enterDigit(calc, static_cast<char>(k));
  else if (k == '.' || k == ',') { if (calc.state.sepAllowed) entry::enterPoint(calc); }
  else if (k == kBackspace) { if (!calc.state.puffer.empty()) entry::deleteLast(calc); }
  else if (k == kEsc) entry::clearEntry(calc);
  else if (k == '#') entry::toggleSign(calc);
  else if (oneOf(k, "!%pmMiIkKqQrRhHeEgGlLsScCtTnN<>")) decimal::decimalFunctionKey(calc);
  else if (oneOf(k, "+-*/^\\oO&xX;=\r")) decimal::decimalOperatorKey(calc);
  else if (k == kCtrlQ) return false;
  return true;
}

// The last steps of the handler that awaited a key.
void resumeHandler(Calculator& calc) {
  switch (calc.state.resume) {
    case Resume::decimalFunction: decimal::finishDecimalFunction(calc); break;
    case Resume::decimalOperator: decimal::finishDecimalOperator(calc); break;
    case Resume::integerFunction: integer::finishIntegerFunction(calc); break;
    case Resume::integerOperator: integer::finishIntegerOperator(calc); break;
    case Resume::timeOperator: time::finishTimeOperator(calc); break;
    case Resume::timeMemory: time::finishTimeMemory(calc); break;
    case Resume::none: break;
  }
  calc.state.resume = Resume::none;
}

// The awaited key, of any kind, goes to the waiting step and is used up: it stays in `key`
// (0 for an extended key) and the handler finishes as if it had read the key itself.
void handAwaitedKey(Calculator& calc, Key key) {
  CalcState& s = calc.state;
  s.key = key.extended ? 0 : key.code;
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

// Handles one key; false when it ends the program.
bool handleKey(Calculator& calc, Key key) {
  CalcState& s = calc.state;
  if (s.awaiting != Awaiting::nothing) {
    handAwaitedKey(calc, key);
    return s.key != kCtrlC && !calc.console.closed();
  }
  s.key = key.extended ? 0 : key.code;
  if (key.extended) {
    if (!extendedKey(calc, key.code)) return false;
    s.key = 0;
  }
  const unsigned char k = s.key;
  if (s.binMode || s.hexMode) {
    routeInteger(calc, k);
  } else if (s.timeMode) {
    routeTime(calc, k);
  } else if (!routeDez(calc, k)) {
    return false;
  }
  return s.key != kCtrlC && !calc.console.closed();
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
  con.gotoXY(entry::kFieldLastColumn, s.displayRow);
  setNumberMode(calc, NumberMode::dez);
  selectAngle(calc, AngleUnit::deg);
  con.write("0");
  return true;
}

bool step(Calculator& calc, console::KeyInput& keys) {
  Key key;
  return readKey(calc, keys, key) && handleKey(calc, key);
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
