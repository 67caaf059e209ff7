// The panel, the selection markers, the memory indicator and the error line.
#include "shell/panel/Panel.h"

#include <array>
#include <cmath>
#include <string>

#include "console/screen/Cp437.h"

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

// A stretch of a row in one colour. The text is UTF-8 here; what reaches the console is the
// converted copy in PanelText.
struct Piece {
  const char* text;
  int colour;
};
// The pieces together must fill the same 75 columns as the other rows, or the right border breaks.
constexpr std::array<Piece, 3> kTitleRow = {{
    {"     │                     ", kLightGrey},
    {"·-=*≡~\\\\\\ ZORBIX ///~≡*=-·", kLightBlue},
    {"                     │", kLightGrey},
}};
constexpr std::array<Piece, 3> kMakerRow = {{
    {"     │", kLightGrey},
    {"       Der Quellantra-Calculator", kLightCyan},
    {"                           ────────┘│", kLightGrey},
}};

constexpr std::uint8_t kMarker = 254;  // "■"
// Column of the M in the row of <ESC>, five rows below the display line.
constexpr int kMemoryColumn = 71;

// The panel's texts in code page 437, converted once.
struct PanelText {
  std::array<std::string, 23> rows;
  std::array<std::string, 3> title, maker;
  PanelText() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      // The two null rows stay empty strings here; drawPanel writes their coloured pieces instead.
      if (kRows[i] != nullptr) rows[i] = utf8ToCp437(kRows[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      title[i] = utf8ToCp437(kTitleRow[i].text);
      maker[i] = utf8ToCp437(kMakerRow[i].text);
    }
  }
};

const PanelText& panelText() {
  // Built on the first call and kept until the program ends, so later panels reuse the converted
  // texts.
  static const PanelText text;
  return text;
}

// Leaves the colour of the last piece set. Both coloured rows end in light grey, which drawPanel
// relies on for the rows that follow.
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
  calc.state.savedCol = static_cast<std::uint8_t>(calc.console.whereX());
  // The cursor must stand on the display line when this runs: from any other row, displayRow would
  // move and all later painting with it.
  calc.state.displayRow = static_cast<std::uint8_t>(calc.console.whereY());
}

// Goes back to the place saveCursor stored and always leaves light green, whatever colour was set
// before.
void restoreCursor(Calculator& calc) {
  calc.console.setColor(kLightGreen);
  calc.console.gotoXY(calc.state.savedCol, calc.state.displayRow);
}

void paintMemoryIndicator(Calculator& calc, int colour) {
  calc.console.setColor(colour);
  saveCursor(calc);
  calc.console.gotoXY(kMemoryColumn, calc.state.displayRow + 5);
  calc.console.write("M");
  restoreCursor(calc);
}

}  // namespace

void drawPanel(Calculator& calc) {
  Console& con = calc.console;
  const PanelText& text = panelText();
  con.setColor(kLightGrey);
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    // Indexes 1 and 21 are the null entries of kRows and must move with them if rows are added.
    if (row == 1) {
      writePieces(con, kTitleRow, text.title);
    } else if (row == 21) {
      writePieces(con, kMakerRow, text.maker);
    } else {
      con.write(text.rows[row]);
      con.lineEnd();
    }
  }
  // One more line end after the bottom border. startUp counts the display row back from where the
  // cursor then stands, so the number of line ends here matters.
  con.lineEnd();
}

void markSelection(Calculator& calc, std::uint8_t marker, std::uint8_t blank1,
                   std::uint8_t blank2, std::uint8_t blank3) {
  Console& con = calc.console;
  con.setColor(kYellow);
  saveCursor(calc);
  const int row = calc.state.displayRow + 3;
  // Blanks go first, so a blank cell equal to marker still ends up marked. Cell 0 is column 9, the
  // space before "Bin"; cell 9 is column 18, the space before "Dez".
  for (std::uint8_t cell : {blank1, blank2, blank3}) {
    con.gotoXY(cell + 9, row);
    con.write(" ");
  }
  con.gotoXY(marker + 9, row);
  con.write(std::string(1, static_cast<char>(kMarker)));
  restoreCursor(calc);
}

void showMemPending(Calculator& calc) { paintMemoryIndicator(calc, kWhite); }

void showMemSign(Calculator& calc) {
  const Real mem = calc.state.mem;
  // Light red for a positive value, light blue for a negative one, light grey for zero.
  paintMemoryIndicator(calc, mem > 0 ? kLightRed : mem < 0 ? kLightBlue : kLightGrey);
}

unsigned char readWholeKey(Calculator& calc) {
  int code = calc.console.readKey();
  if (code == 0) {
    // Left unread, it would pass for a character at the next read: F4 sends 0 and then 62, which
    // is also the code of '>'.
    calc.console.readKey();  // the scan code of an extended key is dropped
  }
  return static_cast<unsigned char>(code);
}

// On a value out of range this waits in showError for a key, which replaces state.key, and then
// returns normally; the caller is not told.
void setInRange(Calculator& calc, Real& target, Real value) {
  if (std::isfinite(value)) {
    target = value;
  } else {
    showError(calc, "OV Error");
  }
}

void showError(Calculator& calc, std::string_view message) {
  Console& con = calc.console;
  con.setColor(kLightRed);
  con.gotoXY(9, calc.state.displayRow);
  con.write(message);
  // Puts the cursor back on the last character of the message: "OV Error" fills columns 9 to 16,
  // so it waits on 16. The row stays the display line, as saveCursor needs.
  con.gotoXY(con.whereX() - 1, con.whereY());
  calc.state.key = readWholeKey(calc);
  con.setColor(kLightGreen);
}
