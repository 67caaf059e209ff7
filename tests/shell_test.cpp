// Start-up, the panel, the markers and the key loop on the in-memory screen.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "loop/KeyLoop.h"
#include "display/Panel.h"
#include "support/CalcHarness.h"
#include "support/RealForTests.h"
#include "support/RealLiteral.h"

using namespace zorbix;
using namespace zorbix::shell;

using testing_support::CalcHarness;

namespace {

using testing_support::operator""_r;

// Index 0 is panel row 1, so panel row n is kPanel[n - 1]. Each string is 75 columns wide, with
// five blanks before the frame. Row 7 carries all seven markers at once, which no running
// calculator shows, so it serves only as the template for markerRow().
const std::array<std::string, 23> kPanel = {
    "     ┌────────────────────────────────────────────────────────────────────┐",
    "     │                     ·-=*≡~\\\\\\ ZORBIX ///~≡*=-·                     │",
    "     │ ┌────────────────────────────────────────────────────────────────┐ │",
    "     │ │                                                              0 │ │",
    "     │ └────────────────────────────────────────────────────────────────┘ │",
    "     │ ╔════════╦════════╦════════╦═════════╦════════╦════════╦═════════╗ │",
    "     │ ║■Bin<F4>║■Dez<F5>║■Hex<F6>║■Time<F7>║■Rad<F8>║■Deg<F9>║■Grd<F10>║ │",
    "     │ ╠════════╬════════╬════════╬═════════╬════════╩════════╬═════╦═══╣ │",
    "     │ ║Save<F2>║        ║ <ENTF> ║ <Alt+X> ║   <Rücktaste>   ║<ESC>║ M ║ │",
    "     │ ╚════════╩════════╩════════╩═════════╩═════════════════╩═════╩═══╝ │",
    "     │ ┌──────────                              ╔═══════════════════════╗ │",
    "     │ │ 1/x<K>        sin<S>        OR<O>      ║ A │ B │ C │ D │ E │ F ║ │",
    "     │                 cos<C>       AND<&>      ║───┼───┼───╔═══════╦═══╣ │",
    "     │   SQR<R>        tan<T>       XOR<X>      ║ 7 │ 8 │ 9 ║ / │ % ║ MX║ │",
    "     │                              DIV<\\>      ║───┼───┼───║───┼───║───║ │",
    "     │   x^2<Q>                     MOD<;>      ║ 4 │ 5 │ 6 ║ * │ n!║ MR║ │",
    "     │                                          ║───┼───┼───║───┼───║───║ │",
    "     │   x^3<H>        log<G>       NOT<N>      ║ 1 │ 2 │ 3 ║ - │ pi║ MC║ │",
    "     │                  ln<L>       LSH(<)      ║───┼───┼───║───┼───║───║ │",
    "     │   x^y<^>        e^x<E>       INT<I>      ║ 0 │ , │+#-║ + │ = ║ M+║ │",
    "     │                                          ╚═══════════╩═══════╩═══╝ │",
    "     │       Der Quellantra-Calculator                           ────────┘│",
    "     └────────────────────────────────────────────────────────────────────┘",
};

// The marker row with markers on the given labels and blanks on the others.
std::string markerRow(const std::string& numberMode, const std::string& angle) {
  std::string row = kPanel[6];
  // Each label must stand in the template with its marker: find() would otherwise return npos and
  // replace() would throw.
  for (const char* label : {"Bin", "Dez", "Hex", "Time", "Rad", "Deg", "Grd"}) {
    const std::string marked = std::string("■") + label;
    // The two groups have no label in common, so one test against both arguments is enough.
    const bool keep = numberMode == label || angle == label;
    auto pos = row.find(marked);
    // The marker takes three bytes in UTF-8 and the blank one, so the string gets shorter while
    // its columns stay in place. Positions shift after each replacement, which is why every label
    // is searched afresh.
    row.replace(pos, marked.size(), (keep ? "■" : " ") + std::string(label));
  }
  return row;
}

TEST(StartUp, DrawsThePanelWithDezAndDegMarked) {
  CalcHarness h;
  EXPECT_EQ(h.displayRow(), 4);
  for (int row = 1; row <= 23; ++row) {
    const std::string expected = row == 7 ? markerRow("Dez", "Deg") : kPanel[row - 1];
    EXPECT_EQ(h.panelRow(row), expected) << "panel row " << row;
  }
  EXPECT_EQ(h.rowText(24), std::string(80, ' '));
  EXPECT_EQ(h.display(), "0");
  // One column past the "0", which stands in the field's last column, 71.
  EXPECT_EQ(h.screen.whereX(), 72);
  EXPECT_EQ(h.screen.whereY(), 4);
  EXPECT_TRUE(h.state().puffer.empty());
  EXPECT_TRUE(h.state().degMode);
  // Dez has no flag among these: it is the state in which binMode, hexMode and timeMode are all
  // false.
  EXPECT_FALSE(h.state().grdMode || h.state().binMode || h.state().hexMode || h.state().timeMode);
}

TEST(StartUp, PanelColours) {
  CalcHarness h;
  struct Case {
    int col, row, colour;
  };
  // The entries come mostly in pairs on both sides of a colour change, so a coloured run that
  // starts or ends one cell off is caught: columns 27 and 28 bracket the start of the title, 53
  // and 54 its end.
  const Case cases[] = {
      {6, 1, 7},    // frame
      {27, 2, 7},   // last blank before the title
      {28, 2, 9},   // title, light blue
      {53, 2, 9},   // its last character
      {54, 2, 7},
      {6, 22, 7},
      {7, 22, 11},  // maker line, light cyan
      {38, 22, 11},
      {39, 22, 7},
      {18, 7, 14},  // Dez marker, yellow
      {55, 7, 14},  // Deg marker
      {71, 9, 7},   // memory indicator, panel grey
      {71, 4, 10},  // the "0", light green
  };
  for (const Case& c : cases) {
    // colourAt() takes the column first, while rowText() takes the row first.
    EXPECT_EQ(h.colourAt(c.col, c.row), c.colour) << "column " << c.col << " row " << c.row;
  }
  // The drawing colour is left at the display's light green, ready for the next digits.
  EXPECT_EQ(h.screen.color(), 10);
}

TEST(StartUp, FromAnyCursorRowThePanelEndsOnRowsOneTo23) {
  for (int startRow : {1, 2, 10, 25}) {
    CalcHarness h(25, 1, startRow);
    EXPECT_EQ(h.displayRow(), 4) << "start row " << startRow;
    EXPECT_EQ(h.rowText(1, 1, 75), kPanel[0]);
    EXPECT_EQ(h.rowText(23, 1, 75), kPanel[22]);
    // From the panel's first row down, 25 rows are needed: 23 for the panel and two below it. On a
    // 25-row screen a start on row 10 therefore scrolls 9 times and brings the panel's top to row
    // 1.
    EXPECT_EQ(h.screen.scrollCount(), static_cast<std::uint64_t>(startRow - 1));
  }
}

TEST(StartUp, TallerScreenKeepsThePanelWhereTheCursorWas) {
  CalcHarness h(50, 1, 10);
  // Rows 10 to 34 fit on 50 rows, so nothing scrolls and the display row is 10 + 3.
  EXPECT_EQ(h.displayRow(), 13);
  EXPECT_EQ(h.rowText(10, 1, 75), kPanel[0]);
  EXPECT_EQ(h.screen.scrollCount(), 0u);
}

// Beyond 255 rows the display row must not wrap: digits stay in the field and the markers
// and the M indicator are painted on the panel.
TEST(StartUp, ScreenOfThreeHundredRowsStartedOnTheLastRow) {
  CalcHarness h(300, 1, 300);
  // The panel's top comes to 300 - 24 = 276 and the display row to 276 + 3. Kept in eight bits,
  // 279 would turn into 23.
  EXPECT_EQ(h.displayRow(), 279);
  EXPECT_EQ(h.rowText(276, 1, 75), kPanel[0]);
  EXPECT_EQ(h.rowText(298, 1, 75), kPanel[22]);
  h.press("1 2 M + <F6> <F10>");
  EXPECT_EQ(h.display(), "C");
  EXPECT_EQ(h.panelRow(7), markerRow("Hex", "Grd"));
  // The M indicator is on panel row 9, five rows below the display row. The number 12 in memory is
  // positive, hence the red.
  EXPECT_EQ(h.colourAt(71, 279 + 5), 12);  // M in light red for 12
  // Output sent to a wrapped row number would land in these rows above the panel.
  for (int row = 1; row < 276; ++row) EXPECT_EQ(h.rowText(row), std::string(80, ' ')) << row;
  h.press("<Alt-x>");
  EXPECT_EQ(h.screen.whereY(), 299);  // the line below the panel
}

TEST(StartUp, ParameterOnlyPrintsTheDirectModeMessage) {
  // Built by hand because CalcHarness starts the calculator in its constructor and offers no way
  // to pass a parameter.
  console::ScreenModel screen;
  testing_support::ScriptedKeys keys;
  console::Console con(screen);
  Calculator calc(con);
  EXPECT_EQ(run(calc, keys, "x"), 0);
  EXPECT_EQ(screen.text(1, 1, 30), "Direktmode noch ohne Funktion!");
  EXPECT_EQ(screen.whereY(), 2);
  EXPECT_EQ(screen.text(3), std::string(80, ' '));  // no panel
}

TEST(Markers, FollowEveryModeAndAngleKey) {
  struct Case {
    const char* keys;
    const char* mode;
    const char* angle;
  };
  const Case cases[] = {
      {"<F6>", "Hex", "Deg"},  {"<F8>", "Dez", "Rad"},  {"<F10>", "Dez", "Grd"},
      {"<F4>", "Bin", "Deg"},  {"<F7>", "Time", "Deg"}, {"<F6> <F5>", "Dez", "Deg"},
      {"<F8> <F9>", "Dez", "Deg"}, {"<F4> <F10> <F8>", "Bin", "Rad"},
  };
  // A new calculator for each case, so the group whose keys are not pressed must still show its
  // start value, Dez or Deg.
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.panelRow(7), markerRow(c.mode, c.angle)) << c.keys;
    // Painting a marker moves the cursor and changes the colour. Both must be back afterwards, or
    // the next digits would go to the marker row or in the wrong colour.
    EXPECT_EQ(h.screen.whereY(), h.displayRow()) << c.keys;
    EXPECT_EQ(h.screen.color(), 10) << c.keys;
  }
}

// Each angle key replaces the unit before it: the arc tangent of 1 in the unit last chosen.
TEST(AngleKeys, EachReplacesTheUnitBefore) {
  struct Step {
    const char* keys;
    const char* shown;
  };
  // The angle whose tangent is 1 is 45 degrees, 50 grads or pi/4 radians, so the result alone
  // tells which unit is in force.
  const Step steps[] = {
      {"<F10> 1 T", "50"}, {"<F9> 1 T", "45"}, {"<F10> 1 T", "50"},
      {"<F8> 1 T", "0.78539816339744831"}, {"<F9> 1 T", "45"}, {"<F8> 1 T", "0.78539816339744831"},
  };
  // One calculator takes all the steps, since each must start from the unit the step before it
  // left.
  CalcHarness h;
  for (const Step& step : steps) {
    h.press(step.keys);
    EXPECT_EQ(h.display(), step.shown) << step.keys;
  }
}

TEST(KeyLoop, WaysOut) {
  struct Case {
    const char* keys;
    bool ends;
    int status;
  };
  // Ctrl-Q ends the program only in Dez mode, whereas Ctrl-C also ends it in Hex and Time. Break
  // is the one way out with status 255.
  const Case cases[] = {
      {"<Alt-x>", true, 0},        {"<Alt-F4>", true, 0},     {"<C-c>", true, 0},
      {"<C-q>", true, 0},          {"<F6> <C-q>", false, 0},  {"<F4> <C-q>", false, 0},
      {"<F7> <C-q>", false, 0},    {"<F6> <C-c>", true, 0},   {"<F7> <C-c>", true, 0},
      {"<Break>", true, 255},      {"<F6> <Alt-x>", true, 0},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_EQ(h.ended(), c.ends) << c.keys;
    // The harness takes a status only when the loop ends, so the 0 in the other cases is not
    // compared.
    if (c.ends) {
      EXPECT_EQ(h.exitStatus(), c.status) << c.keys;
    }
  }
}

// "^C" goes on the line below the panel, never over the frame or a message, whatever the
// calculator was waiting for; the prompt then comes on the line after it.
TEST(KeyLoop, CtrlBreakWritesCaretCBelowThePanel) {
  struct Case {
    const char* keys;
    const char* display;  // the display line's field afterwards, leading blanks removed
  };
  // The three cases break off an ordinary entry, an error message awaiting its key, and the memory
  // command awaiting its second key. In the second, the message covers only the left of the field,
  // so the -9 still stands at its right end.
  const Case cases[] = {
      {"7 <Break>", "7"},
      {"9 # r <Break>", "<0 Error                                                     -9"},
      {"5 M <Break>", "5"},
  };
  for (const Case& c : cases) {
    CalcHarness h;
    h.press(c.keys);
    EXPECT_TRUE(h.ended()) << c.keys;
    EXPECT_EQ(h.exitStatus(), 255) << c.keys;
    EXPECT_EQ(h.display(), c.display) << c.keys;
    // Columns 72 to 75 are the blank after the field and the two frame lines, which "^C" written
    // at the cursor would have overwritten.
    EXPECT_EQ(h.rowText(4, 72, 75), " │ │") << c.keys;
    EXPECT_EQ(h.rowText(24, 1, 3), "^C ") << c.keys;
    EXPECT_EQ(h.screen.whereY(), 25) << c.keys;
    EXPECT_EQ(h.screen.whereX(), 1) << c.keys;
  }
}

TEST(KeyLoop, EndPutsTheCursorBelowThePanel) {
  CalcHarness h;
  h.press("<Alt-x>");
  EXPECT_EQ(h.screen.whereX(), 1);
  // A normal end leaves the cursor directly below the panel. After Break it is one row further
  // down, because "^C" takes row 24.
  EXPECT_EQ(h.screen.whereY(), 24);
  EXPECT_EQ(h.panelRow(4), kPanel[3]);
}

TEST(KeyLoop, UnusedExtendedKeysDoNothing) {
  CalcHarness h;
  h.press("<F1> <F3> <F11> <F12> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Alt-q>");
  EXPECT_FALSE(h.ended());
  EXPECT_EQ(h.panelRow(4), kPanel[3]);
  EXPECT_EQ(h.panelRow(7), markerRow("Dez", "Deg"));
  // An ignored extended key must not leave a character behind that could pass for a typed one.
  EXPECT_EQ(h.state().key, 0);
}

TEST(KeyLoop, ErrorDismissedWithCtrlCEnds) {
  CalcHarness h;
  h.press("7 / 0 =");
  EXPECT_EQ(h.display().substr(0, 11), "DIV/0 Error");
  // The key that dismisses the message is still acted on, so a single Ctrl-C both clears the error
  // and ends the program.
  h.press("<C-c>");
  EXPECT_TRUE(h.ended());
  EXPECT_EQ(h.exitStatus(), 0);
}

// The panel only paints: the handler that shows the message awaits the key.
TEST(Panel, ErrorLineStandsOnItsLastCharacter) {
  CalcHarness h;
  // Called directly, without the key loop, so that only the painting is tested.
  showError(h.calc, Refusal::divisionByZero);
  EXPECT_EQ(h.state().awaited, nullptr);
  EXPECT_EQ(h.rowText(4, 9, 19), "DIV/0 Error");
  EXPECT_EQ(h.colourAt(9, 4), 12);
  EXPECT_EQ(h.colourAt(19, 4), 12);
  // The message has 11 characters from column 9, so its last one is in column 19. The cursor stays
  // on it instead of moving past it.
  EXPECT_EQ(h.screen.whereX(), 19);
  // Only the message's cells are written: the rest of the field keeps the "0".
  EXPECT_EQ(h.rowText(4, 71, 71), "0");
  endError(h.calc);
  EXPECT_EQ(h.screen.color(), 10);
}

TEST(KeyLoop, RefusalAwaitsTheKeyThatDismissesIt) {
  CalcHarness h;
  h.press("0 k");  // 1/x of 0
  EXPECT_EQ(h.display().substr(0, 11), "DIV/0 Error");
  EXPECT_NE(h.state().awaited, nullptr);
  // The message's red stays the drawing colour for as long as the key is awaited; dismissing it
  // brings back 10.
  EXPECT_EQ(h.screen.color(), 12);
  h.press("+");
  EXPECT_EQ(h.state().key, '+');
  EXPECT_EQ(h.state().awaited, nullptr);
  EXPECT_EQ(h.screen.color(), 10);
  EXPECT_EQ(h.display(), "0");
}

TEST(KeyLoop, RefusalUsesUpAnExtendedKeyWhole) {
  CalcHarness h;
  h.press("9 # r");  // the root of -9
  EXPECT_EQ(h.display().substr(0, 8), "<0 Error");
  h.press("<F6> 5");
  EXPECT_EQ(h.state().key, '5');  // F6 was used up whole; 5 was typed after it
  EXPECT_EQ(h.display(), "5");
  // F6 only dismissed the message and did not also switch the mode.
  EXPECT_FALSE(h.state().hexMode);
}

TEST(Panel, MemoryIndicatorColours) {
  struct Case {
    Real mem;
    int colour;
  };
  // Both zeros count as empty memory. The value -1e-4000 is far below the smallest double, so it
  // would look like zero, in grey, if the sign were taken after a conversion to double.
  for (const Case& c : {Case{0, 7}, Case{-0.0_r, 7}, Case{2, 12}, Case{-1e-4000_r, 9}}) {
    CalcHarness h;
    // Setting the register directly repaints nothing, hence the explicit call to showMemSign().
    h.state().mem = c.mem;
    showMemSign(h.calc);
    EXPECT_EQ(h.colourAt(71, 9), c.colour);
    EXPECT_EQ(h.rowText(9, 71, 71), "M");
    EXPECT_EQ(h.screen.whereX(), 72);
    EXPECT_EQ(h.screen.whereY(), 4);
    EXPECT_EQ(h.screen.color(), 10);
  }
  CalcHarness h;
  showMemPending(h.calc);
  EXPECT_EQ(h.colourAt(71, 9), 15);
}

TEST(TwoCalculators, DoNotShareState) {
  CalcHarness a;
  // Both calculators exist before any key is pressed, so a flag or screen shared between them
  // would show up in b.
  CalcHarness b;
  a.press("<F6> <F8>");
  EXPECT_TRUE(a.state().hexMode);
  EXPECT_FALSE(b.state().hexMode);
  EXPECT_TRUE(b.state().degMode);
  EXPECT_EQ(b.panelRow(7), markerRow("Dez", "Deg"));
}

}  // namespace
