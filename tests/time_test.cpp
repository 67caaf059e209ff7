// The Time mode: hours.minutes arithmetic in base 60, its h:mm display and its keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/Display.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"
#include "math/time/TimeMath.h"

using namespace zorbix;
using namespace zorbix::entry;
using namespace zorbix::time;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

struct KeyCase {
  const char* keys;  // pressed after <F7>
  const char* shown;
};

// A calculator in the Time mode.
struct TimeCalc : CalcHarness {
  TimeCalc() { press("<F7>"); }
};

// The h:mm text of a whole number of minutes, signed.
std::string minutesText(std::int64_t minutes) {
  const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
  std::string text = minutes < 0 ? "-" : "";
  text += std::to_string(magnitude / 60) + ":";
  const std::int64_t rest = magnitude % 60;
  if (rest < 10) text += '0';
  return text + std::to_string(rest);
}

// The keys that type a whole-minute time: typed(1, 5) is "1:05".
std::string typed(std::int64_t hours, std::int64_t minutes) {
  std::string text = std::to_string(hours) + ":";
  if (minutes < 10) text += '0';
  return text + std::to_string(minutes);
}

TEST(TimeDisplay, TimeTexts) {
  struct Case {
    Real value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0:00"},
      {1.3_r, "1:30"},
      {1.05_r, "1:05"},
      {2, "2:00"},
      {10.5_r, "10:50"},
      {1.75_r, "1:75"},
      {-0.3_r, "-0:30"},
      {-1.3_r, "-1:30"},
      {-0.05_r, "-0:05"},
      {0.5_r, "0:50"},
      {1.333_r, "1:333"},
      {0.001_r, "0:001"},
      {100, "100:00"},
      {-100, "-100:00"},
      {1.0_r / 3, "0:333333333333333333"},
      {1e35_r, "100000000000000000000000000000000000:00"},  // the longest, 39 characters
      {1e36_r, " 1:00000000000000000E+0036"},
      {1e40_r, " 1:00000000000000000E+0040"},
      {-1e40_r, "-1:00000000000000000E+0040"},
  };
  for (const Case& c : cases) {
    TimeCalc h;
    showTime(h.calc, c.value);
    EXPECT_EQ(h.state().puffer, c.text) << static_cast<double>(c.value);
    const std::string field = h.field();
    const std::string text = c.text;
    EXPECT_EQ(field.substr(field.size() - text.size()), text) << static_cast<double>(c.value);
    EXPECT_EQ(field.find_first_not_of(' '), field.size() - text.size() + (text[0] == ' '))
        << static_cast<double>(c.value);
    EXPECT_EQ(h.screen.whereX(), 72) << static_cast<double>(c.value);
  }
}

TEST(TimeDisplay, AShorterTextLeavesNoRemainsOfALongerOne) {
  TimeCalc h;
  showTime(h.calc, 1e35_r);
  showTime(h.calc, 0.3_r);
  EXPECT_EQ(h.field(), std::string(59, ' ') + "0:30");
}

TEST(TimeKeys, EntryWithAColon) {
  const KeyCase cases[] = {
      {"1:30", "1:30"},
      {"1.30", "1:30"},
      {"1,30", "1:30"},
      {"1;30", "1:30"},
      {":5", "0:5"},
      {"1:3:0", "1:30"},            // one colon only
      {"1:3 <BS> <BS> :45", "1:45"},  // deleting the colon allows another
      {"1:30 * / s 2", "1:302"},    // keys the mode does not use are ignored
  };
  for (const KeyCase& c : cases) {
    TimeCalc h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_EQ(h.state().puffer, c.shown) << c.keys;
  }
}

TEST(TimeKeys, OperatorChain) {
  const KeyCase cases[] = {
      {"1:30 + 0:45 =", "2:15"},
      {"1:30 + 0:45 <Enter>", "2:15"},
      {"1:30 + 0:45 +", "2:15"},
      {"0:30 + 0:30 =", "1:00"},
      {"12:34 + 0:26 =", "13:00"},
      {"2:00 - 0:01 =", "1:59"},
      {"0:30 - 1:00 =", "-0:30"},
      {"0 - 1:30 =", "-1:30"},
      {"0:30 - 1:30 =", "-1:00"},
      {"0:45 - 0:45 =", "0:00"},  // not a negative zero
      {"23:00 + 2:00 =", "25:00"},
      {"0:99 + 0:99 =", "3:18"},
      {"1:75 =", "1:75"},  // nothing pending, nothing carried
      {"1:75 + 0 =", "2:15"},
      {"1:5 =", "1:50"},  // the digits after the colon are decimals
      {"1:305 + 0:30 =", "2:005"},
      {"0:305 - 0:30 =", "0:005"},
      {"1:00 + +", "2:00"},  // nothing typed: the shown value is added to itself
      {"1:00 + + +", "4:00"},
      {"1:00 + =", "2:00"},
      {"2:15 = =", "2:15"},
      {"1:30 + 0:45 = =", "2:15"},
      {"1:30 + 0:45 - 0:20 =", "1:55"},
      {"0:30 - 1:00 - 0:45 =", "-1:15"},
      {"0:30 - 1:00 + 1:00 =", "0:30"},
      {"1:00 + 1:00 = 0:30 + 0:10 =", "0:40"},  // "=" starts a new chain
      {"1: + 0:30 =", "1:30"},
      {"1000000:59 + 0:01 =", "1000001:00"},
      {"5:00 + <Esc> 0:30 =", "0:30"},  // Esc zeroes the left operand, keeps the operator
      {"1:30 # + 0:45 =", "-0:45"},
      {"1:30 + 0:45 = # + 0:15 =", "-2:00"},  // "#" on a result gives its decimal text
      {"1 # <BS> + 2:00 =", "2:00"},         // "-" does not read: 0
  };
  for (const KeyCase& c : cases) {
    TimeCalc h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_TRUE(h.state().puffer.empty()) << c.keys;
    EXPECT_TRUE(h.state().sepAllowed) << c.keys;
    EXPECT_EQ(h.state().x, h.state().y) << c.keys;
  }
}

TEST(TimeKeys, TheOperatorKeyBecomesPendingAndTheEntryIsTakenAsHoursMinutes) {
  TimeCalc h;
  h.press("1:30 -");
  EXPECT_EQ(h.state().pendingOp, '-');
  EXPECT_EQ(h.state().x, 1.3_r);
  EXPECT_EQ(h.state().valCode, 0);
  h.press("1 # <BS> <Enter>");
  EXPECT_EQ(h.state().pendingOp, 13);
  EXPECT_EQ(h.state().valCode, 2);  // "-" stops at its end
  EXPECT_EQ(h.display(), "1:30");   // 1:30 minus 0
}

// Sums and differences whose total comes to whole hours, where the carry computed
// straight from the binary total leaves 60 minutes.
TEST(TimeKeys, RegressionWholeHourTotalsShowedSixtyMinutes) {
  const KeyCase cases[] = {
      {"0:01 + 0:59 =", "1:00"},
      {"0:07 + 0:53 =", "1:00"},
      {"1:03 - 0:03 =", "1:00"},
      {"0:03 - 1:03 =", "-1:00"},
      {"1:01 + 0:59 + 0:01 - 0:01 =", "2:00"},
  };
  for (const KeyCase& c : cases) {
    TimeCalc h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
  EXPECT_EQ(hmAdd(0.01_r, 0.59_r).value, 1);
  EXPECT_EQ(hmAdd(0.07_r, 0.53_r).value, 1);
  EXPECT_EQ(hmSub(1.03_r, 0.03_r).value, 1);
  EXPECT_EQ(hmSub(0.03_r, 1.03_r).value, -1);
}

// Every sum and difference of two whole-minute times from 0:00 to 2:59, typed and shown.
TEST(TimeKeys, EveryWholeMinuteSumAndDifferenceBelowThreeHours) {
  TimeCalc h;
  std::vector<std::string> wrong;
  for (std::int64_t a = 0; a < 180; ++a) {
    for (std::int64_t b = 0; b < 180; ++b) {
      for (const char op : {'+', '-'}) {
        const std::string keys = typed(a / 60, a % 60) + " " + op + " " + typed(b / 60, b % 60) + " =";
        h.press(keys);
        const std::string expected = minutesText(op == '+' ? a + b : a - b);
        if (h.display() != expected) wrong.push_back(keys + " shows " + h.display() + ", not " + expected);
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
}

// Large hour counts, where a fixed fraction of a minute is finer than the inputs' own
// precision: whole minutes still come out exact and from 00 to 59.
TEST(TimeKeys, WholeMinutesWithLargeHourCounts) {
  const std::int64_t hourCounts[] = {1000000, 100000007, 10000000003, 123456789012, 10000000000001};
  std::vector<std::string> wrong;
  for (const std::int64_t hours : hourCounts) {
    TimeCalc h;
    for (std::int64_t ma = 0; ma < 60; ++ma) {
      for (std::int64_t mb = 0; mb < 60; ++mb) {
        struct Sum {
          std::string keys;
          std::int64_t expected;
        };
        const std::int64_t big = hours * 60 + ma;
        const Sum sums[] = {
            {typed(hours, ma) + " + " + typed(0, mb) + " =", big + mb},
            {typed(hours, ma) + " - " + typed(0, mb) + " =", big - mb},
            {typed(0, mb) + " - " + typed(hours, ma) + " =", mb - big},
            {typed(hours, ma) + " # - " + typed(0, mb) + " =", -big - mb},
        };
        for (const Sum& s : sums) {
          h.press(s.keys);
          const std::string expected = minutesText(s.expected);
          if (h.display() != expected) wrong.push_back(s.keys + " shows " + h.display() + ", not " + expected);
        }
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
}

// Where the 18 digits of the display leave the minutes one or two digits, their rounding
// must not show 60: 12345678901234567:30 + 0:29 = showed 12345678901234567:60.
TEST(TimeKeys, RegressionNoSixtyMinutesWhereTheDigitsRunOut) {
  const KeyCase cases[] = {
      {"12345678901234567:30 + 0:29 =", "12345678901234568:00"},
      {"12345678901234567:30 # - 0:29 =", "-12345678901234568:00"},
      {"1234567890123456:30 + 0:29.6 =", "1234567890123457:00"},
      // A typed, uncarried h:60 is still shown as typed, as 1:75 is.
      {"12345678901234567:6 =", "12345678901234567:60"},
      {"1:6 =", "1:60"},
  };
  for (const KeyCase& c : cases) {
    TimeCalc h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
  const std::int64_t hourCounts[] = {123456789012345, 999999999999999, 1234567890123456,
                             9999999999999999, 12345678901234567, 99999999999999998};
  std::vector<std::string> wrong;
  for (const std::int64_t hours : hourCounts) {
    TimeCalc h;
    for (std::int64_t ma = 0; ma < 60; ++ma) {
      for (std::int64_t mb = 0; mb < 60; ++mb) {
        for (const char* op : {" + ", " - ", " # - "}) {
          const std::string keys = typed(hours, ma) + op + typed(0, mb) + " =";
          h.press(keys);
          const std::string shown = h.display();
          const std::size_t colon = shown.find(':');
          if (colon == std::string::npos || std::stoi(shown.substr(colon + 1, 2)) >= 60) {
            wrong.push_back(keys + " shows " + shown);
          }
        }
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first: " << wrong.front();
}

TEST(TimeMath, FractionalMinutesKeepTheirDecimals) {
  struct Case {
    Real a, b;
    bool subtract;
    const char* shown;
  };
  const Case cases[] = {
      {1.305_r, 0.30_r, false, "2:005"},
      {0.5955_r, 0.0045_r, false, "1:00"},   // 59.55 + 0.45 minutes
      {0.5955_r, 0.0055_r, false, "1:001"},
      {0.00000000001_r, 0, false, "0:00000000001"},  // 10^-9 minute, the grid, kept
      {2, 0.00000000001_r, true, "1:59999999999"},
      {0.000000000004_r, 0, false, "0:00"},  // below half the grid
      {-0.3005_r, 0.0005_r, true, "-0:301"},
  };
  for (const Case& c : cases) {
    TimeCalc h;
    const Checked<Real> result = c.subtract ? hmSub(c.a, c.b) : hmAdd(c.a, c.b);
    ASSERT_FALSE(result.refused());
    showTime(h.calc, result.value);
    EXPECT_EQ(h.display(), c.shown) << static_cast<double>(c.a) << (c.subtract ? " - " : " + ")
                                    << static_cast<double>(c.b);
  }
}

TEST(TimeKeys, MemoryCommand) {
  struct Case {
    const char* keys;  // pressed after <F7>
    const char* shown;
    const char* memShown;  // then shown by "M R"
  };
  const Case cases[] = {
      {"1:30 M + 0:45 M +", "0:45", "2:15"},
      {"1:30 M + 0:45 M -", "0:45", "0:45"},
      {"0:45 M -", "0:45", "-0:45"},
      {"0:01 M + 0:59 M +", "0:59", "1:00"},
      {"1:03 M + 0:03 M -", "0:03", "1:00"},
      {"1:75 M +", "1:75", "2:15"},  // the memory's sum carries
      {"1:30 M + M C", "1:30", "0:00"},
      {"1:30 M + M c", "1:30", "0:00"},
      {"1:30 M + 2:00 M X", "1:30", "2:00"},
      {"1:30 m + 2:00 m x", "1:30", "2:00"},
      {"1:30 M + 0:45 M r", "1:30", "1:30"},
      {"1:30 M + 5 M 7", "5:00", "1:30"},  // the 7 is consumed, not typed
      {"1:30 M + <Esc> M R", "1:30", "1:30"},
  };
  for (const Case& c : cases) {
    TimeCalc h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_TRUE(h.state().puffer.empty()) << c.keys;
    EXPECT_TRUE(h.state().sepAllowed) << c.keys;
    h.press("M R");
    EXPECT_EQ(h.display(), c.memShown) << c.keys;
  }
}

TEST(TimeKeys, ARecalledValueIsTheRightOperand) {
  const KeyCase cases[] = {
      {"0:45 M + 1:30 + M R =", "2:15"},
      {"0:45 M + <Esc> 1:30 + M R =", "2:15"},
      {"2:00 M + 0:30 - M X =", "-1:30"},
      {"0:45 M + 1:30 + M R + ", "2:15"},
  };
  for (const KeyCase& c : cases) {
    TimeCalc h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
  TimeCalc h;
  h.press("0:45 M + 1:30 + M R");
  EXPECT_EQ(h.state().pendingOp, '+');
  EXPECT_EQ(h.state().y, 1.3_r);
  EXPECT_EQ(h.display(), "0:45");
}

TEST(TimeKeys, MemoryIsSharedWithTheDezMode) {
  CalcHarness h;
  h.press("1 . 5 M + <F7> M R");
  EXPECT_EQ(h.display(), "1:50");
  h.press("M + <F5> M R");  // the Time sum carries: 1:50 + 1:50 = 3:40
  EXPECT_EQ(h.display(), "3.4");
}

// Values near the top of the extended range: the minute count overflows, the operation
// is refused with "OV Error", and neither register takes an infinity. The keys end with
// the refused one; the script runs out while the message waits, so the first calculator
// shows the message, and a second one plays the dismissing key too.
TEST(TimeKeys, OverflowIsRefusedAndKeepsTheRegister) {
  const std::string bigX = "1 0 ^ 4 9 3 1 = <F7>";  // 10^4931, from the Dez mode
  CalcHarness shown;
  shown.press(bigX);
  const std::string bigText = shown.display();
  ASSERT_EQ(bigText.size(), 25u);  // the exponent form (its leading blank is cut off)
  const Real big = shown.state().x;

  struct Case {
    const char* before;  // Dez keys before bigX
    const char* keys;    // after bigX
    Real xAfter;
    Real memAfter;
    const char* shownAfter;  // nullptr: the text of 10^4931
  };
  const Case cases[] = {
      {"", "+ =", big, 0, nullptr},    // the sum
      {"", "- =", big, 0, nullptr},    // the difference: infinity minus infinity
      {"", "+ 1 =", 1, 0, "1:00"},     // x is the typed right operand, kept
      {"", "- 0:30 =", 0.3_r, 0, "0:30"},
      {"", "M +", big, 0, nullptr},
      {"2 M + ", "M +", big, 2, nullptr},
      {"2 M + ", "M -", big, 2, nullptr},
  };
  for (const Case& c : cases) {
    const std::string keys = c.before + bigX + " " + c.keys;
    CalcHarness waiting;
    waiting.press(keys);
    EXPECT_EQ(waiting.field().substr(0, 8), "OV Error") << c.keys;
    EXPECT_EQ(waiting.colourAt(9, waiting.displayRow()), 12) << c.keys;

    CalcHarness h;
    h.press(keys + " <Enter>");
    EXPECT_EQ(h.state().x, c.xAfter) << c.keys;
    EXPECT_EQ(h.state().mem, c.memAfter) << c.keys;
    EXPECT_TRUE(isFinite(h.state().y)) << c.keys;
    EXPECT_EQ(h.display(), c.shownAfter ? c.shownAfter : bigText) << c.keys;
    EXPECT_EQ(h.colourAt(71, h.displayRow()), 10) << c.keys;
  }
}

TEST(TimeKeys, TheKeyThatDismissesAnOverflowBecomesThePendingOperator) {
  const KeyCase cases[] = {
      {"+ 1 = + 0:30 =", "1:30"},  // x keeps the 1, "+" is pending with y = 1
      {"+ 1 = - 0:30 =", "0:30"},
      {"+ 1 = <Enter> 0:30 =", "0:30"},  // nothing pending
      {"+ 1 = 7 =", "1:00"},             // the digit only dismissed the message
  };
  for (const KeyCase& c : cases) {
    CalcHarness h;
    h.press(std::string("1 0 ^ 4 9 3 1 = <F7> ") + c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
}

TEST(TimeMath, ATotalBeyondTheRangeIsRefused) {
  EXPECT_EQ(hmAdd(1e4931_r, 1).refusal, Refusal::overflow);
  EXPECT_EQ(hmSub(1e4931_r, 1e4931_r).refusal, Refusal::overflow);
  EXPECT_EQ(hmAdd(1.1e4930_r, 1.1e4930_r).refusal, Refusal::overflow);  // the total overflows
  // Just below: the minute count and the result fit.
  const Checked<Real> result = hmAdd(1e4929_r, 0);
  ASSERT_FALSE(result.refused());
  EXPECT_TRUE(isFinite(result.value));
  EXPECT_NEAR(static_cast<double>(result.value / 1e4929_r), 1.0, 1e-15);
}

}  // namespace
