// Start-up, the key loop, the extended keys and the routing of every key by number mode.
#include "shell/loop/KeyLoop.h"

#include <cstring>

#include "decimal/keys/FunctionKeys.h"
#include "decimal/keys/OperatorChain.h"
#include "entry/keys/EntryLine.h"
#include "integer/keys/IntegerKeys.h"
#include "integer/keys/ModeSwitch.h"
#include "results/ResultsFile.h"
#include "shell/panel/Panel.h"
#include "time/keys/TimeKeys.h"

using namespace console;

namespace {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kCtrlQ = 17;
constexpr unsigned char kEsc = 27;

// Scan codes of the extended keys the loop acts on.
enum Scan : unsigned char {
  kAltX = 45, kF2 = 60, kF4 = 62, kF5, kF6, kF7, kF8, kF9, kF10, kDel = 83, kAltF4 = 107,
};

bool oneOf(unsigned char key, const char* keys) {
  return key != 0 && std::strchr(keys, key) != nullptr;
}

// Sets the number-mode flags and moves the marker.
void setNumberMode(Calculator& calc, bool bin, bool hex, bool time, std::uint8_t m,
                   std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  calc.state.binMode = bin;
  calc.state.hexMode = hex;
  calc.state.timeMode = time;
  markSelection(calc, m, b1, b2, b3);
}

// The number-mode keys F4 to F7: the switch still sees the mode being left.
void selectMode(Calculator& calc, std::uint8_t target, bool bin, bool hex, bool time,
                std::uint8_t m, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  switchMode(calc, target);
  setNumberMode(calc, bin, hex, time, m, b1, b2, b3);
}

void selectAngle(Calculator& calc, bool deg, bool grd, std::uint8_t m, std::uint8_t b1,
                 std::uint8_t b2, std::uint8_t b3) {
  calc.state.degMode = deg;
  calc.state.grdMode = grd;
  markSelection(calc, m, b1, b2, b3);
}

// Acts on an extended key; false when it ends the program.
bool extendedKey(Calculator& calc, unsigned char scan) {
  CalcState& s = calc.state;
  switch (scan) {
    case kAltX:
    case kAltF4: return false;
    case kF2: saveResults(calc); break;
    case kF4: selectMode(calc, 2, true, false, false, 0, 9, 18, 27); break;
    case kF5: selectMode(calc, 10, false, false, false, 9, 0, 18, 27); break;
    case kF6: selectMode(calc, 16, false, true, false, 18, 0, 9, 27); break;
    case kF7: selectMode(calc, 17, false, false, true, 27, 0, 9, 18); break;
    case kF8: selectAngle(calc, false, false, 37, 46, 46, 55); break;
    case kF9: selectAngle(calc, true, false, 46, 37, 37, 55); break;
    case kF10: selectAngle(calc, false, true, 55, 37, 37, 46); break;
    case kDel:
      s.key = '0';
      if (s.binMode || s.hexMode) {
        integerFunctionKey(calc);
      } else {
        decimalFunctionKey(calc);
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
  if (k == '0' || k == '1') enterDigit(calc, static_cast<char>(k));
  else if (hex && k >= '2' && k <= '9') enterDigit(calc, static_cast<char>(k));
  else if (hex && k >= 'A' && k <= 'F') enterDigit(calc, static_cast<char>(k));
  else if (hex && k >= 'a' && k <= 'f') enterDigit(calc, static_cast<char>(k - 'a' + 'A'));
  else if (k == kBackspace) { if (!calc.state.puffer.empty()) deleteLast(calc); }
  else if (oneOf(k, kIntegerFunctions)) integerFunctionKey(calc);
  else if (oneOf(k, kIntegerOperators)) integerOperatorKey(calc);
  else if (k == kEsc) clearEntry(calc);
}

void routeTime(Calculator& calc, unsigned char k) {
  if (k >= '0' && k <= '9') enterDigit(calc, static_cast<char>(k));
  else if (oneOf(k, ".,:;")) { if (calc.state.sepAllowed) enterColon(calc); }
  else if (k == kBackspace) { if (!calc.state.puffer.empty()) deleteLast(calc); }
  else if (k == kEsc) clearEntry(calc);
  else if (k == '#') toggleSign(calc);
  else if (k == 'm' || k == 'M') timeMemoryKey(calc);
  else if (oneOf(k, "+-=\r")) timeOperatorKey(calc);
}

// Routes a Dez key; false when it ends the program (Ctrl+Q).
bool routeDez(Calculator& calc, unsigned char k) {
  if (k >= '0' && k <= '9') enterDigit(calc, static_cast<char>(k));
  else if (k == '.' || k == ',') { if (calc.state.sepAllowed) enterPoint(calc); }
  else if (k == kBackspace) { if (!calc.state.puffer.empty()) deleteLast(calc); }
  else if (k == kEsc) clearEntry(calc);
  else if (k == '#') toggleSign(calc);
  else if (oneOf(k, "!%pmMiIkKqQrRhHeEgGlLsScCtTnN<>")) decimalFunctionKey(calc);
  else if (oneOf(k, "+-*/^\\oO&xX;=\r")) decimalOperatorKey(calc);
  else if (k == kCtrlQ) return false;
  return true;
}

}  // namespace

bool startUp(Calculator& calc, std::string_view firstParameter) {
  Console& con = calc.console;
  CalcState& s = calc.state;
  if (!firstParameter.empty()) {
    con.write("Direktmode noch ohne Funktion!");
    con.lineEnd();
    return false;
  }
  drawPanel(calc);
  s.displayRow = static_cast<std::uint8_t>(con.whereY() - 21);
  con.gotoXY(71, s.displayRow);
  setNumberMode(calc, false, false, false, 9, 0, 18, 27);
  selectAngle(calc, true, false, 46, 37, 37, 55);
  con.write("0");
  return true;
}

bool handleKey(Calculator& calc) {
  CalcState& s = calc.state;
  s.key = static_cast<unsigned char>(calc.console.readKey());
  if (s.key == 0) {
    const auto scan = static_cast<unsigned char>(calc.console.readKey());
    if (!extendedKey(calc, scan)) return false;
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

int finish(Calculator& calc) {
  // The panel stays; the cursor goes to the line below it so a shell prompt lands there.
  ScreenModel& screen = calc.console.screen();
  if (calc.state.displayRow != 0) screen.gotoXY(1, calc.state.displayRow + 20);
  return calc.console.closed() ? calc.console.exitStatus() : 0;
}

int run(Calculator& calc, std::string_view firstParameter) {
  if (startUp(calc, firstParameter)) {
    while (handleKey(calc)) {
    }
  }
  return finish(calc);
}
