// The Dez mode's one-key functions, played as keys on the in-memory calculator: the
// shown result of each key, every guard at its bounds with its message, and the keys'
// effect on the rest of the state.
#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cmath>
#include <string>

#include "math/decimal/Power.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::decimal;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

constexpr int kLightRed = 12;
constexpr int kLightGreen = 10;

struct DisplayCase {
  const char* keys;
  const char* display;
};

struct MessageCase {
  const char* keys;     // ends with the key that is refused
  const char* message;
  const char* display;  // shown after the message has been dismissed: x unchanged
};

std::string displayAfter(const std::string& keys) {
  CalcHarness h;
  h.press(keys);
  return h.display();
}

// Plays keys that end with a refused function key: the script runs out while the message
// waits for its key, so the screen stays as the user sees it then. Gives the cells of the
// message, and checks that they are light red.
std::string messageShownBy(const std::string& keys) {
  CalcHarness h;
  h.press(keys);
  const std::string field = h.field();
  EXPECT_EQ(h.colourAt(9, h.displayRow()), kLightRed) << keys;
  return field.substr(0, field.find_last_not_of(' ') + 1);
}

template <std::size_t N>
void expectMessages(const MessageCase (&cases)[N]) {
  for (const MessageCase& c : cases) {
    const std::string message = c.message;
    EXPECT_EQ(messageShownBy(c.keys).substr(0, message.size()), message) << c.keys;
    CalcHarness h;
    h.press(std::string(c.keys) + " <Space>");
    EXPECT_EQ(h.display(), c.display) << c.keys;
    EXPECT_EQ(h.colourAt(71, h.displayRow()), kLightGreen) << c.keys;
  }
}

template <std::size_t N>
void expectDisplays(const DisplayCase (&cases)[N]) {
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(displayAfter(c.keys), c.display) << c.keys;
  }
}

}  // namespace

TEST(DecimalFunctionKeys, ArithmeticFunctions) {
  const DisplayCase cases[] = {
      {"4 k", "0.25"},       {"4 K", "0.25"},     {"8 # k", "-0.125"},
      {"0 r", "0"},          {"9 r", "3"},        {"9 Q", "3"},
      {"2 r", "1.41421356237309505"},
      {"3 # q", "9"},        {"3 R", "9"},        {"2 # h", "-8"},
      {"1 . 5 h", "3.375"},  {"8 # H", "-2"},     {"2 7 H", "3"},
      {"2 7 # H", "-3"},     {"0 H", "0"},
      {"2 # . 7 i", "-2"},   {"2 . 7 I", "2"},    {"5 i", "5"},
      {"p", "3.14159265358979324"},
      {"5 <Del>", "0"},      {"2 . 5 q <Del>", "0"},
  };
  expectDisplays(cases);
}

TEST(DecimalFunctionKeys, ReciprocalAndRootGuards) {
  const MessageCase cases[] = {
      {"0 k", "DIV/0 Error", "0"},
      {"0 K", "DIV/0 Error", "0"},
      {"4 # r", "<0 Error", "-4"},
      {"4 # Q", "<0 Error", "-4"},
      {"0 . 0 0 1 # r", "<0 Error", "-0.001"},
  };
  expectMessages(cases);
}

TEST(DecimalFunctionKeys, Logarithms) {
  const DisplayCase cases[] = {
      {"1 0 0 0 g", "3"}, {"1 g", "0"}, {"1 l", "0"}, {"1 E", "0"},
      {"0 e", "1"},       {"0 L", "1"}, {"1 e l", "1"},
      {"3 G", "1000"},    {"3 # G", "0.001"}, {"0 G", "1"},
  };
  expectDisplays(cases);
  const MessageCase messages[] = {
      {"0 g", "Error", "0"},   {"5 # g", "Error", "-5"},
      {"0 l", "Error", "0"},   {"0 E", "Error", "0"},
      {"2 # l", "Error", "-2"}, {"2 # E", "Error", "-2"},
  };
  expectMessages(messages);
}

TEST(DecimalFunctionKeys, TenToTheXAtItsBounds) {
  // Above 4932 the key's own guard refuses; 4932 and 4931.5 give their values (before, the
  // power refused every exponent above 4931).
  const MessageCase messages[] = {
      {"4 9 3 3 G", "OV Error", "4933"},
      {"4 9 3 2 . 0 0 1 G", "OV Error", "4932.001"},
  };
  expectMessages(messages);
  const DisplayCase fits[] = {
      {"4 9 3 2 G", "1.00000000000000000E+4932"},
      {"4 9 3 1 . 5 G", "3.16227766016837933E+4931"},
  };
  expectDisplays(fits);

  CalcHarness h;
  h.press("4 9 3 1 G");
  EXPECT_GT(h.state().x, 0.999e4931_r);
  EXPECT_LT(h.state().x, 1.001e4931_r);
  EXPECT_EQ(h.display().size(), 25u);  // the exponent form without its blank, no message
}

TEST(DecimalFunctionKeys, ExponentialAtItsBound) {
  // 11356.523 is the nearest extended value to the limit and passes; 11356.524 does not.
  for (const char* key : {"e", "L"}) {
    CalcHarness h;
    h.press(std::string("1 1 3 5 6 . 5 2 3 ") + key);
    EXPECT_TRUE(isFinite(h.state().x)) << key;
    EXPECT_GT(h.state().x, 1.18e4932_r) << key;
    EXPECT_EQ(h.display().substr(0, 4), "1.18") << key;
    EXPECT_EQ(h.display().substr(19), "E+4932") << key;

    CalcHarness half;
    half.press(std::string("1 1 3 5 6 . 5 ") + key);
    EXPECT_EQ(half.display().substr(0, 5), "1.162") << key;
  }
  const MessageCase messages[] = {
      {"1 1 3 5 6 . 5 2 4 e", "OV Error", "11356.524"},
      {"1 1 3 5 6 . 5 2 4 L", "OV Error", "11356.524"},
      {"1 2 0 0 0 e", "OV Error", "12000"},
  };
  expectMessages(messages);
}

TEST(DecimalFunctionKeys, BitwiseNot) {
  const DisplayCase cases[] = {
      {"5 n", "-6"},          {"5 N", "-6"},  {"1 # n", "0"},  {"2 . 9 n", "-3"},
      {"0 n", "-1"},          {"2 # . 9 n", "1"},
      {"2 1 4 7 4 8 3 6 4 7 n", "-2147483648"},
      {"2 1 4 7 4 8 3 6 4 8 # n", "2147483647"},
  };
  expectDisplays(cases);
}

TEST(DecimalFunctionKeys, Shifts) {
  const DisplayCase cases[] = {
      {"5 <", "10"},
      {"3 . 9 <", "6"},
      {"1 0 7 3 7 4 1 8 2 4 <", "-2147483648"},
      {"1 # <", "-2"},
      {"2 1 4 7 4 8 3 6 4 8 # <", "0"},
      {"0 <", "0"},
      {"2 1 4 7 4 8 3 6 4 7 <", "-2"},
      {"5 >", "2"},
      {"1 >", "0"},
      {"0 >", "0"},
      {"2 # >", "2147483647"},
      {"2 1 4 7 4 8 3 6 4 8 # >", "1073741824"},
      {"2 1 4 7 4 8 3 6 4 7 >", "1073741823"},
  };
  expectDisplays(cases);
}

TEST(DecimalFunctionKeys, IntegerGuardsAtThe32BitBounds) {
  // Both bounds belong to the range; the test is made before truncation.
  const MessageCase messages[] = {
      {"2 1 4 7 4 8 3 6 4 8 n", "OV Error", "2147483648"},
      {"2 1 4 7 4 8 3 6 4 9 # n", "OV Error", "-2147483649"},
      {"2 1 4 7 4 8 3 6 4 7 . 5 N", "OV Error", "2147483647.5"},
      {"2 1 4 7 4 8 3 6 4 8 . 5 # N", "OV Error", "-2147483648.5"},
      {"2 1 4 7 4 8 3 6 4 8 <", "OV Error", "2147483648"},
      {"2 1 4 7 4 8 3 6 4 9 # <", "OV Error", "-2147483649"},
      {"2 1 4 7 4 8 3 6 4 8 >", "OV Error", "2147483648"},
      {"2 1 4 7 4 8 3 6 4 9 # >", "OV Error", "-2147483649"},
  };
  expectMessages(messages);
}

TEST(DecimalFunctionKeys, Factorial) {
  const DisplayCase cases[] = {
      {"5 . 9 !", "120"}, {"0 !", "1"}, {"1 !", "1"}, {"3 # !", "1"},
      {"1 0 !", "3628800"}, {"0 . 5 # !", "1"},
  };
  expectDisplays(cases);

  CalcHarness h;
  h.press("1 7 5 4 . 9 !");
  EXPECT_EQ(h.state().x, factorial(1754));
  EXPECT_EQ(h.display().substr(0, 5), "1.979");
  EXPECT_EQ(h.display().substr(19), "E+4930");

  const MessageCase messages[] = {
      {"1 7 5 5 !", "OV Error", "1755"},
      {"1 7 5 5 . 5 !", "OV Error", "1755.5"},
  };
  expectMessages(messages);
}

// A count below -32768 narrowed to its low 16 bits used to turn positive: -32769 became
// 32767 and -70000 became 61072, whose factorial leaves the extended range. Every negative
// value gives 1.
TEST(DecimalFunctionKeys, RegressionFactorialOfLargeNegativeCounts) {
  const DisplayCase cases[] = {
      {"3 2 7 6 8 # !", "1"},
      {"3 2 7 6 9 # !", "1"},
      {"7 0 0 0 0 # !", "1"},
      {"6 5 5 3 7 # !", "1"},
      {"2 1 4 7 4 8 3 6 4 9 # !", "1"},
      {"1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 # !", "1"},
  };
  expectDisplays(cases);
}

TEST(DecimalFunctionKeys, Percent) {
  const DisplayCase cases[] = {
      {"2 0 0 + 1 0 %", "20"},
      {"2 0 0 + 1 0 % =", "220"},
      {"1 0 %", "0.1"},                  // y is 0 at start
      {"5 + <Esc> 1 0 %", "0.1"},        // and after Esc
      {"5 0 * 4 %", "2"},
  };
  expectDisplays(cases);
}

TEST(DecimalFunctionKeys, KeepTheChainAndEmptyTheEntry) {
  const DisplayCase cases[] = {
      {"3 + 4 q", "16"},
      {"3 + 4 q =", "19"},
      {"2 + 9 r =", "5"},
      {"1 0 - 2 ! =", "8"},
      {"2 . 5 i .", "0."},  // the separator is allowed again after a function
      {"2 . 5 i 7", "7"},   // a new entry starts
  };
  expectDisplays(cases);

  CalcHarness h;
  h.press("7 * 3 s");
  EXPECT_EQ(h.state().y, 7);
  EXPECT_EQ(h.state().pendingOp, '*');
  EXPECT_EQ(h.state().lastFunc, 's');
  EXPECT_TRUE(h.state().puffer.empty());
  EXPECT_TRUE(h.state().sepAllowed);

  CalcHarness memory;
  memory.press("5 M +");
  EXPECT_EQ(memory.state().lastFunc, 'M');
  EXPECT_EQ(memory.state().key, '+');
}

TEST(DecimalFunctionKeys, DelInTimeModeClearsAndShowsDecimal) {
  CalcHarness h;
  h.press("<F7> 1 : 3 0 <Del>");
  EXPECT_EQ(h.state().x, 0);
  EXPECT_EQ(h.display(), "0");
  EXPECT_TRUE(h.state().puffer.empty());
}

// Results beyond the extended range used to reach x as an infinity. The key now shows
// "OV Error" and x keeps its value.
TEST(DecimalFunctionKeys, RegressionResultsBeyondTheRangeAreRefused) {
  struct Case {
    const char* setup;  // leaves a value in x
    const char* key;
  };
  const Case cases[] = {
      {"3 0 0 0 G", "q"},
      {"3 0 0 0 G", "R"},
      {"3 0 0 0 G * 1 # =", "q"},
      {"2 0 0 0 G", "h"},
      {"2 0 0 0 G * 1 # =", "h"},
      {"4 9 4 0 # G", "k"},
      {"4 9 4 0 # G", "K"},
      {"4 9 4 0 # G * 1 # =", "k"},
      {"4 0 0 0 G + 1 0 0 0 G", "%"},
  };
  for (const Case& c : cases) {
    CalcHarness before;
    before.press(c.setup);
    const Real x = before.state().x;
    ASSERT_TRUE(isFinite(x)) << c.setup;

    const std::string keys = std::string(c.setup) + " " + c.key;
    EXPECT_EQ(messageShownBy(keys).substr(0, 8), "OV Error") << keys;
    CalcHarness h;
    h.press(keys + " <Space>");
    EXPECT_EQ(h.state().x, x) << keys;
    EXPECT_EQ(h.display(), before.display()) << keys;
  }
}

TEST(DecimalFunctionKeys, PercentGivesAResultInsideTheRangeWhenOnlyTheProductLeavesIt) {
  CalcHarness h;
  h.press("4 9 3 1 G + 5 0 %");
  EXPECT_GT(h.state().x, 4.99e4930_r);
  EXPECT_LT(h.state().x, 5.01e4930_r);
  EXPECT_EQ(h.display().substr(19), "E+4930");
}

// Ten to a power far below -4932 is below the range: it becomes 0 (or the nearest tiny
// value) without a message, as the number parse treats an underflow.
TEST(DecimalFunctionKeys, TenToAVeryNegativePowerUnderflowsSilently) {
  CalcHarness zero;
  zero.press("5 0 0 0 # G");
  EXPECT_EQ(zero.state().x, 0);
  EXPECT_EQ(zero.display(), "0");

  CalcHarness tiny;
  tiny.press("4 9 4 0 # G");
  EXPECT_GT(tiny.state().x, 0);
  EXPECT_LT(tiny.state().x, std::numeric_limits<Real>::min());
  EXPECT_EQ(tiny.display(), "0");

  CalcHarness justBelow;
  justBelow.press("4 9 3 3 # G");
  EXPECT_GT(justBelow.state().x, 0.999e-4933_r);
  EXPECT_LT(justBelow.state().x, 1.001e-4933_r);
}
