// The byte-driven calculator with its checks after every key. The bytes come from memory
// through the program's own terminal key input, its decoder and its key loop.
#include "support/ByteDriver.h"

#include <algorithm>

#include "console/screen/Console.h"
#include "console/terminal/TerminalKeys.h"
#include "loop/KeyLoop.h"
#include "state/PanelGeometry.h"

namespace testing_support {
namespace {

using namespace zorbix;

constexpr unsigned char kMarker = 254;

// Counts the keys the key loop reads.
class CountedKeys : public console::KeyInput {
 public:
  explicit CountedKeys(console::KeyInput& keys) : keys_(keys) {}
  bool poll(console::Key& key) override {
    if (!keys_.poll(key)) return false;
    using Kind = console::Key::Kind;
    if (key.kind == Kind::Char || key.kind == Kind::Extended) ++count;
    if (key.kind == Kind::Closed) closed = true;
    return true;
  }
  void wait() override { keys_.wait(); }
  int closedStatus() const override { return keys_.closedStatus(); }
  std::size_t count = 0;
  bool closed = false;

 private:
  console::KeyInput& keys_;
};

// What must hold after every key: a failure's description, or empty.
std::string check(const Calculator& calc, int displayRow) {
  const CalcState& s = calc.state;
  const console::ScreenModel& screen = calc.console.screen();
  for (Real v : {s.x, s.y, s.mem}) {
    if (!isFinite(v)) return "a register holds an infinity or a not-a-number";
  }
  const int row = s.displayRow;
  if (row != displayRow) return "the display row moved";
  if (screen.text(row, 1, kFieldFirstColumn - 1) != "     \xB3 \xB3") return "the display text left its field";
  if (!calc.console.closed() && screen.text(row, kFieldLastColumn + 1, kPanelColumns) != " \xB3 \xB3") {
    return "the display text ran over the frame";
  }
  const int markerRow = row + kMarkerRowOffset;
  const auto marked = [&](int cell) {
    return screen.cell(cell + kMarkerBaseColumn, markerRow).ch == kMarker;
  };
  int numberMarks = 0;
  for (int cell : kModeCells) numberMarks += marked(cell);
  int angleMarks = 0;
  for (int cell : kAngleCells) angleMarks += marked(cell);
  if (numberMarks != 1 || angleMarks != 1) return "not exactly one mode and one angle marker";
  const int modeCell = kModeCells[static_cast<std::size_t>(numberModeOf(s))];
  const int angleCell = kAngleCells[static_cast<std::size_t>(angleUnitOf(s))];
  if (!marked(modeCell) || !marked(angleCell)) return "the markers disagree with the flags";
  if (s.binMode + s.hexMode + s.timeMode > 1 || (s.degMode && s.grdMode)) {
    return "more than one mode flag set";
  }
  return {};
}

// The bytes as a file gives them: all there at once, read in the key input's own chunks,
// then the end of the input.
class MemorySource : public console::ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  Wait wait(int, bool, bool) override { return Wait::Ready; }
  long read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size());
    std::copy_n(bytes_.data(), n, buffer);
    bytes_.remove_prefix(n);
    return static_cast<long>(n);
  }
  int endingStatus() const override { return 0; }
  bool takeDisturbance() override { return false; }

 private:
  std::string_view bytes_;
};

}  // namespace

DriveResult driveBytes(std::string_view bytes, const console::KeyTraits& traits) {
  DriveResult result;
  MemorySource source(bytes);
  console::TerminalKeys terminal(source, {});
  terminal.setTraits(traits);
  CountedKeys keys(terminal);
  console::ScreenModel screen;
  console::Console con(screen);
  Calculator calc(con);
  calc.resultsPath = "/nonexistent-directory/ERGEBNIS.TXT";  // F2 is skipped silently
  shell::startUp(calc, "");
  const int displayRow = calc.state.displayRow;
  result.failure = check(calc, displayRow);
  while (result.failure.empty() && shell::step(calc, keys)) {
    result.failure = check(calc, displayRow);
  }
  if (result.failure.empty()) result.failure = check(calc, displayRow);
  result.display = screen.text(displayRow, kFieldFirstColumn, kFieldLastColumn);
  result.display.erase(0, std::min(result.display.find_first_not_of(' '), result.display.size()));
  result.keys = keys.count;
  result.ended = !keys.closed;
  return result;
}

}  // namespace testing_support
