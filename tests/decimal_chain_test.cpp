// The Dez mode's operator chain, the power and the factorial.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "decimal/math/Power.h"
#include "entry/display/Display.h"
#include "entry/text/EntryText.h"
#include "support/CalcHarness.h"

using namespace zorbix;
using namespace zorbix::decimal;
using namespace zorbix::entry;

using testing_support::CalcHarness;

namespace {

struct ChainCase {
  const char* keys;
  const char* shown;
};


TEST(OperatorChain, EvaluatesLeftToRightWithoutPrecedence) {
  const ChainCase cases[] = {
      {"2 + 3 *", "5"},
      {"2 + 3 * 4 =", "20"},
      {"7 =", "7"},
      {"7 = =", "7"},
      {"5 + +", "10"},
      {"5 * *", "25"},
      {"5 - -", "0"},
      {"1 0 - 2 5 =", "-15"},
      {"1 / 3 =", "0.333333333333333333"},
      {"2 <Enter> + 2 <Enter>", "4"},
      {"2 + 9 r =", "5"},
      {"3 + 4 q =", "19"},
      {"5 + <Esc> 3 =", "3"},
      {"5 + 3 <Del> 4 =", "9"},
      {"2 ^ 1 0 =", "1024"},
      {"2 ^ 0 . 5 =", "1.41421356237309505"},
      {"7 . 9 \\ 2 =", "3"},
      {"7 . 9 # \\ 2 =", "-3"},
      {"7 # ; 2 =", "-1"},
      {"7 ; 2 # =", "1"},
      {"5 \\ 1 . 5 =", "5"},
      {"2 1 4 7 4 8 3 6 4 7 \\ 1 =", "2147483647"},
      {"2 1 4 7 4 8 3 6 4 8 # \\ 1 # =", "-2147483648"},  // wraps, as in the integer modes
      {"2 1 4 7 4 8 3 6 4 8 # ; 1 # =", "0"},
      {"1 2 & 1 0 =", "8"},
      {"1 2 O 3 =", "15"},
      {"1 2 o 3 =", "15"},
      {"1 2 x 1 0 =", "6"},
      {"1 2 X 1 0 =", "6"},
      {"1 # & 2 5 5 =", "255"},
      {"1 2 . 7 & 1 0 . 2 =", "8"},
      {"2 1 4 7 4 8 3 6 4 7 O 2 1 4 7 4 8 3 6 4 8 # =", "-1"},
  };
  for (const ChainCase& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_TRUE(h.state().puffer.empty()) << c.keys;
    EXPECT_TRUE(h.state().sepAllowed) << c.keys;
    EXPECT_EQ(h.state().x, h.state().y) << c.keys;
  }
}

TEST(OperatorChain, AFunctionKeyBetweenOperandAndOperatorLeavesTheChainAlone) {
  CalcHarness h;
  h.press("2 + 9 r");
  EXPECT_EQ(h.display(), "3");
  EXPECT_EQ(h.state().y, 2);
  EXPECT_EQ(h.state().pendingOp, '+');
  h.press("=");
  EXPECT_EQ(h.display(), "5");
}

TEST(OperatorChain, AfterEveryOperatorTheKeyIsPendingAndYHoldsTheResult) {
  CalcHarness h;
  h.press("1 . 5 *");
  EXPECT_EQ(h.state().pendingOp, '*');
  EXPECT_EQ(h.state().y, 1.5L);
  EXPECT_TRUE(h.state().sepAllowed);
  h.press("2 <Enter>");
  EXPECT_EQ(h.state().pendingOp, 13);
  EXPECT_EQ(h.state().x, 3);
  h.press("4 +");  // Enter left nothing to do: the new chain starts from 4
  EXPECT_EQ(h.display(), "4");
}

// A refused operation: the message, then (after the dismissing key) x as it was, y = x,
// and the dismissing key as the pending operator.
struct RefusedCase {
  const char* keys;      // up to the operator that fails
  const char* message;
  Real xAfter;
};

TEST(OperatorChain, RefusedOperationsShowTheirMessageAndKeepTheRightOperand) {
  const RefusedCase cases[] = {
      {"7 / 0 =", "DIV/0 Error", 0},
      {"5 \\ 0 . 5 =", "DIV/0 Error", 0.5L},
      {"5 ; 0 . 9 # =", "DIV/0 Error", -0.9L},
      {"2 ^ 5 0 0 0 =", "OV Error", 5000},
      {"2 1 4 7 4 8 3 6 4 7 . 5 \\ 1 =", "OV Error", 1},
      {"3 0 0 0 0 0 0 0 0 0 O 1 =", "OV Error", 1},
      {"1 & 3 0 0 0 0 0 0 0 0 0 =", "OV Error", 3000000000.0L},
      {"1 x 2 1 4 7 4 8 3 6 4 8 . 5 # =", "OV Error", -2147483648.5L},
      // Results beyond the extended range are refused like the guarded cases.
      {"1 0 0 ^ 3 0 0 0 =", "OV Error", 3000},
      {"0 ^ 5 # =", "DIV/0 Error", -5},
      {"0 ^ 0 . 5 # =", "DIV/0 Error", -0.5L},
  };
  for (const RefusedCase& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    const std::string message = c.message;
    EXPECT_EQ(h.field().substr(0, message.size()), message) << c.keys;
    EXPECT_EQ(h.colourAt(9, 4), 12) << c.keys;
    EXPECT_EQ(h.screen.whereX(), 9 + static_cast<int>(message.size()) - 1) << c.keys;
    h.press("+");
    EXPECT_EQ(h.state().x, c.xAfter) << c.keys;
    EXPECT_EQ(h.state().y, c.xAfter) << c.keys;
    EXPECT_EQ(h.state().pendingOp, '+') << c.keys;
    EXPECT_EQ(h.display(), decimalDisplayText(c.xAfter)) << c.keys;
    EXPECT_EQ(h.colourAt(71, 4), 10) << c.keys;
  }
}

TEST(OperatorChain, TheKeyThatDismissesAnErrorBecomesThePendingOperator) {
  const ChainCase cases[] = {
      {"8 / 0 = + 5 =", "5"},       // 0 + 5
      {"8 / 0 = <Enter> 5 =", "5"}, // nothing pending
      {"8 / 0 = * 5 =", "0"},
      {"8 / 0 = 7 5 =", "5"},       // the digit dismissed the message and was not typed
  };
  for (const ChainCase& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
  }
}

TEST(OperatorChain, ArithmeticBeyondTheRangeIsRefused) {
  struct Case {
    Real y;
    char op;
    Real x;
  };
  const Case cases[] = {
      {1e4000L, '*', 1e4000L},
      {1.1e4932L, '+', 1.1e4932L},
      {-1.1e4932L, '-', 1.1e4932L},
      {1e4000L, '/', 1e-4000L},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.state().y = c.y;
    h.state().x = c.x;
    h.state().pendingOp = static_cast<unsigned char>(c.op);
    h.press("=");
    EXPECT_EQ(h.field().substr(0, 8), "OV Error") << c.op;
    h.press("<Enter>");
    EXPECT_EQ(h.state().x, c.x) << c.op;
    EXPECT_TRUE(isFinite(h.state().y)) << c.op;
  }
}

TEST(OperatorChain, ResultsBelowTheRangeUnderflowQuietly) {
  CalcHarness h;
  h.press("1 0 ^ 5 0 0 0 # =");
  EXPECT_EQ(h.display(), "0");
  EXPECT_EQ(h.state().x, 0);
  CalcHarness tiny;
  tiny.press("1 0 ^ 4 9 4 0 # =");
  EXPECT_GT(tiny.state().x, 0);  // the nearest tiny value, not an error
  EXPECT_LT(tiny.state().x, 1e-4930L);
  EXPECT_EQ(tiny.display(), "0");
}

TEST(Power, WorkedResults) {
  struct Case {
    Real base, exponent;
    const char* shown;
  };
  const Real third = 1.0L / 3;
  const Case cases[] = {
      {2, 10, "1024"},       {2, -1, "0.5"},      {5, 0, "1"},         {-5, 0, "1"},
      {0, 5, "0"},           {0, 0, "0"},         {-2, 3, "-8"},       {-2, 2, "4"},
      {-2, -3, "-0.125"},    {-8, third, "2"},    {27, third, "3"},    {-27, third, "3"},
      {-2, -2, "0.25"},      {-4, -0.5L, "0.5"},
  };
  for (const Case& c : cases) {
    const Checked<Real> result = power(c.base, c.exponent);
    EXPECT_FALSE(result.refused()) << c.base << " ^ " << c.exponent;
    EXPECT_EQ(decimalDisplayText(result.value), c.shown) << c.base << " ^ " << c.exponent;
  }
}

TEST(Power, NegativeBaseTakesItsSignFromTheIntegerPartOfTheExponent) {
  // -8 ^ 1.5: integer part 1, odd, so negative; -2 ^ 2.5: integer part 2, even.
  EXPECT_NEAR(static_cast<double>(power(-8, 1.5L).value), -22.627416997969522, 1e-12);
  EXPECT_NEAR(static_cast<double>(power(-2, 2.5L).value), 5.656854249492381, 1e-12);
}

TEST(Power, ExponentLimit) {
  const Checked<Real> big = power(10, 4931);
  EXPECT_FALSE(big.refused());
  EXPECT_GT(big.value, 9.9e4930L);
  EXPECT_LT(big.value, 1.01e4931L);
  // Beyond the limit the exponent itself comes back, refused.
  const Checked<Real> beyond = power(10, 4931.0000001L);
  EXPECT_EQ(beyond.refusal, Refusal::overflow);
  EXPECT_EQ(beyond.value, 4931.0000001L);
  EXPECT_EQ(power(3, 4931.5L).refusal, Refusal::overflow);
  EXPECT_EQ(power(3, 4931.5L).value, 4931.5L);
  // A negative exponent is never refused for its size.
  EXPECT_EQ(power(10, -6000).value, 0);
  EXPECT_FALSE(power(10, -6000).refused());
  EXPECT_EQ(power(0, -1).refusal, Refusal::divisionByZero);
}

TEST(Factorial, Counts) {
  struct Case {
    std::int16_t n;
    Real value;
  };
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{2, 2}, Case{10, 3628800},
                        Case{20, 2432902008176640000.0L}}) {
    EXPECT_EQ(factorial(c.n), c.value) << c.n;
  }
  EXPECT_TRUE(isFinite(factorial(1754)));
  EXPECT_GT(factorial(1754), 1.9e4930L);
}

}  // namespace
