// What the program asks of the terminal at start, in one write: its name and kind, whether
// it has the enhanced keyboard, and the cursor position; the wait for the answers; what
// they say; and the key modes the program then turns on for as long as it runs.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/KeyDecoder.h"

namespace zorbix::console {

struct TerminalAnswers {
  bool cursor = false;       // the cursor position answer came (it comes last)
  int col = 0;
  int row = 0;
  bool enhancedKeyboard = false;  // it answered "ESC [ ? u" with its flags
  std::string version;       // XTVERSION's answer, such as "XTerm(379)"; empty without one
  int deviceKind = -1;       // the first number of the secondary device attributes, or -1
};

// The queries, in the order the answers come back: XTVERSION ("ESC [ > q"), the secondary
// device attributes ("ESC [ > c"), the enhanced keyboard's flags ("ESC [ ? u", between a
// cursor save and restore: st takes it for a cursor restore), and the cursor position
// ("ESC [ 6 n"), which every terminal answers, after the others.
std::string_view startQueries();

// Looks for the answers in bytes (all that arrived since the queries). True once the cursor
// answer is there: `answers` is then filled in and every other byte (type-ahead) appended
// to rest, in order. Answers cut off at the end of bytes are left for a later call with
// more bytes.
bool takeAnswers(std::string_view bytes, TerminalAnswers& answers, std::string& rest);

// The key modes to ask for, from the answers and the terminal's name (TERM):
//   the enhanced keyboard: push the flag that tells every key apart ("ESC [ > 1 u"), pop it
//   ("ESC [ < u") at the end; Esc is then a sequence of its own and Alt unambiguous;
//   xterm, known by its XTVERSION answer: modifyOtherKeys level 2 ("ESC [ > 4 ; 2 m"), back
//   to its own setting with "ESC [ > 4 m"; at level 1 its Alt still sets the eighth bit;
//   mlterm, known by XTVERSION or its device kind 24: modifyOtherKeys level 1, which there
//   reports Alt with a key and leaves Ctrl+C as it was;
//   st (TERM st or st-*): keypad-transmit ("ESC =", off with "ESC >"), where Delete sends
//   "ESC [ 3 ~" and every keypad key still the character printed on it; "ESC [ P" is read
//   as Delete as well, as st sends it without that mode;
//   rxvt-unicode, known by its device kind 85 (and no XTVERSION answer): its cursor hidden
//   ("ESC [ ? 2 5 l", shown again with "ESC [ ? 2 5 h"), as it draws it in its default
//   foreground colour, which may be the panel's black; the renderer shows it instead.
// No other terminal is asked for anything: one that does not know a request may take it
// for another.
struct KeyModes {
  std::string on;   // sent after the answers, and again after a stop
  std::string off;  // sent on every way out, and before a stop
  KeyTraits traits;
  bool drawsCursor = false;  // the terminal's cursor is hidden: the renderer shows it
};
KeyModes keyModesFor(const TerminalAnswers& answers, std::string_view term);

}  // namespace zorbix::console
