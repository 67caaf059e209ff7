// The byte-driven calculator with its checks after every key. The bytes come from a file
// through the program's own terminal key input, its decoder and its key loop.
#include "support/ByteDriver.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "console/screen/Console.h"
#include "console/terminal/TerminalKeys.h"
#include "shell/loop/KeyLoop.h"
#include "shell/state/PanelGeometry.h"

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

// The bytes as a file to read from, removed when it is closed.
int fileOf(std::string_view bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  const int fd = ::dup(fileno(file));
  std::fclose(file);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace

DriveResult driveBytes(std::string_view bytes, const console::KeyTraits& traits) {
  DriveResult result;
  const int fd = fileOf(bytes);
  if (fd < 0) {
    result.failure = "no temporary file for the bytes";
    return result;
  }
  console::TerminalKeys terminal(fd, {});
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
  ::close(fd);
  result.keys = keys.count;
  result.ended = !keys.closed;
  return result;
}

}  // namespace testing_support
