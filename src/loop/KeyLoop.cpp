// Start-up, the key loop's turn (read a key, render the frame, route the key), the routing
// tables of every number mode and of the extended keys, and the handing of an awaited key
// to the step that awaits it.
#include "loop/KeyLoop.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "console/screen/ExitStatus.h"
#include "console/screen/PcKeys.h"
#include "display/Panel.h"
#include "handlers/decimal/FunctionKeys.h"
#include "handlers/decimal/OperatorChain.h"
#include "handlers/entry/EntryLine.h"
#include "handlers/integer/IntegerKeys.h"
#include "handlers/integer/ModeSwitch.h"
#include "handlers/time/TimeKeys.h"
#include "math/decimal/Functions.h"
#include "math/integer/IntegerMath.h"
#include "math/time/TimeMath.h"
#include "results/ResultsFile.h"

namespace zorbix::shell {
namespace {

constexpr unsigned char kCtrlC = 3;

using console::Key;
namespace pc = console::pc;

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

// Del: "0" to the function key of the number mode (Dez's in the Time mode too), whose
// function clears the register.
void deleteKey(Calculator& calc) {
  calc.state.key = '0';
  if (calc.state.binMode || calc.state.hexMode) {
    integer::integerFunctionKey(calc, integer::clear);
  } else {
    decimal::decimalFunctionKey(calc, decimal::zero);
  }
}

// The extended keys, the same in every number mode; the others do nothing.
struct ExtendedRoute {
  std::uint8_t scan;
  Handler handler;
};
constexpr std::uint8_t plain(pc::Key key) { return pc::scanCode(key, 0); }
constexpr ExtendedRoute kExtendedRoutes[] = {
    {pc::altLetter('x'), kEndProgram},
    {pc::scanCode(pc::Key::F4, pc::kAlt), kEndProgram},
    {plain(pc::Key::F2), results::saveResults},
    {plain(pc::Key::F4), [](Calculator& c) { selectMode(c, NumberMode::bin); }},
    {plain(pc::Key::F5), [](Calculator& c) { selectMode(c, NumberMode::dez); }},
    {plain(pc::Key::F6), [](Calculator& c) { selectMode(c, NumberMode::hex); }},
    {plain(pc::Key::F7), [](Calculator& c) { selectMode(c, NumberMode::time); }},
    {plain(pc::Key::F8), [](Calculator& c) { selectAngle(c, AngleUnit::rad); }},
    {plain(pc::Key::F9), [](Calculator& c) { selectAngle(c, AngleUnit::deg); }},
    {plain(pc::Key::F10), [](Calculator& c) { selectAngle(c, AngleUnit::grd); }},
    {plain(pc::Key::Del), deleteKey},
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

// A function key's row: its handler is given the row's function.
template <typename Function>
struct FunctionRow {
  void (*handler)(Calculator&, Function);
  Function function;
};

// An operator key's row. Its function is carried out when the next operator key comes:
// that key's handler is given the function of the row the pending key routes to (null
// where that is no operator row of the kind, or one without a function, as "=" and Enter).
template <typename Operator>
struct OperatorRow {
  void (*handler)(Calculator&, Operator);
  Operator function;
};

// The operators of Dez and Time have one type.
static_assert(std::is_same_v<decimal::DecimalOperator, time::TimeOperator>);
using RealOperator = decimal::DecimalOperator;

// A row of a number mode's table: the character keys it takes and what they do.
struct Route {
  std::string_view keys;
  std::variant<Handler, FunctionRow<decimal::DecimalFunction>,
               FunctionRow<integer::IntegerFunction>, OperatorRow<RealOperator>,
               OperatorRow<integer::IntegerOperator>>
      action;
};

constexpr Route dezFunction(std::string_view keys, decimal::DecimalFunction function) {
  return {keys, FunctionRow<decimal::DecimalFunction>{decimal::decimalFunctionKey, function}};
}
constexpr Route dezOperator(std::string_view keys, RealOperator function) {
  return {keys, OperatorRow<RealOperator>{decimal::decimalOperatorKey, function}};
}
constexpr Route binFunction(std::string_view keys, integer::IntegerFunction function) {
  return {keys, FunctionRow<integer::IntegerFunction>{integer::integerFunctionKey, function}};
}
constexpr Route binOperator(std::string_view keys, integer::IntegerOperator function) {
  return {keys, OperatorRow<integer::IntegerOperator>{integer::integerOperatorKey, function}};
}
constexpr Route timeOperator(std::string_view keys, RealOperator function) {
  return {keys, OperatorRow<RealOperator>{time::timeOperatorKey, function}};
}

constexpr Route kDezRoutes[] = {
    {"0123456789", digit},
    {".,", decimalPoint},
    {"\b", backspace},  // Backspace
    {"\x1b", entry::clearEntry},  // Esc
    {"#", entry::toggleSign},
    dezFunction("mM", nullptr),  // the memory command
    dezFunction("kK", decimal::reciprocal),
    dezFunction("s", decimal::sine),
    dezFunction("S", decimal::arcSine),
    dezFunction("c", decimal::cosine),
    dezFunction("C", decimal::arcCosine),
    dezFunction("t", decimal::tangent),
    dezFunction("T", decimal::arcTangent),
    dezFunction("rQ", decimal::squareRoot),
    dezFunction("qR", decimal::square),
    dezFunction("h", decimal::cube),
    dezFunction("H", decimal::cubeRoot),
    dezFunction("g", decimal::commonLog),
    dezFunction("G", decimal::tenPower),
    dezFunction("lE", decimal::naturalLog),
    dezFunction("eL", decimal::exponential),
    dezFunction("nN", decimal::bitwiseNot),
    dezFunction("<", decimal::shiftLeft),
    dezFunction(">", decimal::shiftRight),
    dezFunction("iI", decimal::integerPart),
    dezFunction("!", decimal::factorialOf),
    dezFunction("%", decimal::percent),
    dezFunction("p", decimal::pi),
    dezOperator("+", decimal::add),
    dezOperator("-", decimal::subtract),
    dezOperator("*", decimal::multiply),
    dezOperator("/", decimal::divide),
    dezOperator("^", decimal::power),
    dezOperator("\\", decimal::quotient),
    dezOperator(";", decimal::remainder),
    dezOperator("&", decimal::bitAnd),
    dezOperator("oO", decimal::bitOr),
    dezOperator("xX", decimal::bitXor),
    dezOperator("=\r", nullptr),  // completes the pending operator, leaves none
    {"\x11", kEndProgram},  // Ctrl+Q
};

constexpr Route kTimeRoutes[] = {
    {"0123456789", digit},
    {".,:;", timeColon},
    {"\b", backspace},  // Backspace
    {"\x1b", entry::clearEntry},  // Esc
    {"#", entry::toggleSign},
    {"mM", time::timeMemoryKey},
    timeOperator("+", time::hmAdd),
    timeOperator("-", time::hmSub),
    timeOperator("=\r", nullptr),
};

// Bin and Hex share their keys but for the digits: Hex reads its own first.
constexpr Route kBinRoutes[] = {
    {"01", digit},
    {"\b", backspace},  // Backspace
    binFunction("mM", nullptr),  // the memory command
    binFunction("h", integer::cube),
    binFunction("qR", integer::square),
    binFunction("rQ", integer::squareRoot),
    binFunction("nN", integer::bitwiseNot),
    binFunction("<", integer::shiftLeft),
    binFunction(">", integer::shiftRight),
    binOperator("+", integer::add),
    binOperator("-", integer::subtract),
    binOperator("*", integer::multiply),
    binOperator("/\\", integer::divide),
    binOperator(";", integer::remainder),
    binOperator("&", integer::bitAnd),
    binOperator("oO", integer::bitOr),
    binOperator("xX", integer::bitXor),
    binOperator("=\r", nullptr),
    {"\x1b", entry::clearEntry},  // Esc
};
constexpr Route kHexDigitRoutes[] = {
    {"23456789ABCDEF", digit},
    {"abcdef", hexLetter},
};

// Each character's row in a number mode's tables: the first row that takes it, the tables
// read in order. Worked out once, from the tables, when the program is built.
struct KeyMap {
  std::array<const Route*, 256> rows{};
  const Route* operator[](unsigned char key) const { return rows[key]; }
};

template <std::size_t... N>
constexpr KeyMap keyMapOf(const Route (&... tables)[N]) {
  KeyMap map;
  for (std::span<const Route> table : {std::span<const Route>(tables)...}) {
    for (const Route& row : table) {
      for (char c : row.keys) {
        const Route*& slot = map.rows[static_cast<unsigned char>(c)];
        if (slot == nullptr) slot = &row;
      }
    }
  }
  return map;
}

constexpr KeyMap kDezKeys = keyMapOf(kDezRoutes);
constexpr KeyMap kTimeKeys = keyMapOf(kTimeRoutes);
constexpr KeyMap kBinKeys = keyMapOf(kBinRoutes);
constexpr KeyMap kHexKeys = keyMapOf(kHexDigitRoutes, kBinRoutes);

const KeyMap& keysOf(NumberMode mode) {
  switch (mode) {
    case NumberMode::bin: return kBinKeys;
    case NumberMode::hex: return kHexKeys;
    case NumberMode::time: return kTimeKeys;
    case NumberMode::dez: break;
  }
  return kDezKeys;
}

// Runs a row's action on the key in `key`; false when it ends the program.
struct RunRow {
  Calculator& calc;
  const KeyMap& keys;

  bool operator()(Handler handler) const {
    if (handler == kEndProgram) return false;
    handler(calc);
    return true;
  }
  template <typename Function>
  bool operator()(const FunctionRow<Function>& row) const {
    row.handler(calc, row.function);
    return true;
  }
  template <typename Operator>
  bool operator()(const OperatorRow<Operator>& row) const {
    const Route* pending = keys[calc.state.pendingOp];
    const auto* pendingRow =
        pending != nullptr ? std::get_if<OperatorRow<Operator>>(&pending->action) : nullptr;
    row.handler(calc, pendingRow != nullptr ? pendingRow->function : nullptr);
    return true;
  }
};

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
  const KeyMap& keys = keysOf(numberModeOf(s));
  const Route* row = keys[key.code];  // none for a NUL and the keys the mode does not use
  return row == nullptr || std::visit(RunRow{calc, keys}, row->action);
}

// Handles one key, a character or an extended one; false when it ends the program.
bool handleKey(Calculator& calc, Key key) {
  CalcState& s = calc.state;
  if (s.awaited != nullptr) {
    // The awaited key, of any kind, is used up by the step that awaits it: it stays in
    // `key` (0 for an extended key). The step is cleared first, so it may await another.
    s.key = key.kind == Key::Kind::Extended ? 0 : key.code;
    std::exchange(s.awaited, nullptr)(calc);
  } else if (!route(calc, key)) {
    return false;
  }
  return s.key != kCtrlC && !calc.console.closed();
}

// The end of the input, or Ctrl+Break: the console closes with the exit status.
void endOfKeys(Calculator& calc, const console::KeyInput& keys, Key key) {
  if (key.kind == Key::Kind::Break) {
    showBreak(calc);
    calc.console.close(console::kExitBreak);
  } else {
    calc.console.close(keys.closedStatus());
  }
}

}  // namespace

bool startUp(Calculator& calc, std::string_view firstParameter) {
  console::Console& con = calc.console;
  CalcState& s = calc.state;
  if (!firstParameter.empty()) {
    showDirectModeMessage(calc);
    return false;
  }
  drawPanel(calc);
  s.displayRow = con.whereY() - kDisplayRowFromEnd;
  con.gotoXY(kFieldLastColumn, s.displayRow);
  setNumberMode(calc, NumberMode::dez);
  selectAngle(calc, AngleUnit::deg);
  showStartZero(calc);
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
  const bool afterBreak = calc.console.closed() && calc.console.exitStatus() == console::kExitBreak;
  if (calc.state.displayRow != 0 && !afterBreak) {
    screen.gotoXY(1, calc.state.displayRow + kBelowPanelOffset);
  }
  return calc.console.closed() ? calc.console.exitStatus() : console::kExitNormal;
}

int run(Calculator& calc, console::KeyInput& keys, std::string_view firstParameter) {
  if (startUp(calc, firstParameter)) {
    while (step(calc, keys)) {
    }
  }
  return finish(calc);
}

}  // namespace zorbix::shell
