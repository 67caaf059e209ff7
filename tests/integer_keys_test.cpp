// The Bin and Hex modes' keys: entry, the operator chain, the functions, their guards and
// the memory command, each case a key sequence and the display it leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/CalcHarness.h"
#include "support/RealLiteral.h"

using namespace zorbix;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

struct KeyCase {
  std::string keys;
  std::string shown;
};

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// n copies of c followed by tail, e.g. ones(31) + "0".
std::string repeat(char c, int n, std::string_view tail) {
  std::string text = repeat(c, n);
  text.append(tail);
  return text;
}

// Plays each case on a fresh calculator, after `prefix` (the mode key).
void expectShown(const char* prefix, const KeyCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    CalcHarness h;
    const std::string keys = std::string(prefix) + " " + cases[i].keys;
    h.press(keys);
    EXPECT_EQ(h.display(), cases[i].shown) << keys;
    EXPECT_TRUE(h.state().puffer.empty()) << keys;
  }
}

template <std::size_t N>
void expectHex(const KeyCase (&cases)[N]) { expectShown("<F6>", cases, N); }
template <std::size_t N>
void expectBin(const KeyCase (&cases)[N]) { expectShown("<F4>", cases, N); }

TEST(IntegerEntry, DigitsOfEachMode) {
  struct EntryCase {
    const char* keys;
    const char* shown;
  };
  const EntryCase cases[] = {
      {"<F4> 1 2 0 3 4 5 6 7 8 9 1", "101"},  // 2 to 9 are not binary digits
      {"<F6> a b c d e f", "ABCDEF"},
      {"<F6> A b C d E f 0", "ABCDEF0"},
      {"<F6> 1 2 #", "12"},                    // no sign key in the integer modes
      {"<F4> 1 0 #", "10"},
      {"<F6> 1 2 3 4 5 6 7 8 9", "12345678"},  // the 9th hex digit is dropped
      {"<F6> 0 0 7", "7"},
  };
  for (const EntryCase& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_EQ(h.state().puffer, c.shown) << c.keys;
    EXPECT_EQ(h.state().x, 0) << c.keys;  // a stray sign toggle would have set x
  }
}

TEST(IntegerEntry, TheThirtyThirdBinaryDigitIsDropped) {
  CalcHarness h;
  h.press("<F4> " + repeat('1', 33));
  EXPECT_EQ(h.state().puffer, repeat('1', 32));
  h.press("=");
  EXPECT_EQ(h.state().hexa, -1);
}

TEST(IntegerChain, HexArithmeticWrapsAt32Bits) {
  const KeyCase cases[] = {
      {"5 + 3 =", "8"},
      {"7 - 9 =", "FFFFFFFE"},
      {"7FFFFFFF + 1 =", "80000000"},
      {"80000000 - 1 =", "7FFFFFFF"},
      {"0 - 80000000 =", "80000000"},
      {"FFFFFFFF + FFFFFFFF =", "FFFFFFFE"},
      {"10000 * 10000 =", "0"},
      {"FFFF * FFFF =", "FFFE0001"},
      {"80000000 * FFFFFFFF =", "80000000"},
      {"7FFFFFFF * 7FFFFFFF =", "1"},
      {"F0F0 & FF =", "F0"},
      {"FFFFFFFF & 80000001 =", "80000001"},
      {"F0F0 O F =", "F0FF"},
      {"F0F0 o F =", "F0FF"},
      {"FF x F0 =", "F"},
      {"FF X F0 =", "F"},
      {"80000000 O 1 =", "80000001"},
      {"FFFFFFFF x 1 =", "FFFFFFFE"},
  };
  expectHex(cases);
}

TEST(IntegerChain, DivisionTruncatesAndTheRemainderTakesTheDividendsSign) {
  const KeyCase cases[] = {
      {"7 / 2 =", "3"},
      {"7 \\ 2 =", "3"},
      {"FFFFFFF9 / 2 =", "FFFFFFFD"},       // -7 / 2 = -3
      {"7 / FFFFFFFE =", "FFFFFFFD"},       // 7 / -2 = -3
      {"FFFFFFF9 / FFFFFFFE =", "3"},       // -7 / -2 = 3
      {"7 ; 2 =", "1"},
      {"FFFFFFF9 ; 2 =", "FFFFFFFF"},       // -7 mod 2 = -1
      {"7 ; FFFFFFFE =", "1"},              // 7 mod -2 = 1
      {"FFFFFFF9 ; FFFFFFFE =", "FFFFFFFF"},// -7 mod -2 = -1
      {"6 ; 3 =", "0"},
      {"80000000 / FFFFFFFF =", "80000000"},
      {"80000000 \\ FFFFFFFF =", "80000000"},
      {"80000000 ; FFFFFFFF =", "0"},
      {"80000000 / 1 =", "80000000"},
      {"80000000 ; 7FFFFFFF =", "FFFFFFFF"},
      {"7FFFFFFF ; FFFFFFFF =", "0"},
      {"5 / 7 =", "0"},
  };
  expectHex(cases);
}

TEST(IntegerChain, EvaluatesLeftToRightAndEqualsLeavesNothingPending) {
  const KeyCase cases[] = {
      {"2 + 3 * 4 =", "14"},
      {"5 + +", "A"},          // the second "+" adds the result to itself
      {"5 + =", "A"},
      {"5 = =", "5"},
      {"5 <Enter> 3 =", "3"},
      {"5 = 3 +", "3"},
      {"5 + 3 <Del> 4 =", "9"}, // Del clears the entry and keeps the pending "+"
      {"5 + <Esc> 3 =", "3"},   // Esc clears both registers and keeps the "+"
      {"2 + 9 r", "3"},
      {"2 + 9 r =", "5"},       // a function key leaves the pending operator alone
      {"1 + 1 < =", "3"},
      {"3 + <", "6"},           // a function right after an operator works on the result
      {"5 <Del>", "0"},
  };
  expectHex(cases);
}

TEST(IntegerChain, BinArithmeticShowsBinaryText) {
  const KeyCase cases[] = {
      {"111 - 1001 =", repeat('1', 31, "0")},
      {"101 + 11 =", "1000"},
      {repeat('1', 31, " + 1 ="), repeat('1', 1, repeat('0', 31))},
      {"10 - 11 =", repeat('1', 32)},
      {"110 / 10 =", "11"},
      {"111 ; 10 =", "1"},
      {"1100 & 1010 =", "1000"},
      {"1100 O 1010 =", "1110"},
      {"1100 X 1010 =", "110"},
      {"11 * 11 =", "1001"},
      {"1 <", "10"},
      {"110 >", "11"},
      {"0 N", repeat('1', 32)},
      {"101 n", repeat('1', 29, "010")},
  };
  expectBin(cases);
}

TEST(IntegerChain, AfterEveryOperatorBothRegistersHoldTheResult) {
  CalcHarness h;
  h.press("<F6> 5 + 3 *");
  EXPECT_EQ(h.state().hexa, 8);
  EXPECT_EQ(h.state().hexb, 8);
  EXPECT_EQ(h.state().pendingOp, '*');
  EXPECT_TRUE(h.state().puffer.empty());
  h.press("2 <Enter>");
  EXPECT_EQ(h.state().hexa, 16);
  EXPECT_EQ(h.state().hexb, 16);
  EXPECT_EQ(h.state().pendingOp, 13);
  h.press("q");  // a function changes hexa only
  EXPECT_EQ(h.state().hexa, 256);
  EXPECT_EQ(h.state().hexb, 16);
  EXPECT_EQ(h.state().pendingOp, 13);
  EXPECT_EQ(h.state().lastFunc, 'q');
}

TEST(IntegerFunctions, ShiftsMoveAllThirtyTwoBits) {
  const KeyCase cases[] = {
      {"1 <", "2"},
      {"1 < < <", "8"},
      {"40000000 <", "80000000"},
      {"80000000 <", "0"},
      {"FFFFFFFF <", "FFFFFFFE"},
      {"7FFFFFFF <", "FFFFFFFE"},
      {"C0000001 <", "80000002"},
      {"0 <", "0"},
      {"6 >", "3"},
      {"7 >", "3"},
      {"1 >", "0"},
      {"0 >", "0"},
      {"FFFFFFFF >", "7FFFFFFF"},
      {"80000000 >", "40000000"},
      {"80000001 >", "40000000"},
      {"80000000 > >", "20000000"},
  };
  expectHex(cases);
}

TEST(IntegerFunctions, NotInvertsEveryBit) {
  const KeyCase cases[] = {
      {"0 N", "FFFFFFFF"},
      {"5 n", "FFFFFFFA"},
      {"FFFFFFFF N", "0"},
      {"80000000 N", "7FFFFFFF"},
      {"7FFFFFFF n", "80000000"},
      {"5 N N", "5"},
  };
  expectHex(cases);
}

TEST(IntegerFunctions, SquareRootRoundsToTheNearestInteger) {
  const KeyCase cases[] = {
      {"0 r", "0"},
      {"1 r", "1"},
      {"2 r", "1"},
      {"3 r", "2"},            // 1.73 rounds up, not down
      {"F r", "4"},
      {"10 r", "4"},
      {"C r", "3"},            // 3.46
      {"D r", "4"},            // 3.61
      {"7FFFFFFF r", "B505"},  // 46341, the largest root
      {"7FFEA810 r", "B504"},  // 46340 squared
      {"7FFF5D14 r", "B504"},  // just below 46340.5 squared
      {"7FFF5D15 r", "B505"},  // just above it
      {"10 Q", "4"},
  };
  expectHex(cases);
}

TEST(IntegerFunctions, SquareAndCubeUpToTheirLimits) {
  const KeyCase cases[] = {
      {"B504 q", "7FFEA810"},      // 46340
      {"FFFF4AFC q", "7FFEA810"},  // -46340
      {"B504 R", "7FFEA810"},
      {"FFFFFFFF q", "1"},
      {"0 q", "0"},
      {"50A h", "7FF3DFE8"},       // 1290 cubed, 2146689000
      {"FFFFFAF6 h", "800C2018"},  // -1290 cubed
      {"FFFFFFFF h", "FFFFFFFF"},
      {"3 h", "1B"},
  };
  expectHex(cases);
}

// The script ends while the message waits for its key, so the screen keeps the message.
void expectMessage(const std::string& keys, const std::string& message) {
  CalcHarness h;
  h.press(keys);
  EXPECT_EQ(h.field().substr(0, message.size()), message) << keys;
  EXPECT_EQ(h.colourAt(9, h.displayRow()), 12) << keys;
}

// A refused function: its message over the display, and after the dismissing key (which
// is consumed) the value as it was, with the pending operator untouched.
TEST(IntegerFunctions, RefusedFunctionsKeepTheValue) {
  struct RefusedCase {
    const char* keys;
    const char* message;
    std::int32_t hexa;
    const char* shown;
  };
  const RefusedCase cases[] = {
      {"FFFFFFFF r", "<0 Error", -1, "FFFFFFFF"},
      {"80000000 Q", "<0 Error", INT32_MIN, "80000000"},
      {"B505 q", "OV Error", 46341, "B505"},
      {"FFFF4AFB q", "OV Error", -46341, "FFFF4AFB"},
      {"80000000 R", "OV Error", INT32_MIN, "80000000"},
      {"50B h", "OV Error", 1291, "50B"},
      {"FFFFFAF5 h", "OV Error", -1291, "FFFFFAF5"},
      {"7FFFFFFF h", "OV Error", INT32_MAX, "7FFFFFFF"},
  };
  for (const RefusedCase& c : cases) {
    const std::string keys = std::string("<F6> 1 + ") + c.keys;
    expectMessage(keys, c.message);
    CalcHarness h;
    h.press(keys + " 5");  // the 5 dismisses the message and is not typed
    EXPECT_EQ(h.display(), c.shown) << keys;
    EXPECT_EQ(h.colourAt(71, h.displayRow()), 10) << keys;
    EXPECT_EQ(h.state().hexa, c.hexa) << keys;
    EXPECT_TRUE(h.state().puffer.empty()) << keys;
    EXPECT_EQ(h.state().pendingOp, '+') << keys;
    EXPECT_EQ(h.state().hexb, 1) << keys;
  }
}

TEST(IntegerFunctions, RefusedFunctionInBinShowsTheBinaryValueAgain) {
  const std::string keys = "<F4> " + repeat('1', 32) + " r";
  expectMessage(keys, "<0 Error");
  CalcHarness h;
  h.press(keys + " <Enter>");
  EXPECT_EQ(h.display(), repeat('1', 32));
}

// A refused operator: after the dismissing key, hexa = hexb = the right operand and the
// dismissing key is the pending operator.
TEST(IntegerChain, DivisionByZeroIsRefused) {
  const char* cases[] = {
      "<F6> 1 / 0 =",       "<F6> 1 \\ 0 =",        "<F6> 1 ; 0 =",
      "<F6> 7 + 3 / 0 =",   "<F6> 80000000 / 0 =", "<F4> 1 / 0 =",
  };
  for (const char* keys : cases) {
    expectMessage(keys, "DIV/0 Error");
    CalcHarness h;
    h.press(std::string(keys) + " +");
    EXPECT_EQ(h.display(), "0") << keys;
    EXPECT_EQ(h.state().hexa, 0) << keys;
    EXPECT_EQ(h.state().hexb, 0) << keys;
    EXPECT_EQ(h.state().pendingOp, '+') << keys;
    EXPECT_EQ(h.colourAt(71, h.displayRow()), 10) << keys;
  }
}

TEST(IntegerChain, TheKeyThatDismissesAnErrorBecomesThePendingOperator) {
  const KeyCase cases[] = {
      {"8 / 0 = + 5 =", "5"},
      {"8 / 0 = <Enter> 5 =", "5"},
      {"8 / 0 = * 5 =", "0"},
      {"8 / 0 = 7 5 =", "5"},  // the digit dismissed the message and was not typed
      {"8 / 0 = h 5 =", "5"},  // a function key is no operator: nothing pending
  };
  expectHex(cases);
}

TEST(IntegerKeys, CtrlCThatDismissesAMessageEndsTheProgram) {
  const char* cases[] = {
      "<F6> 1 / 0 = <C-c>",
      "<F6> FFFFFFFF r <C-c>",
      "<F4> 1 ; 0 = <C-c> 1",
  };
  for (const char* keys : cases) {
    CalcHarness h;
    h.press(keys);
    EXPECT_TRUE(h.ended()) << keys;
    EXPECT_EQ(h.exitStatus(), 0) << keys;
  }
}

TEST(IntegerMemory, RecallAndExchangeSaturate) {
  CalcHarness h;
  h.state().mem = 1e12_r;
  h.press("<F6> M R");
  EXPECT_EQ(h.display(), "7FFFFFFF");
  EXPECT_EQ(h.state().hexa, INT32_MAX);
  EXPECT_TRUE(h.state().puffer.empty());

  CalcHarness ex;
  ex.state().mem = 1e12_r;
  ex.press("<F6> 5 M X");
  EXPECT_EQ(ex.state().mem, 5);
  EXPECT_EQ(ex.state().hexa, INT32_MAX);
  EXPECT_EQ(ex.display(), "7FFFFFFF");

  CalcHarness neg;
  neg.state().mem = -3.7_r;
  neg.press("<F4> m r");
  EXPECT_EQ(neg.display(), repeat('1', 30, "01"));  // -3
}

TEST(IntegerMemory, TheTypedEntryEntersTheMemoryExactly) {
  CalcHarness h;
  h.press("<F6> FFFFFFFF M +");
  EXPECT_EQ(h.state().mem, -1);
  EXPECT_EQ(h.display(), "FFFFFFFF");
  EXPECT_TRUE(h.state().puffer.empty());
  h.press("80000000 M -");
  EXPECT_EQ(h.state().mem, 2147483647.0_r);
}

TEST(IntegerMemory, ARecallServesAsTheRightOperand) {
  CalcHarness h;
  h.state().mem = 10;
  h.press("<F6> 2 + M R =");
  EXPECT_EQ(h.display(), "C");
}

TEST(IntegerMemory, AnUnknownSecondKeyIsConsumed) {
  CalcHarness h;
  h.press("<F6> 3 M 5");
  EXPECT_EQ(h.display(), "3");
  EXPECT_TRUE(h.state().puffer.empty());
  EXPECT_EQ(h.state().lastFunc, 'M');
  h.press("+ 1 =");
  EXPECT_EQ(h.display(), "4");
}

TEST(IntegerMemory, CtrlCAsTheSecondKeyEndsTheProgram) {
  CalcHarness h;
  h.press("<F6> 3 M <C-c> 1");
  EXPECT_TRUE(h.ended());
}

}  // namespace
