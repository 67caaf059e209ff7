// The panel, the selection markers, the memory indicator, the error line, the "^C" of
// Ctrl+Break and the direct mode's message.
#include "display/Panel.h"

#include <array>
#include <string>

#include "console/screen/Cp437.h"

namespace zorbix::shell {

using namespace console;

namespace {

// The panel's rows as they appear; rows 2 and 22 in three pieces of different colours.
constexpr std::array<const char*, 23> kRows = {
    "     ┌────────────────────────────────────────────────────────────────────┐",
    nullptr,
    "     │ ┌────────────────────────────────────────────────────────────────┐ │",
    "     │ │                                                              0 │ │",
    "     │ └────────────────────────────────────────────────────────────────┘ │",
    "     │ ╔════════╦════════╦════════╦═════════╦════════╦════════╦═════════╗ │",
    "     │ ║ Bin<F4>║ Dez<F5>║ Hex<F6>║ Time<F7>║ Rad<F8>║ Deg<F9>║ Grd<F10>║ │",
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
    nullptr,
    "     └────────────────────────────────────────────────────────────────────┘",
};

// One run of a row in a single colour. The text is UTF-8 as written in the source; PanelText holds
// the code page 437 form that reaches the console.
struct Piece {
  const char* text;
  int colour;
};
constexpr std::array<Piece, 3> kTitleRow = {{
    {"     │                     ", kLightGrey},
    {"·-=*≡~\\\\\\ ZORBIX ///~≡*=-·", kLightBlue},
    {"                     │", kLightGrey},
}};
// The last piece must stay light grey: drawPanel sets the colour only once, before its loop, so
// the bottom row is painted in whatever colour this row leaves behind.
constexpr std::array<Piece, 3> kMakerRow = {{
    {"     │", kLightGrey},
    {"       Der Quellantra-Calculator", kLightCyan},
    {"                           ────────┘│", kLightGrey},
}};

constexpr std::uint8_t kMarker = 254;  // "■"

// The panel's texts in code page 437, converted once.
struct PanelText {
  // Entries 1 and 21 stay empty, since their kRows entries are null; drawPanel takes those two
  // rows from title and maker.
  std::array<std::string, 23> rows;
  std::array<std::string, 3> title, maker;
  PanelText() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      if (kRows[i] != nullptr) rows[i] = utf8ToCp437(kRows[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      title[i] = utf8ToCp437(kTitleRow[i].text);
      maker[i] = utf8ToCp437(kMakerRow[i].text);
    }
  }
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const PanelText& panelText() {
  static const PanelText text;
  return text;
}

// The two arrays run in parallel: texts[i] is the converted text of pieces[i], which supplies only
// the colour. The last piece's colour stays set on return.
void writePieces(Console& con, const std::array<Piece, 3>& pieces,
                 const std::array<std::string, 3>& texts) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    con.setColor(pieces[i].colour);
    con.write(texts[i]);
  }
  con.lineEnd();
}

// Saves the cursor column and takes the display row from the cursor, as the indicator
// routines do before they paint elsewhere.
void saveCursor(Calculator& calc) {
  calc.state.savedCol = calc.console.whereX();
  // The cursor must stand on the display line at this point, because the marker, indicator and
  // error positions are worked out from this row.
  calc.state.displayRow = calc.console.whereY();
}

// Pairs with saveCursor, which has one slot for the column: a second save before the restore would
// lose the first position. It sets the working colour, not the colour found before.
void restoreCursor(Calculator& calc) {
  calc.console.setColor(kLightGreen);
  calc.console.gotoXY(calc.state.savedCol, calc.state.displayRow);
}

void paintMemoryIndicator(Calculator& calc, int colour) {
  calc.console.setColor(colour);
  saveCursor(calc);
  calc.console.gotoXY(kMemoryColumn, calc.state.displayRow + kMemoryRowOffset);
  calc.console.write("M");
  restoreCursor(calc);
}

}  // namespace

void showDirectModeMessage(Calculator& calc) {
  calc.console.write("Direktmode noch ohne Funktion!");
  calc.console.lineEnd();
}

void drawPanel(Calculator& calc) {
  Console& con = calc.console;
  const PanelText& text = panelText();
  con.setColor(kLightGrey);
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    // Rows count from 0 here, so 1 and 21 are the second and twenty-second rows. They must match
    // the null entries of kRows.
    if (row == 1) {
      writePieces(con, kTitleRow, text.title);
    } else if (row == 21) {
      writePieces(con, kMakerRow, text.maker);
    } else {
      con.write(text.rows[row]);
      con.lineEnd();
    }
  }
  con.lineEnd();
}

// Sets neither colour nor position; the caller must have both ready.
void showStartZero(Calculator& calc) { calc.console.write("0"); }

namespace {

// Blanks the other cells of the group, then puts the marker in its cell.
template <std::size_t N>
void markCell(Calculator& calc, const std::array<int, N>& cells, std::size_t marked) {
  Console& con = calc.console;
  con.setColor(kYellow);
  saveCursor(calc);
  const int row = calc.state.displayRow + kMarkerRowOffset;
  // Blanking all the other cells means the previous selection need not be known.
  for (std::size_t i = 0; i < N; ++i) {
    if (i == marked) continue;
    con.gotoXY(cells[i] + kMarkerBaseColumn, row);
    con.write(" ");
  }
  con.gotoXY(cells[marked] + kMarkerBaseColumn, row);
  con.write(std::string(1, static_cast<char>(kMarker)));
  restoreCursor(calc);
}

}  // namespace

// The mode's numeric value is the index into kModeCells, so the order of the enumerators and of
// the cells must agree; the index is not checked.
void markNumberMode(Calculator& calc, NumberMode mode) {
  markCell(calc, kModeCells, static_cast<std::size_t>(mode));
}

void markAngleUnit(Calculator& calc, AngleUnit unit) {
  markCell(calc, kAngleCells, static_cast<std::size_t>(unit));
}

void showMemPending(Calculator& calc) {
  paintMemoryIndicator(calc, kWhite);
}

void showMemSign(Calculator& calc) {
  const Real mem = calc.state.mem;
  // Zero fails both comparisons and gives light grey: 5 shows light red, -2 light blue.
  paintMemoryIndicator(calc, mem > 0 ? kLightRed : mem < 0 ? kLightBlue : kLightGrey);
}

// Leaves puffer unchanged and the colour light red until endError.
void showError(Calculator& calc, Refusal why) {
  Console& con = calc.console;
  con.setColor(kLightRed);
  con.gotoXY(kFieldFirstColumn, calc.state.displayRow);
  con.write(messageOf(why));
  // Writing leaves the cursor one past the text: "OV Error" fills columns 9 to 16, so the cursor
  // goes from 17 back to 16.
  con.gotoXY(con.whereX() - 1, con.whereY());
}

// Resets the colour only; the message's characters stay until the field is next written.
void endError(Calculator& calc) { calc.console.setColor(kLightGreen); }

void showBreak(Calculator& calc) {
  ScreenModel& screen = calc.console.screen();
  // A display row of 0 means no panel has been drawn, so the text goes where the cursor already
  // is.
  if (calc.state.displayRow != 0) screen.gotoXY(1, calc.state.displayRow + kBelowPanelOffset);
  screen.write("^C");
  screen.lineEnd();
}

}  // namespace zorbix::shell
