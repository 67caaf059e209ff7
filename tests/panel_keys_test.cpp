// The panel's labels as keys: every label that names a key, read off the drawn panel, with
// the cells a click takes, and the keys a click gives doing what typing them does.
#include "display/PanelKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CalcHarness.h"
#include "support/PrintKey.h"

using namespace zorbix;
using namespace zorbix::shell;
using testing_support::CalcHarness;
using console::Key;

namespace {

// The cast is needed because braces refuse the narrowing from char, and it keeps the code in 0 to
// 255 where char is signed.
Key ch(char c) { return Key{Key::Kind::Char, static_cast<std::uint8_t>(c)}; }
// Takes the scan code that follows a zero byte for a key without a character: F2 is 60 and F10 is
// 68, so a function key up to F10 is 58 plus its number.
Key ext(int scan) { return Key{Key::Kind::Extended, static_cast<std::uint8_t>(scan)}; }

// One row of the table below, matched to panelKeys by position, so the order of the rows counts as
// much as their content.
struct Expected {
  const char* label;
  // In the order they are typed: MX gives m, then x.
  std::vector<Key> keys;
  // Cannot be told from the keys alone: pi gives p and MR gives m and r, yet all of these are
  // false, while the hex digits A to F are true.
  bool letter;
};

// Every label of the panel, row by row, left to right.
const std::vector<Expected> kLabels = {
    {"Bin<F4>", {ext(62)}, false}, {"Dez<F5>", {ext(63)}, false}, {"Hex<F6>", {ext(64)}, false},
    {"Time<F7>", {ext(65)}, false}, {"Rad<F8>", {ext(66)}, false}, {"Deg<F9>", {ext(67)}, false},
    {"Grd<F10>", {ext(68)}, false},
    {"Save<F2>", {ext(60)}, false}, {"<ENTF>", {ext(83)}, false}, {"<Alt+X>", {ext(45)}, false},
    {"<Rücktaste>", {ch('\b')}, false}, {"<ESC>", {ch('\x1b')}, false},
    {"1/x<K>", {ch('k')}, true}, {"sin<S>", {ch('s')}, true}, {"OR<O>", {ch('o')}, true},
    {"A", {ch('a')}, true}, {"B", {ch('b')}, true}, {"C", {ch('c')}, true},
    {"D", {ch('d')}, true}, {"E", {ch('e')}, true}, {"F", {ch('f')}, true},
    {"cos<C>", {ch('c')}, true}, {"AND<&>", {ch('&')}, false},
    {"SQR<R>", {ch('r')}, true}, {"tan<T>", {ch('t')}, true}, {"XOR<X>", {ch('x')}, true},
    {"7", {ch('7')}, false}, {"8", {ch('8')}, false}, {"9", {ch('9')}, false},
    {"/", {ch('/')}, false}, {"%", {ch('%')}, false}, {"MX", {ch('m'), ch('x')}, false},
    {"DIV<\\>", {ch('\\')}, false},
    {"x^2<Q>", {ch('q')}, true}, {"MOD<;>", {ch(';')}, false},
    {"4", {ch('4')}, false}, {"5", {ch('5')}, false}, {"6", {ch('6')}, false},
    {"*", {ch('*')}, false}, {"n!", {ch('!')}, false}, {"MR", {ch('m'), ch('r')}, false},
    {"x^3<H>", {ch('h')}, true}, {"log<G>", {ch('g')}, true}, {"NOT<N>", {ch('n')}, true},
    {"1", {ch('1')}, false}, {"2", {ch('2')}, false}, {"3", {ch('3')}, false},
    {"-", {ch('-')}, false}, {"pi", {ch('p')}, false}, {"MC", {ch('m'), ch('c')}, false},
    {"ln<L>", {ch('l')}, true}, {"LSH(<)", {ch('<')}, false},
    {"x^y<^>", {ch('^')}, false}, {"e^x<E>", {ch('e')}, true}, {"INT<I>", {ch('i')}, true},
    {"0", {ch('0')}, false}, {",", {ch(',')}, false}, {"+#-", {ch('#')}, false},
    {"+", {ch('+')}, false}, {"=", {ch('=')}, false}, {"M+", {ch('m'), ch('+')}, false},
};

TEST(PanelKeys, EveryLabelNamesItsKey) {
  CalcHarness calc;
  const std::vector<PanelKey> keys = panelKeys(calc.calc);
  // Stops here on a different count, since the loop indexes both lists with the same i.
  ASSERT_EQ(keys.size(), kLabels.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const PanelKey& key = keys[i];
    const Expected& expected = kLabels[i];
    EXPECT_EQ(key.label, expected.label);
    // Only the first count entries belong to the label; what the rest of keys holds is not
    // compared.
    EXPECT_EQ(std::vector<Key>(key.keys.begin(), key.keys.begin() + key.count), expected.keys) << expected.label;
    EXPECT_EQ(key.letter, expected.letter) << expected.label;
  }
}

// A click takes the label's cells, and inside a box the blanks up to the lines around it;
// the cells stay inside the panel and no two labels share one.
TEST(PanelKeys, CellsAreTheLabelsAndTheirBoxes) {
  CalcHarness calc;
  const std::vector<PanelKey> keys = panelKeys(calc.calc);
  const auto find = [&](const std::string& label) {
    for (const PanelKey& key : keys) {
      if (key.label == label) return key;
    }
    // A missing label fails the test but still needs a value to return, which a fatal assertion
    // could not give; the checks then go on with an empty key.
    ADD_FAILURE() << label;
    return PanelKey{};
  };
  const int display = calc.displayRow();
  const PanelKey dez = find("Dez<F5>");
  EXPECT_EQ(dez.row, display + 3);
  // Reading one cell further on each side shows the box lines, which proves that the click area
  // ends right before them.
  EXPECT_EQ(calc.rowText(dez.row, dez.firstCol - 1, dez.lastCol + 1), "║■Dez<F5>║") << "the marker's cell too";
  const PanelKey backspace = find("<Rücktaste>");
  EXPECT_EQ(calc.rowText(backspace.row, backspace.firstCol - 1, backspace.lastCol + 1), "║   <Rücktaste>   ║");
  const PanelKey sine = find("sin<S>");
  EXPECT_EQ(calc.rowText(sine.row, sine.firstCol, sine.lastCol), "sin<S>") << "no box: the label alone";
  const PanelKey seven = find("7");
  // The area is three cells wide, the digit and a blank on each side, between the outer double
  // line and the thin inner one.
  EXPECT_EQ(calc.rowText(seven.row, seven.firstCol - 1, seven.lastCol + 1), "║ 7 │");
  // Rows and columns count from 1, so one spare row and one spare column let them serve as indexes
  // unchanged.
  std::vector<std::string> taken(static_cast<std::size_t>(calc.screen.rows()) + 1, std::string(81, ' '));
  for (const PanelKey& key : keys) {
    EXPECT_GE(key.row, display - 3);
    EXPECT_LE(key.row, display + 19);
    EXPECT_GE(key.firstCol, 1);
    EXPECT_LE(key.lastCol, 75);
    for (int col = key.firstCol; col <= key.lastCol; ++col) {
      // A cell already marked x belongs to an earlier label, so the failure names the later of the
      // two.
      EXPECT_EQ(taken[static_cast<std::size_t>(key.row)][static_cast<std::size_t>(col)], ' ') << key.label;
      taken[static_cast<std::size_t>(key.row)][static_cast<std::size_t>(col)] = 'x';
    }
  }
}

// Clicks on the labels of a calculation: the keys they give do what typing does.
TEST(PanelKeys, ClicksCalculateAsTyping) {
  CalcHarness clicked;
  CalcHarness typed;
  // Read once, before the first click: the same keys serve after the switch to Hex as well.
  const std::vector<PanelKey> keys = panelKeys(clicked.calc);
  const auto click = [&](const std::string& label) {
    for (const PanelKey& key : keys) {
      if (key.label != label) continue;
      std::vector<int> codes;
      for (int i = 0; i < key.count; ++i) {
        // An extended key goes in as two codes, zero and then its scan code: Hex<F6> gives 0, 64,
        // while M+ gives the two characters m and +.
        if (key.keys[i].kind == Key::Kind::Extended) codes.push_back(0);
        codes.push_back(key.keys[i].code);
      }
      clicked.keys.addCodes(codes);
      // Types nothing of its own, so the calculator runs on the codes just queued.
      clicked.press("");
      return;
    }
    ADD_FAILURE() << label;
  };
  for (const char* label : {"7", "+", "5", "=", "M+", "x^2<Q>", "<ESC>", "MR", "sin<S>", "Hex<F6>",
                            "F", "F"}) {
    click(label);
  }
  // The same steps as the clicks above; the labels give a small f where this text has a capital F,
  // and both must show FF.
  typed.press("7+5= M+ q <Esc> MR s <F6> FF");
  EXPECT_EQ(clicked.display(), typed.display());
  // Pins the result itself, as two calculators wrong in the same way would still agree.
  EXPECT_EQ(clicked.display(), "FF");
  // The display no longer shows what M+ stored, so the memory is compared on its own.
  EXPECT_EQ(clicked.state().mem, typed.state().mem);
  // Comes last because it ends the clicked calculator.
  click("<Alt+X>");
  EXPECT_TRUE(clicked.ended());
}

}  // namespace
