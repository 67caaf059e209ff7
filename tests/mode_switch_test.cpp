// Switching the number mode with F4 to F7: what each target shows, how x and hexa agree
// afterwards, and that nothing stays pending.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

struct Transition {
  const char* setup;    // from start: into the mode being left, then its value
  const char* modeKey;  // the target's key
  const char* shown;    // what the target shows; nullptr: the display line is left alone
  Real x;
  std::int32_t hexa;
  const char* settled;  // what "=" shows next: the value, with nothing applied to it
};

// Each mode left with a typed entry (after a pending "*" or "+" that must not survive)
// and with an empty entry, to each of the four modes.
const Transition kTransitions[] = {
    // Dez, entry 3.25 after "7.5 *".
    {"7 . 5 * 3 . 2 5", "<F4>", "11", 3.25_r, 3, "11"},
    {"7 . 5 * 3 . 2 5", "<F5>", nullptr, 3.25_r, 3, "3.25"},
    {"7 . 5 * 3 . 2 5", "<F6>", "3", 3.25_r, 3, "3"},
    {"7 . 5 * 3 . 2 5", "<F7>", "3:25", 3.25_r, 3, "3:25"},
    // Dez, result 7.5 shown, nothing typed since.
    {"7 . 5 *", "<F4>", "111", 7.5_r, 7, "111"},
    {"7 . 5 *", "<F5>", nullptr, 7.5_r, 7, "7.5"},
    {"7 . 5 *", "<F6>", "7", 7.5_r, 7, "7"},
    {"7 . 5 *", "<F7>", "7:50", 7.5_r, 7, "7:50"},
    // Bin, entry 101 after "110 *".
    {"<F4> 110 * 101", "<F4>", nullptr, 5, 5, "101"},
    {"<F4> 110 * 101", "<F5>", "5", 5, 5, "5"},
    {"<F4> 110 * 101", "<F6>", "5", 5, 5, "5"},
    {"<F4> 110 * 101", "<F7>", "5:00", 5, 5, "5:00"},
    // Bin, result 110 shown.
    {"<F4> 110 *", "<F4>", nullptr, 6, 6, "110"},
    {"<F4> 110 *", "<F5>", "6", 6, 6, "6"},
    {"<F4> 110 *", "<F6>", "6", 6, 6, "6"},
    {"<F4> 110 *", "<F7>", "6:00", 6, 6, "6:00"},
    // Hex, entry 1A after "FF *".
    {"<F6> FF * 1A", "<F4>", "11010", 26, 26, "11010"},
    {"<F6> FF * 1A", "<F5>", "26", 26, 26, "26"},
    {"<F6> FF * 1A", "<F6>", nullptr, 26, 26, "1A"},
    {"<F6> FF * 1A", "<F7>", "26:00", 26, 26, "26:00"},
    // Hex, result FF shown after a function key.
    {"<F6> FF * N N", "<F4>", "11111111", 255, 255, "11111111"},
    {"<F6> FF * N N", "<F5>", "255", 255, 255, "255"},
    {"<F6> FF * N N", "<F6>", nullptr, 255, 255, "FF"},
    {"<F6> FF * N N", "<F7>", "255:00", 255, 255, "255:00"},
    // Time, entry 1:30 after "2:15 +": read as the plain number 1.3, not in base 60.
    {"<F7> 2:15 + 1:30", "<F4>", "1", 1.3_r, 1, "1"},
    {"<F7> 2:15 + 1:30", "<F5>", "1.3", 1.3_r, 1, "1.3"},
    {"<F7> 2:15 + 1:30", "<F6>", "1", 1.3_r, 1, "1"},
    {"<F7> 2:15 + 1:30", "<F7>", nullptr, 1.3_r, 1, "1:30"},
    // Time, 2:15 shown, nothing typed.
    {"2 . 1 5 <F7> +", "<F4>", "10", 2.15_r, 2, "10"},
    {"2 . 1 5 <F7> +", "<F5>", "2.15", 2.15_r, 2, "2.15"},
    {"2 . 1 5 <F7> +", "<F6>", "2", 2.15_r, 2, "2"},
    {"2 . 1 5 <F7> +", "<F7>", nullptr, 2.15_r, 2, "2:15"},
};

TEST(ModeSwitch, EveryModeToEveryMode) {
  for (const Transition& t : kTransitions) {
    const std::string label = std::string(t.setup) + " " + t.modeKey;
    CalcHarness h;
    h.press(t.setup);
    // A mark in the field that only a redraw removes.
    const int row = h.displayRow();
    const int col = h.screen.whereX();
    h.console.gotoXY(9, row);
    h.console.write("*");
    h.console.gotoXY(col, row);
    const std::string fieldBefore = h.field();
    const Real yBefore = h.state().y;
    h.state().mem = 42;

    h.press(t.modeKey);
    if (t.shown == nullptr) {
      EXPECT_EQ(h.field(), fieldBefore) << label;
    } else {
      EXPECT_EQ(h.display(), t.shown) << label;
    }
    const CalcState& s = h.state();
    EXPECT_EQ(s.x, t.x) << label;
    EXPECT_EQ(s.hexa, t.hexa) << label;
    EXPECT_EQ(s.hexb, 0) << label;
    EXPECT_EQ(s.pendingOp, 0) << label;
    EXPECT_EQ(s.lastFunc, 0) << label;
    EXPECT_TRUE(s.puffer.empty()) << label;
    EXPECT_TRUE(s.sepAllowed) << label;
    EXPECT_EQ(s.y, yBefore) << label;
    EXPECT_EQ(s.mem, 42) << label;
    EXPECT_EQ(h.displayRow(), row) << label;  // the markers are painted on the right row

    h.press("=");
    EXPECT_EQ(h.display(), t.settled) << label;
  }
}

TEST(ModeSwitch, ASeparatorMayBeTypedAgain) {
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"1 . <F5> .", "0."},
      {"1 . <F6> <F5> .", "0."},
      {"<F7> 1 : <F7> :", "0:"},
      {"<F7> 1 : <F5> <F7> ,", "0:"},
  };
  for (const auto& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
}

// Values outside 32 bits saturate when they reach hexa; x keeps the value itself.
TEST(ModeSwitch, OutOfRangeValuesSaturate) {
  const struct {
    const char* keys;
    const char* shown;
    std::int32_t hexa;
    Real x;
  } cases[] = {
      {"1000000000000 <F6>", "7FFFFFFF", INT32_MAX, 1e12_r},
      {"1000000000000 # <F6>", "80000000", INT32_MIN, -1e12_r},
      {"2147483647 . 9 <F6>", "7FFFFFFF", INT32_MAX, 2147483647.9_r},
      {"2147483648 <F6>", "7FFFFFFF", INT32_MAX, 2147483648.0_r},
      {"2147483648 # <F6>", "80000000", INT32_MIN, -2147483648.0_r},
      {"2147483648 . 7 # <F6>", "80000000", INT32_MIN, -2147483648.7_r},
      {"2147483649 # <F6>", "80000000", INT32_MIN, -2147483649.0_r},
      {"3 . 7 <F4>", "11", 3, 3.7_r},
      {"3 . 7 # <F4>", "111111111111111111111111111111" "01", -3, -3.7_r},
      {"3 . 7 # <F6>", "FFFFFFFD", -3, -3.7_r},
      {"0 . 9 # <F6>", "0", 0, -0.9_r},
      {"<F7> 99999999999:30 <F6>", "7FFFFFFF", INT32_MAX, 99999999999.3_r},
  };
  for (const auto& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_EQ(h.state().hexa, c.hexa) << c.keys;
    EXPECT_EQ(h.state().x, c.x) << c.keys;
  }
}

// Leaving an integer mode puts the integer itself into x, so a saturated value stays so.
TEST(ModeSwitch, IntegerValuesReachDezExactly) {
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"<F6> FFFFFFFF <F5>", "-1"},
      {"<F6> 80000000 <F5>", "-2147483648"},
      {"<F6> 7FFFFFFF <F5>", "2147483647"},
      {"<F4> 11111111111111111111111111111111 <F6>", "FFFFFFFF"},
      {"<F4> 11111111111111111111111111111111 <F5>", "-1"},
      {"<F6> 7FFFFFFF <F4>", "1111111111111111111111111111111"},
      {"1000000000000 <F6> <F5>", "2147483647"},
      {"3 . 7 <F4> <F5>", "3"},
      {"<F6> FFFFFFFF <F7>", "-1:00"},
  };
  for (const auto& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
}

TEST(ModeSwitch, TheSameModeKeyTakesInTheEntryAndDropsThePendingOperator) {
  CalcHarness h;
  h.press("5 + 1 2 <F5>");
  EXPECT_EQ(h.display(), "12");
  EXPECT_EQ(h.state().x, 12);
  EXPECT_EQ(h.state().pendingOp, 0);
  h.press("=");
  EXPECT_EQ(h.display(), "12");
  h.press("+ 1 =");  // a fresh chain
  EXPECT_EQ(h.display(), "13");
}

TEST(ModeSwitch, TheMemoryCrossesModesUnchanged) {
  CalcHarness h;
  h.press("1 . 5 M + <F6> M R");
  EXPECT_EQ(h.display(), "1");
  h.press("<F5> M R");
  EXPECT_EQ(h.display(), "1.5");
}

}  // namespace
