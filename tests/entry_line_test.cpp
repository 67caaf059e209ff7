// Typing on the display line: digits, separators, Backspace, the sign key and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/Display.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::entry;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

struct EntryCase {
  const char* keys;
  const char* shown;  // the display field without its leading blanks
  const char* puffer;
};

TEST(EntryLine, TypingAndEditing) {
  const EntryCase cases[] = {
      {"0 5", "5", "5"},
      {"0 0", "0", "0"},
      {"0 . 5", "0.5", "0.5"},
      {"7", "7", "7"},
      {".", "0.", "0."},
      {",", "0.", "0."},
      {"1 . 5 <BS>", "1.", "1."},
      {"1 . 5 <BS> <BS>", "1", "1"},
      {"1 . 5 <BS> <BS> .", "1.", "1."},
      {"1 . 2 .", "1.2", "1.2"},               // a second point is refused
      {"5 # <BS>", "-", "-"},
      {"5 # <BS> <BS>", "", ""},               // the field is left blank
      {"<BS>", "0", ""},                       // nothing typed: Backspace does nothing
      {"1 2 #", "-12", "-12"},
      {"1 2 # #", "12", "12"},
      {"0 #", "0", "0"},
      // "#" makes a shown result the entry: a second separator is refused as while typing.
      {"1 . 5 + 1 = # . 5", "-2.55", "-2.55"},
      {"1 . 5 + 1 = # <BS> <BS> . 5", "-2.5", "-2.5"},  // deleting the point frees it
      {"2 + 1 = # . 5", "-3.5", "-3.5"},
      {"<F7> 1 : 3 0 + 0 : 1 5 = # :", "-1.45", "-1.45"},
      {"<F7> 1 + 1 = # :", "-2:", "-2:"},
      {"0 . #", "-0.", "-0."},
      {"3 . 5 <Esc>", "0", "0"},
      {"3 . 5 <Esc> .", "0.", "0."},
      {"P", "0", ""},                          // only lower-case p is a key
      {"<F4> 1 0 2 1", "101", "101"},          // 2 is no binary digit
      {"<F4> #", "0", ""},
      {"<F6> a f 9", "AF9", "AF9"},
      {"<F7> 1 : 3 0", "1:30", "1:30"},
      {"<F7> 1 . 3 ;", "1:3", "1:3"},          // any separator key types the colon, once
      {"<F7> 1 , 3 <BS> <BS> :", "1:", "1:"},
  };
  for (const EntryCase& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_EQ(h.state().puffer, c.puffer) << c.keys;
    EXPECT_EQ(h.screen.whereX(), 72) << c.keys;
    EXPECT_EQ(h.screen.whereY(), 4) << c.keys;
  }
}

TEST(EntryLine, DigitLimitsPerMode) {
  struct Case {
    const char* modeKey;
    char digit;
    std::size_t limit;
  };
  for (const Case& c : {Case{"", '7', 63}, Case{"<F7>", '7', 63}, Case{"<F4>", '1', 32},
                        Case{"<F6>", 'F', 8}}) {
    CalcHarness h;
    h.press(c.modeKey);
    h.press(std::string(c.limit + 1, c.digit));
    EXPECT_EQ(h.state().puffer, std::string(c.limit, c.digit)) << c.modeKey;
  }
}

// An entry longer than the field keeps its end in view and shows the cut: the sign stays,
// "«" (code page 437's 174) stands for what is cut off. Before, the field showed the last
// 63 characters: 63 digits and "#" looked positive, 63 digits and "." lost a digit.
TEST(EntryLine, RegressionLongEntryKeepsItsSignAndShowsTheCut) {
  const std::string nines(63, '9');
  const std::string cut = "\xae";
  struct Case {
    std::string keys;
    std::string puffer;
    std::string field;  // all 63 cells
  };
  const Case cases[] = {
      {nines, nines, nines},                                                 // fits: no cut
      {nines + " #", "-" + nines, "-" + cut + nines.substr(2)},
      {nines + " .", nines + ".", cut + nines.substr(2) + "."},
      {nines + " . #", "-" + nines + ".", "-" + cut + nines.substr(3) + "."},
      {nines + " . # <BS>", "-" + nines, "-" + cut + nines.substr(2)},
      {nines + " . <BS>", nines, nines},                                     // back to 63
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.state().puffer, c.puffer) << c.keys;
    EXPECT_EQ(h.field(), c.field) << c.keys;
    EXPECT_EQ(h.rowText(4, 1, 8), "     │ │") << c.keys;  // nothing left of column 9
    EXPECT_EQ(h.rowText(4, 72, 75), " │ │") << c.keys;
    EXPECT_EQ(h.screen.whereX(), 72) << c.keys;
  }
  CalcHarness h;
  h.press(nines + " . #");
  EXPECT_LT(h.state().x, -9e62_r);  // the whole text is the value
}

TEST(EntryLine, SignTogglesTheValueToo) {
  CalcHarness h;
  h.press("1 2 #");
  EXPECT_EQ(h.state().x, -12);
  h.press("#");
  EXPECT_EQ(h.state().x, 12);
  CalcHarness zero;
  zero.press("0 . #");
  EXPECT_TRUE(zorbix::signbit(zero.state().x));
  EXPECT_EQ(zero.state().x, 0);
}

TEST(EntryLine, SignOnAShownResult) {
  CalcHarness h;
  h.press("5 / 2 = #");
  EXPECT_EQ(h.display(), "-2.5");
  EXPECT_EQ(h.state().x, -2.5_r);
  h.press("3");
  EXPECT_EQ(h.display(), "-2.53");
}

TEST(EntryLine, SignOnAnExponentFormResult) {
  CalcHarness h;
  h.state().x = 1e40_r;
  h.press("#");
  EXPECT_EQ(h.state().puffer, "-1.00000000000000000E+0040");
  EXPECT_EQ(h.field().substr(63 - 26), "-1.00000000000000000E+0040");
  EXPECT_EQ(h.state().x, -1e40_r);
  EXPECT_EQ(h.state().valCode, 0);
  // Again on the shown result: x negated back, shown as any positive exponent-form value.
  h.press("#");
  EXPECT_EQ(h.state().puffer, " 1.00000000000000000E+0040");
  EXPECT_EQ(h.state().x, 1e40_r);
}

// "#" on a shown result negates x itself; before, it read the rounded 18-digit text (or
// "0") back into x: 3 k # * 3 = showed -0.999999999999999999, 10 ^ 40 = k # k "DIV/0 Error".
TEST(EntryLine, RegressionSignOnAShownResultKeepsEveryBit) {
  struct Case {
    const char* keys;
    const char* display;
  };
  const Case cases[] = {
      {"3 k # * 3 =", "-1"},
      {"3 k # # * 3 =", "1"},
      {"1 0 ^ 4 0 = k # k", "1.00000000000000000E+0040"},  // "#" on "0" keeps x
      {"7 k # + 7 k =", "0"},
      {"2 r # q", "2"},
      {"2 . 5 # 3 =", "-2.53"},     // a typed entry: digits after the sign are appended
      {"5 / 2 = # 3 =", "-2.53"},   // and after the sign of a shown result
      {"3 k # <BS> =", "-0.33333333333333333"},  // an edit makes the text the entry
      {"0 #", "0"},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.display) << c.keys;
  }
  CalcHarness h;
  h.press("3 k #");
  EXPECT_EQ(h.state().x, -(1 / 3.0_r));
  EXPECT_EQ(h.display(), "-0.333333333333333333");
  h.press("<F7>");  // leaving the mode takes x, not the text
  EXPECT_EQ(h.state().x, -(1 / 3.0_r));
}

// "#" on a value shown as "0" changes nothing, x included; before, x was negated and shown
// as "-0": 40 # G # showed -0 and 40 # G # * 40 G = -1. Shown as "-0", the sign changes.
TEST(EntryLine, RegressionSignOnAValueShownAsZeroChangesNothing) {
  CalcHarness tiny;
  tiny.press("1 0 ^ 4 0 = k");
  const Real shownAsZero = tiny.state().x;
  ASSERT_GT(shownAsZero, 0);
  EXPECT_EQ(tiny.display(), "0");
  tiny.press("#");
  EXPECT_EQ(tiny.state().x, shownAsZero);
  EXPECT_EQ(tiny.display(), "0");
  tiny.press("# 5");  // the lone "0" is replaced, as after any display of 0
  EXPECT_EQ(tiny.display(), "5");
  struct Case {
    const char* keys;
    const char* display;
  };
  const Case cases[] = {
      {"4 0 # G #", "0"},
      {"4 0 # G # * 4 0 G =", "1"},
      {"4 0 # G # # * 4 0 G =", "1"},
      {"0 - 4 0 # G =", "-0"},
      {"0 - 4 0 # G = #", "0"},
      {"0 - 4 0 # G = # * 4 0 G =", "1"},  // before: 0, the shown "0" read back
      {"#", "0"},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.display) << c.keys;
  }
}

TEST(EntryLine, SignInTimeModeShowsTheDecimalValue) {
  CalcHarness h;
  h.press("<F7> 1 : 3 0 #");
  EXPECT_EQ(h.state().puffer, "-1:30");
  EXPECT_EQ(h.state().x, 0);  // the colon is not read by the number parse
}

TEST(EntryLine, EscClearsTheModesRegistersAndKeepsThePendingOperator) {
  CalcHarness h;
  h.press("5 + <Esc>");
  EXPECT_EQ(h.state().x, 0);
  EXPECT_EQ(h.state().y, 0);
  EXPECT_EQ(h.state().pendingOp, '+');
  EXPECT_TRUE(h.state().sepAllowed);
  h.press("3 =");
  EXPECT_EQ(h.display(), "3");
}

TEST(Display, DecimalTexts) {
  struct Case {
    Real value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-5, "-5"},
      {100, "100"},
      {0.5_r, "0.5"},
      {1.0_r / 3, "0.333333333333333333"},
      {2.0_r / 3, "0.666666666666666667"},
      {10.0_r / 3, "3.33333333333333333"},
      {1e20_r, "100000000000000000000"},
      {1e-18_r, "0.000000000000000001"},
      {1e-20_r, "0"},
      {-1e-20_r, "-0"},
      {-0.0_r, "-0"},
      {1e35_r, "100000000000000000000000000000000000"},
      {1e36_r, " 1.00000000000000000E+0036"},
      {-1e40_r, "-1.00000000000000000E+0040"},
      {1e40_r, " 1.00000000000000000E+0040"},
      {1e100_r, " 1.00000000000000000E+0100"},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    showDecimal(h.calc, c.value);
    const std::string text = c.text;
    EXPECT_EQ(h.state().puffer, text);
    EXPECT_EQ(h.field(), std::string(63 - text.size(), ' ') + text);
    EXPECT_EQ(h.screen.whereX(), 72);
  }
}

TEST(Display, TypedValuesShowWithEighteenDigits) {
  const EntryCase cases[] = {
      {"0 . 1 =", "0.1", ""},
      {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 =", "123456789012345679000", ""},
  };
  for (const EntryCase& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.display(), c.shown) << c.keys;
    EXPECT_EQ(h.state().puffer, c.puffer) << c.keys;
  }
}

TEST(Display, IntegerTextsAndAShorterTextAfterALongerOne) {
  CalcHarness h;
  showBinary(h.calc, -1);
  EXPECT_EQ(h.rowText(4, 40, 71), std::string(32, '1'));
  EXPECT_EQ(h.rowText(4, 39, 39), " ");
  showHex(h.calc, 255);
  EXPECT_EQ(h.field(), std::string(61, ' ') + "FF");
  showHex(h.calc, 0);
  EXPECT_EQ(h.field(), std::string(62, ' ') + "0");
  EXPECT_EQ(h.state().puffer, "0");
  EXPECT_EQ(h.screen.whereX(), 72);
}

}  // namespace
