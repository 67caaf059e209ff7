// The memory register's two-key command in each mode: what each second key does to the
// memory and the display register, the indicator's colour, and values carried between
// modes.
#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "handlers/shared/Memory.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::decimal;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

constexpr int kLightGrey = 7;
constexpr int kLightBlue = 9;
constexpr int kLightRed = 12;
constexpr int kWhite = 15;

int indicatorColour(const CalcHarness& h) { return h.colourAt(71, h.displayRow() + 5); }

enum class Mode { Dez, Bin, Hex, Time };

void setMode(CalcState& s, Mode mode) {
  s.binMode = mode == Mode::Bin;
  s.hexMode = mode == Mode::Hex;
  s.timeMode = mode == Mode::Time;
}

}  // namespace

TEST(MemoryKeys, DezThroughTheKeys) {
  struct Case {
    const char* keys;
    const char* display;
    Real mem;
    int indicator;
  };
  const Case cases[] = {
      {"5 M +", "5", 5, kLightRed},
      {"5 M + 3 M -", "3", 2, kLightRed},
      {"5 M + 3 M - M R", "2", 2, kLightRed},
      {"5 M + M C", "5", 0, kLightGrey},
      {"2 M + 7 M X", "2", 7, kLightRed},
      {"1 2 M +", "12", 12, kLightRed},          // the entry is taken first
      {"4 M -", "4", -4, kLightBlue},
      {"3 M 5", "3", 0, kLightGrey},             // no command; the 5 is not typed
      {"3 M + M 5", "3", 3, kLightRed},
      {"5 m + 2 m - m r", "3", 3, kLightRed},    // lower case acts alike
      {"5 M + 1 m c", "1", 0, kLightGrey},
      {"2 M + 7 M x", "2", 7, kLightRed},
      {"1 . 5 # M + M R", "-1.5", -1.5_r, kLightBlue},
      {"5 M + 5 M -", "5", 0, kLightGrey},
      {"5 M <F4>", "5", 0, kLightGrey},          // an extended key is read whole: nothing
      {"5 M + <Esc> M R", "5", 5, kLightRed},    // Esc leaves the memory alone
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.display) << c.keys;
    EXPECT_EQ(h.state().mem, c.mem) << c.keys;
    EXPECT_EQ(indicatorColour(h), c.indicator) << c.keys;
    EXPECT_TRUE(h.state().puffer.empty()) << c.keys;
  }
}

TEST(MemoryKeys, TheSecondKeyIsConsumed) {
  CalcHarness h;
  h.press("5 M <F4>");
  EXPECT_FALSE(h.state().binMode);  // F4 did not reach the key loop
  EXPECT_EQ(h.state().key, 0);

  CalcHarness digit;
  digit.press("5 M 7 1");
  EXPECT_EQ(digit.display(), "1");  // the 7 went to the memory command, the 1 starts an entry
}

TEST(MemoryKeys, IndicatorIsWhiteWhileWaitingForTheSecondKey) {
  for (const char* keys : {"M", "5 M + M", "4 M - m"}) {
    CalcHarness h;
    h.press(keys);  // the script ends while the command waits
    EXPECT_EQ(indicatorColour(h), kWhite) << keys;
  }
  CalcHarness before;
  EXPECT_EQ(indicatorColour(before), kLightGrey);
}

TEST(MemoryKeys, RecallServesAsTheRightOperand) {
  CalcHarness h;
  h.press("1 0 M + <Esc> 2 + 5 M R =");
  EXPECT_EQ(h.display(), "12");
  EXPECT_EQ(h.state().mem, 10);
}

TEST(MemoryKeys, CtrlCAsTheSecondKeyEndsTheProgram) {
  CalcHarness h;
  h.press("5 M + 3 M <C-c> 7");
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(h.exitStatus(), 0);
  EXPECT_EQ(h.keys.pending(), 1u);  // the 7 was never read
  EXPECT_EQ(h.state().mem, 5);
}

// Each mode's form, run on the command itself with the registers set beforehand.
TEST(MemoryKeys, EachModesForm) {
  struct Case {
    Mode mode;
    Real mem;
    Real x;
    std::int32_t hexa;
    const char* second;
    Real memAfter;
    Real xAfter;
    std::int32_t hexaAfter;
    int indicator;
  };
  const Case cases[] = {
      // Dez: x.
      {Mode::Dez, 2, 7, 0, "+", 9, 7, 0, kLightRed},
      {Mode::Dez, 2, 7, 0, "-", -5, 7, 0, kLightBlue},
      {Mode::Dez, 2, 7, 0, "X", 7, 2, 0, kLightRed},
      {Mode::Dez, 2, 7, 0, "r", 2, 2, 0, kLightRed},
      {Mode::Dez, 2, 7, 0, "c", 0, 7, 0, kLightGrey},
      {Mode::Dez, 2, 7, 0, "q", 2, 7, 0, kLightRed},
      // Bin and Hex: hexa enters exactly and leaves truncated and saturated.
      {Mode::Hex, 1e12_r, 0, 0, "R", 1e12_r, 0, 2147483647, kLightRed},
      {Mode::Hex, -1e12_r, 0, 0, "R", -1e12_r, 0, -2147483647 - 1, kLightBlue},
      {Mode::Bin, -3.7_r, 0, 0, "R", -3.7_r, 0, -3, kLightBlue},
      {Mode::Hex, 2.5e9_r, 0, 5, "X", 5, 0, 2147483647, kLightRed},
      {Mode::Bin, 2.5_r, 0, -4, "x", -4, 0, 2, kLightBlue},
      {Mode::Bin, 1.5_r, 0, 7, "+", 8.5_r, 0, 7, kLightRed},
      {Mode::Hex, 0, 0, 7, "-", -7, 0, 7, kLightBlue},
      {Mode::Hex, 3, 0, -2147483647 - 1, "+", -2147483645.0_r, 0, -2147483647 - 1, kLightBlue},
      {Mode::Hex, 0, 0, -2147483647 - 1, "-", 2147483648.0_r, 0, -2147483647 - 1, kLightRed},
      {Mode::Bin, 9, 0, 4, "C", 0, 0, 4, kLightGrey},
      {Mode::Hex, 9, 3, 4, "5", 9, 3, 4, kLightRed},
      {Mode::Hex, 1.5_r, 7, 4, "R", 1.5_r, 7, 1, kLightRed},  // x is not the register here
      // Time: recall and exchange move the value unchanged.
      {Mode::Time, 1.3_r, 0.45_r, 0, "R", 1.3_r, 1.3_r, 0, kLightRed},
      {Mode::Time, 1.3_r, 0.45_r, 0, "X", 0.45_r, 1.3_r, 0, kLightRed},
      {Mode::Time, 1.3_r, 0.45_r, 0, "C", 0, 0.45_r, 0, kLightGrey},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    CalcState& s = h.state();
    setMode(s, c.mode);
    s.mem = c.mem;
    s.x = c.x;
    s.hexa = c.hexa;
    h.press(std::string("M ") + c.second);
    const std::string label = std::to_string(static_cast<int>(c.mode)) + " " + c.second;
    EXPECT_EQ(s.mem, c.memAfter) << label;
    EXPECT_EQ(s.x, c.xAfter) << label;
    EXPECT_EQ(s.hexa, c.hexaAfter) << label;
    EXPECT_EQ(s.key, static_cast<unsigned char>(c.second[0])) << label;
    EXPECT_EQ(indicatorColour(h), c.indicator) << label;
  }
}

// In Time the memory adds and subtracts in hours and minutes, memory minus x.
TEST(MemoryKeys, TimeAddsAndSubtractsInHoursAndMinutes) {
  struct Case {
    Real mem;
    Real x;
    const char* second;
    Real memAfter;
  };
  const Case cases[] = {
      {1.3_r, 0.45_r, "+", 2.15_r},
      {0.3_r, 0.3_r, "+", 1},
      {2, 0.01_r, "-", 1.59_r},
      {0.3_r, 1, "-", -0.3_r},
      {0, 1.3_r, "-", -1.3_r},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    CalcState& s = h.state();
    s.timeMode = true;
    s.mem = c.mem;
    s.x = c.x;
    h.press(std::string("M ") + c.second);
    EXPECT_NEAR(static_cast<double>(s.mem), static_cast<double>(c.memAfter), 1e-15)
        << static_cast<double>(c.mem) << c.second << static_cast<double>(c.x);
    EXPECT_EQ(s.x, c.x);
  }
}

TEST(MemoryKeys, TimeThroughTheKeys) {
  CalcHarness h;
  h.press("<F7> 1 : 3 0 M + 0 : 4 5 M + M R");
  EXPECT_EQ(h.display(), "2:15");
  EXPECT_NEAR(static_cast<double>(h.state().mem), 2.15, 1e-15);
  EXPECT_EQ(indicatorColour(h), kLightRed);
}

TEST(MemoryKeys, IntegerModesThroughTheKeys) {
  struct Case {
    const char* keys;
    const char* display;
    Real mem;
  };
  const Case cases[] = {
      {"<F6> F F M +", "FF", 255},
      {"<F6> F F M + 1 M - M R", "FE", 254},
      {"<F4> 1 0 1 M +", "101", 5},
      {"<F4> 1 0 1 M + <Esc> M X", "101", 0},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.display) << c.keys;
    EXPECT_EQ(h.state().mem, c.mem) << c.keys;
  }
}

TEST(MemoryKeys, ValueCarriedAcrossModes) {
  CalcHarness h;
  h.press("1 . 5 M + <F6> M R");
  EXPECT_EQ(h.display(), "1");
  EXPECT_EQ(h.state().hexa, 1);
  EXPECT_EQ(h.state().mem, 1.5_r);
  h.press("<F5> M R");
  EXPECT_EQ(h.display(), "1.5");
  h.press("<F7> M R");
  EXPECT_EQ(h.display(), "1:50");

  CalcHarness big;
  big.press("3 0 0 0 0 0 0 0 0 0 M + <F4> M R");
  EXPECT_EQ(big.state().hexa, 2147483647);
  EXPECT_EQ(big.display(), std::string(31, '1'));
  EXPECT_EQ(big.state().mem, 3e9_r);
}

// A sum beyond the extended range used to put an infinity into the memory. It is now
// refused with "OV Error" and the memory keeps its value.
TEST(MemoryKeys, RegressionSumBeyondTheRangeIsRefused) {
  struct Case {
    const char* mode;  // the mode key, or "" for Dez
    Real mem;
    Real x;
    const char* keys;
  };
  const Case cases[] = {
      {"", std::numeric_limits<Real>::max(), std::numeric_limits<Real>::max(), "M +"},
      {"", std::numeric_limits<Real>::lowest(), std::numeric_limits<Real>::max(), "M -"},
      {"", std::numeric_limits<Real>::max(), 1e4932_r, "m +"},
      {"<F7>", std::numeric_limits<Real>::max(), std::numeric_limits<Real>::max(), "M +"},
      {"<F7>", std::numeric_limits<Real>::lowest(), 1e4932_r, "M -"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.mode) + " " + c.keys;
    // The keys end while the message waits, so the screen stays as the user sees it then.
    CalcHarness waiting;
    waiting.press(c.mode);
    waiting.state().mem = c.mem;
    waiting.state().x = c.x;
    waiting.press(c.keys);
    EXPECT_EQ(waiting.field().substr(0, 8), "OV Error") << label;
    EXPECT_EQ(waiting.colourAt(9, waiting.displayRow()), kLightRed) << label;
    // The second key has been read: the indicator no longer shows white.
    EXPECT_EQ(indicatorColour(waiting), c.mem > 0 ? kLightRed : kLightBlue) << label;

    CalcHarness h;
    h.press(c.mode);
    h.state().mem = c.mem;
    h.state().x = c.x;
    h.press(std::string(c.keys) + " <Space>");
    EXPECT_EQ(h.state().mem, c.mem) << label;
    EXPECT_EQ(h.state().x, c.x) << label;
    EXPECT_FALSE(h.ended()) << label;
    EXPECT_EQ(indicatorColour(h), c.mem > 0 ? kLightRed : kLightBlue) << label;
  }

  CalcHarness typed;
  typed.state().mem = std::numeric_limits<Real>::max();
  typed.press("4 9 3 1 G M + <Space>");
  EXPECT_EQ(typed.state().mem, std::numeric_limits<Real>::max());
  EXPECT_EQ(typed.display().size(), 25u);  // x, about 1e4931, shown again in exponent form

  // Ctrl+C dismissing the message ends the program, as after any message.
  CalcHarness ctrlC;
  ctrlC.state().mem = std::numeric_limits<Real>::max();
  ctrlC.state().x = std::numeric_limits<Real>::max();
  ctrlC.press("M + <C-c> 7");
  EXPECT_TRUE(ctrlC.ended());
  EXPECT_EQ(ctrlC.keys.pending(), 1u);
}
