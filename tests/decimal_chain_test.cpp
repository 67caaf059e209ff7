// The Dez mode's operator chain, the power and the factorial.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "math/decimal/Power.h"
#include "display/Display.h"
#include "text/EntryText.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::decimal;
using namespace zorbix::entry;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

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
  EXPECT_EQ(h.state().y, 1.5_r);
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
      {"5 \\ 0 . 5 =", "DIV/0 Error", 0.5_r},
      {"5 ; 0 . 9 # =", "DIV/0 Error", -0.9_r},
      {"2 ^ 1 6 3 8 4 =", "OV Error", 16384},
      {"2 1 4 7 4 8 3 6 4 7 . 5 \\ 1 =", "OV Error", 1},
      {"3 0 0 0 0 0 0 0 0 0 O 1 =", "OV Error", 1},
      {"1 & 3 0 0 0 0 0 0 0 0 0 =", "OV Error", 3000000000.0_r},
      {"1 x 2 1 4 7 4 8 3 6 4 8 . 5 # =", "OV Error", -2147483648.5_r},
      // Results beyond the extended range are refused like the guarded cases.
      {"1 0 0 ^ 3 0 0 0 =", "OV Error", 3000},
      {"0 ^ 5 # =", "DIV/0 Error", -5},
      {"0 ^ 0 . 5 # =", "DIV/0 Error", -0.5_r},
      // Before, 1 / (a positive power below the range) gave an infinity, or "DIV/0 Error"
      // where that power underflowed to 0, although the base is not 0.
      {"0 . 1 ^ 4 9 3 3 # =", "OV Error", -4933},
      {"0 . 0 1 ^ 2 4 7 0 # =", "OV Error", -2470},
      {"0 . 1 # ^ 4 9 4 1 # =", "OV Error", -4941},
      {"0 . 1 ^ 5 0 0 0 # =", "OV Error", -5000},
      // A negative base has no real power with an exponent that is not an integer.
      {"8 # ^ 1 . 5 =", "<0 Error", 1.5_r},
      {"2 # ^ 2 . 5 =", "<0 Error", 2.5_r},
      {"4 # ^ 0 . 5 # =", "<0 Error", -0.5_r},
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
      {"8 / 0 = s 5 =", "5"},       // a function key is no operator: nothing pending
      {"8 / 0 = <Up> 5 =", "5"},    // an extended key leaves 0 in `key`: nothing pending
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
      {1e4000_r, '*', 1e4000_r},
      {1.1e4932_r, '+', 1.1e4932_r},
      {-1.1e4932_r, '-', 1.1e4932_r},
      {1e4000_r, '/', 1e-4000_r},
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
  EXPECT_LT(tiny.state().x, 1e-4930_r);
  EXPECT_EQ(tiny.display(), "0");
}

TEST(Power, WorkedResults) {
  struct Case {
    Real base, exponent;
    const char* shown;
  };
  const Case cases[] = {
      {2, 10, "1024"},       {2, -1, "0.5"},      {5, 0, "1"},         {-5, 0, "1"},
      {0, 5, "0"},           {0, 0, "0"},         {-2, 3, "-8"},       {-2, 2, "4"},
      {-2, -3, "-0.125"},    {-2, -2, "0.25"},    {27, 1.0_r / 3, "3"},
      // Exact powers come out exact (before: 999999999999.999999, 823543.000000000001, ...).
      {10, 12, "1000000000000"},     {7, 7, "823543"},     {5, 17, "762939453125"},
      {10, 17, "100000000000000000"}, {3, 40, "12157665459056928800"},
      {1.001_r, 5000, "148.042836162640547"},  {1, 5000, "1"},
      {2, 5000, " 1.41246703213942604E+1505"}, {0.5_r, 5000, "0"},
      {2, 4931.5_r, " 3.38394750259638390E+1484"}, {1, 4931.0000001_r, "1"},
  };
  for (const Case& c : cases) {
    const Checked<Real> result = power(c.base, c.exponent);
    EXPECT_FALSE(result.refused()) << c.base << " ^ " << c.exponent;
    EXPECT_EQ(decimalDisplayText(result.value), c.shown) << c.base << " ^ " << c.exponent;
  }
  EXPECT_EQ(power(10, 12).value, 1e12_r);
  EXPECT_EQ(power(3, 40).value, 12157665459056928801.0_r);  // 64 bits, exact
  EXPECT_EQ(power(-3, 41).value, -36472996377170786403.0_r);
  EXPECT_GT(power(0.5_r, 5000).value, 0);  // the nearest tiny value, shown as 0
}

TEST(Power, NegativeBaseNeedsAnIntegerExponent) {
  // Before, -8 ^ 1.5 gave -22.627... and -2 ^ 2.5 5.656..., the sign from the integer
  // part of the exponent.
  for (const Real e : {1.5_r, 2.5_r, -0.5_r, 1.0_r / 3, 0.000001_r}) {
    const Checked<Real> result = power(-8, e);
    EXPECT_EQ(result.refusal, Refusal::negative) << e;
    EXPECT_EQ(result.value, e) << e;
  }
  EXPECT_EQ(power(-2, 3).value, -8);
  EXPECT_EQ(power(-2, -3).value, -0.125_r);
  EXPECT_EQ(power(-2, 1e20_r).refusal, Refusal::overflow);  // an even integer, beyond the range
}

// The result is judged, not the exponent: a refusal is a result beyond the extended range,
// and it gives the exponent back.
TEST(Power, ResultBeyondTheRange) {
  const Checked<Real> big = power(10, 4931);
  EXPECT_FALSE(big.refused());
  EXPECT_GT(big.value, 9.9e4930_r);
  EXPECT_LT(big.value, 1.01e4931_r);
  struct Case {
    Real base, exponent;
    Refusal refusal;
  };
  const Case cases[] = {
      {10, 4933, Refusal::overflow},          {2, 16384, Refusal::overflow},
      {100, 3000, Refusal::overflow},         {0.1_r, -4933, Refusal::overflow},
      {0.01_r, -2470, Refusal::overflow},      {-0.1_r, -4941, Refusal::overflow},
      {0.1_r, -5000, Refusal::overflow},       {-10, 4933, Refusal::overflow},
      {0, -1, Refusal::divisionByZero},       {0, -0.5_r, Refusal::divisionByZero},
  };
  for (const Case& c : cases) {
    const Checked<Real> result = power(c.base, c.exponent);
    EXPECT_EQ(result.refusal, c.refusal) << c.base << " ^ " << c.exponent;
    EXPECT_EQ(result.value, c.exponent) << c.base << " ^ " << c.exponent;
  }
  // Below the range: 0 or the nearest tiny value, no refusal.
  EXPECT_EQ(power(10, -6000).value, 0);
  EXPECT_FALSE(power(10, -6000).refused());
  EXPECT_FALSE(power(0.1_r, 4940).refused());
  EXPECT_GT(power(0.1_r, 4940).value, 0);
}

TEST(Factorial, Counts) {
  struct Case {
    std::int16_t n;
    Real value;
  };
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{2, 2}, Case{10, 3628800},
                        Case{20, 2432902008176640000.0_r}}) {
    EXPECT_EQ(factorial(c.n), c.value) << c.n;
  }
  EXPECT_TRUE(isFinite(factorial(1754)));
  EXPECT_GT(factorial(1754), 1.9e4930_r);
}

}  // namespace
