// The byte-driven calculator with its checks after every key.
#include "support/ByteDriver.h"

#include <cmath>
#include <deque>

#include "console/screen/Console.h"
#include "console/terminal/KeyDecoder.h"
#include "shell/loop/KeyLoop.h"

namespace testing_support {
namespace {

constexpr unsigned char kMarker = 254;

// Feeds the calculator the keys decoded from a fixed byte string, checking the screen and
// the state each time the calculator asks for a key.
class CheckedBytes : public console::KeyInput {
 public:
  CheckedBytes(std::string_view bytes, const Calculator*& calc, DriveResult& result)
      : calc_(calc), result_(result) {
    decoder_.push(bytes);
  }

  int nextCode() override {
    if (calc_ != nullptr && result_.failure.empty()) check(*calc_);
    if (!result_.failure.empty()) return console::kInputClosed;
    if (!queued_.empty()) return take();
    console::DosKey key;
    for (;;) {
      auto r = decoder_.next(key, false);
      if (r == console::KeyDecoder::Result::NeedMore) r = decoder_.next(key, true);
      if (r == console::KeyDecoder::Result::None) {
        exhausted_ = true;
        return console::kInputClosed;
      }
      if (r == console::KeyDecoder::Result::Key) break;
    }
    ++result_.keys;
    switch (key.kind) {
      case console::DosKey::Kind::Break: return console::kBreak;
      case console::DosKey::Kind::Extended: queued_.push_back(key.code); return 0;
      case console::DosKey::Kind::Char: return key.code;
    }
    return console::kInputClosed;
  }

  bool exhausted() const { return exhausted_; }

 private:

  int take() {
    int code = queued_.front();
    queued_.pop_front();
    return code;
  }

  void fail(std::string what) {
    if (result_.failure.empty()) result_.failure = std::move(what);
  }

  void check(const Calculator& calc) {
    const CalcState& s = calc.state;
    const console::ScreenModel& screen = calc.console.screen();
    for (Real v : {s.x, s.y, s.mem}) {
      if (!std::isfinite(v)) fail("a register holds an infinity or a not-a-number");
    }
    const int row = s.displayRow;
    if (row != 4) fail("the display row moved");
    if (screen.text(row, 1, 8) != "     \xB3 \xB3") fail("the display text left its field");
    if (!calc.console.closed() && screen.text(row, 72, 75) != " \xB3 \xB3") {
      fail("the display text ran over the frame");
    }
    const auto marked = [&](int cell) { return screen.cell(cell + 9, row + 3).ch == kMarker; };
    int numberMarks = 0;
    for (int cell : {0, 9, 18, 27}) numberMarks += marked(cell);
    int angleMarks = 0;
    for (int cell : {37, 46, 55}) angleMarks += marked(cell);
    if (numberMarks != 1 || angleMarks != 1) fail("not exactly one mode and one angle marker");
    const int modeCell = s.binMode ? 0 : s.hexMode ? 18 : s.timeMode ? 27 : 9;
    const int angleCell = s.degMode ? 46 : s.grdMode ? 55 : 37;
    if (!marked(modeCell) || !marked(angleCell)) fail("the markers disagree with the flags");
    if (s.binMode + s.hexMode + s.timeMode > 1 || (s.degMode && s.grdMode)) {
      fail("more than one mode flag set");
    }
  }

  console::KeyDecoder decoder_;
  std::deque<int> queued_;
  bool exhausted_ = false;
  const Calculator*& calc_;
  DriveResult& result_;
};

}  // namespace

DriveResult driveBytes(std::string_view bytes) {
  DriveResult result;
  const Calculator* watched = nullptr;
  CheckedBytes keys(bytes, watched, result);
  console::ScreenModel screen;
  console::Console con(screen, keys);
  Calculator calc(con);
  calc.resultsPath = "/nonexistent-directory/ERGEBNIS.TXT";  // F2 is skipped silently
  startUp(calc, "");
  watched = &calc;
  while (handleKey(calc)) {
  }
  result.ended = !keys.exhausted();
  return result;
}

}  // namespace testing_support
