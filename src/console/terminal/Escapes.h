// Every escape sequence zorbix sends to a terminal, and the answers it reads, in one place.
//
// Besides these, the renderer sends only control characters and text: CR "\r" (cursor to
// column 1), LF "\n" (one row down; scrolls on the bottom row; also CR when the driver's
// ONLCR is on), BS "\b" (one left), and the cursor moves and colours built from the CSI
// prefix below:
//   ESC [ n A, ESC [ n B            cursor up / down n rows (CUU, CUD; n left out when 1)
//   ESC [ n C, ESC [ n D            cursor right / left n columns (CUF, CUB)
//   ESC [ r ; c H, ESC [ r H, ESC [ H   cursor to row r, column c (CUP)
//   ESC [ 0 ; f ; 40 m              all attributes reset, foreground f on black (SGR), the
//                                   first colour after the terminal's own attributes
//   ESC [ f m                       foreground f: 30-37 and 90-97 (the bright ones, as in
//                                   xterm, tmux and console_codes(4))
// Text is UTF-8 (or ASCII with the DEC charset). Nothing else is sent: no alternate screen,
// no other clearing, no scroll region. The terminal is expected to keep the cursor on the
// row after writing its last column (terminfo "am" with "xenl", as xterm, tmux, screen and
// linux are); the column is then treated as unknown until a CR or CUP.
#pragma once

#include <string_view>

namespace zorbix::console::esc {

// The control sequence introducer, which starts the cursor moves and colours above.
inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kCursorHome = "\x1b[H";  // CUP to row 1, column 1

// The terminal's own attributes again (on exit, and before scrolling so new rows get the
// user's background).
inline constexpr std::string_view kDefaultAttributes = "\x1b[0m";
// The start of the first colour after the terminal's own attributes: reset, then the
// foreground ("ESC [ 0 ; f ; 40 m").
inline constexpr std::string_view kResetThenForeground = "\x1b[0;";
inline constexpr std::string_view kOnBlack = ";40m";

// G0 to the DEC line-drawing set and back to ASCII (only with the DEC charset, and only for
// glyphs the set has: blanks are ASCII; a render always ends in ASCII).
inline constexpr std::string_view kLineDrawingSet = "\x1b(0";
inline constexpr std::string_view kAsciiSet = "\x1b(B";
// ASCII and the terminal's own attributes: what a signal handler sends on the way out.
inline constexpr std::string_view kResetAll = "\x1b(B\x1b[0m";

// To the bottom row, column 1, when the position is unknown.
inline constexpr std::string_view kToBottomLeft = "\x1b[999B\r";
// Erase from the cursor to the end of the screen: only in the first render after a resize,
// below the last row the program drew, where a terminal that pulled lines out of its
// scrollback left pieces of the old panel; and from row 2 when the window became too small
// for the panel or big enough again.
inline constexpr std::string_view kEraseBelow = "\x1b[J";
// Erase to the end of the row: row 1, for the same two (not ESC [ H ESC [ J, which tmux
// takes for a clear and keeps in its history).
inline constexpr std::string_view kEraseRow = "\x1b[K";
// Reverse video on and off, for the cell under the cursor where the renderer shows the
// cursor itself.
inline constexpr std::string_view kReverseOn = "\x1b[7m";
inline constexpr std::string_view kReverseOff = "\x1b[27m";

// The start-up queries, sent in one write in this order (see TerminalQueries.h).
inline constexpr std::string_view kQueryVersion = "\x1b[>q";          // XTVERSION
inline constexpr std::string_view kQueryDeviceKind = "\x1b[>c";       // secondary DA
// The enhanced keyboard's flags, between a cursor save and restore (st takes the query
// for a cursor restore).
inline constexpr std::string_view kQueryKeyboardFlags = "\x1b" "7\x1b[?u\x1b" "8";
inline constexpr std::string_view kQueryCursor = "\x1b[6n";           // DSR; answer ESC [ r ; c R

// The answers that are not CSI sequences: XTVERSION's "ESC P > | name ST" (or BEL).
inline constexpr std::string_view kVersionAnswer = "\x1bP>|";
inline constexpr std::string_view kStringTerminator = "\x1b\\";

// The key modes (see keyModesFor), each only where the terminal showed it knows them: the
// enhanced keyboard's flag pushed and popped; xterm's and mlterm's modifyOtherKeys and back
// to the terminal's own setting; keypad-transmit on and off, only for st; the cursor's
// visibility, only for rxvt-unicode.
inline constexpr std::string_view kPushKeyboardFlags = "\x1b[>1u";
inline constexpr std::string_view kPopKeyboardFlags = "\x1b[<u";
inline constexpr std::string_view kModifyOtherKeys2 = "\x1b[>4;2m";
inline constexpr std::string_view kModifyOtherKeys1 = "\x1b[>4;1m";
inline constexpr std::string_view kModifyOtherKeysReset = "\x1b[>4m";
inline constexpr std::string_view kKeypadTransmitOn = "\x1b=";
inline constexpr std::string_view kKeypadTransmitOff = "\x1b>";
// The terminal's cursor hidden and shown again, as a key mode, only for rxvt-unicode.
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";

}  // namespace zorbix::console::esc
