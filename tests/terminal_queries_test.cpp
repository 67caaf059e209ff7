// The start-up queries: what the answers of real terminals say, found among type-ahead and
// over several reads, and the key modes each terminal is then asked for.
#include "console/terminal/TerminalQueries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorbix::console::KeyModes;
using zorbix::console::KeyTraits;
using zorbix::console::TerminalAnswers;

// What terminals answer to the queries, as recorded in them.
const std::string kKitty = "\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;26c\x1b[?0u\x1b[5;10R";
// Three answers in a row: the name between ESC P >| and ESC \, the device attributes, whose first
// number 41 is the kind expected below, and the cursor report, which puts the row before the
// column.
const std::string kXterm = "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[5;10R";
// No name comes back here, so the version stays empty and kind 24 is all there is to tell this
// terminal by.
const std::string kMlterm = "\x1b[>24;279;0c\x1b[5;10R";
const std::string kTmux = "\x1bP>|tmux 3.3a\x1b\\\x1b[>84;0;0c\x1b[5;10R";
// With the cursor report alone, version and kind keep their "not answered" values, and only the
// TERM name can tell such a terminal from others.
const std::string kSt = "\x1b[5;10R";

TEST(StartQueries, AnswersOfRealTerminals) {
  struct Case {
    const char* name;
    std::string bytes;
    // True where the bytes hold ESC [ ? 0 u: the answer itself counts, even though the number in
    // it is 0.
    bool enhanced;
    std::string version;
    // The first number of ESC [ > ... c, or -1 without one. ESC [ ? 62 ; c lacks the ">", so it
    // leaves -1 and stays in the rest.
    int kind;
    // What remains once the answers are cut out, in its old order: 1, 2, 3 and 4 typed around
    // three answers give "1234". An unfinished name stays here too, and the cursor report after it
    // still counts.
    std::string rest;
  };
  const Case cases[] = {
      {"kitty", kKitty, true, "kitty(0.26.5)", 1, ""},
      {"xterm", kXterm, false, "XTerm(379)", 41, ""},
      {"mlterm", kMlterm, false, "", 24, ""},
      {"tmux", kTmux, false, "tmux 3.3a", 84, ""},
      {"st: the cursor only", kSt, false, "", -1, ""},
      {"XTVERSION ended by BEL", "\x1bP>|foot(1.13.1)\a\x1b[5;10R", false, "foot(1.13.1)", -1, ""},
      {"type-ahead between the answers", "1\x1bP>|XTerm(379)\x1b\\2\x1b[>41;379;0c3\x1b[5;10R4",
       false, "XTerm(379)", 41, "1234"},
      {"keys before them", "\x1b[A\x1b[15~" + kKitty, true, "kitty(0.26.5)", 1, "\x1b[A\x1b[15~"},
      {"a broken name is type-ahead", "\x1bP>|XTe\x1b[5;10R", false, "", -1, "\x1bP>|XTe"},
      {"a device attributes answer of another kind", "\x1b[?62;c\x1b[5;10R", false, "", -1,
       "\x1b[?62;c"},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    std::string rest;
    // Fatal, because the fields checked below mean nothing until the cursor report has been found.
    ASSERT_TRUE(zorbix::console::takeAnswers(c.bytes, answers, rest)) << c.name;
    EXPECT_TRUE(answers.cursor) << c.name;
    EXPECT_EQ(answers.col, 10) << c.name;
    EXPECT_EQ(answers.row, 5) << c.name;
    EXPECT_EQ(answers.enhancedKeyboard, c.enhanced) << c.name;
    EXPECT_EQ(answers.version, c.version) << c.name;
    EXPECT_EQ(answers.deviceKind, c.kind) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

// As the reads come in, every prefix of the answers is looked at: nothing counts before the
// cursor answer is complete, and then all of it does.
TEST(StartQueries, AnswersSplitOverReads) {
  for (const std::string& all : {kKitty, kXterm, kMlterm}) {
    // Runs from the empty input to everything but the final R, the byte that completes the cursor
    // report.
    for (std::size_t cut = 0; cut < all.size(); ++cut) {
      TerminalAnswers answers;
      std::string rest;
      EXPECT_FALSE(zorbix::console::takeAnswers(all.substr(0, cut), answers, rest)) << cut;
      // A prefix may already hold a whole name, yet none of it may be handed out as typed keys, or
      // it would be taken twice when the longer input is looked at.
      EXPECT_EQ(rest, "") << cut;
    }
    TerminalAnswers answers;
    std::string rest;
    EXPECT_TRUE(zorbix::console::takeAnswers(all, answers, rest));
    EXPECT_EQ(rest, "");
  }
}

// Answers outweigh TERM: mlterm naming itself under TERM "xterm" gets its own level 1, not xterm's
// 2, while kind 24 or 85 under another name gets nothing. TERM decides for st, which must match as
// "st" or "st-256color" but not as "stterm-like".
TEST(KeyModes, AskedOnlyOfTerminalsThatHonourThem) {
  struct Case {
    const char* name;
    std::string answers;
    const char* term;
    std::string on;
    // Undoes what "on" set; the two are either both empty or both filled.
    std::string off;
    KeyTraits traits;
  };
  constexpr KeyTraits kNone{};
  const Case cases[] = {
      {"kitty", kKitty, "xterm-kitty", "\x1b[>1u", "\x1b[<u",
       {.altUnambiguous = true, .enhanced = true}},
      {"xterm", kXterm, "xterm-256color", "\x1b[>4;2m", "\x1b[>4m", {.altUnambiguous = true}},
      {"mlterm", kMlterm, "mlterm", "\x1b[>4;1m", "\x1b[>4m", {.altUnambiguous = true}},
      {"mlterm naming itself", "\x1bP>|mlterm(3.9.3)\x1b\\\x1b[>24;279;0c\x1b[5;10R", "xterm",
       "\x1b[>4;1m", "\x1b[>4m", {.altUnambiguous = true}},
      {"another terminal of kind 24", "\x1bP>|other(1)\x1b\\\x1b[>24;1;0c\x1b[5;10R", "xterm",
       "", "", kNone},
      {"tmux, whatever runs around it", kTmux, "tmux-256color", "", "", kNone},
      {"VTE", "\x1b[>65;7000;1c\x1b[5;10R", "xterm-256color", "", "", kNone},
      {"Konsole", "\x1b[>1;115;0c\x1b[5;10R", "xterm-256color", "", "", kNone},
      {"the Linux console", kSt, "linux", "", "", kNone},
      {"GNU screen", "\x1b[>83;40800;0c\x1b[5;10R", "screen", "", "", kNone},
      {"st", kSt, "st-256color", "\x1b=", "\x1b>", {.csiPIsDelete = true}},
      {"st by its short name", kSt, "st", "\x1b=", "\x1b>", {.csiPIsDelete = true}},
      {"a name that starts alike", kSt, "stterm-like", "", "", kNone},
      {"rxvt-unicode", "\x1b[>85;95;0c\x1b[5;10R", "rxvt-unicode-256color", "\x1b[?25l",
       "\x1b[?25h", kNone},
      {"another terminal of kind 85", "\x1bP>|other(1)\x1b\\\x1b[>85;1;0c\x1b[5;10R",
       "xterm", "", "", kNone},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    std::string rest;
    ASSERT_TRUE(zorbix::console::takeAnswers(c.answers, answers, rest)) << c.name;
    const KeyModes modes = zorbix::console::keyModesFor(answers, c.term);
    EXPECT_EQ(modes.on, c.on) << c.name;
    EXPECT_EQ(modes.off, c.off) << c.name;
    EXPECT_EQ(modes.traits, c.traits) << c.name;
    // Derived from the expected "on" bytes, so just the rxvt-unicode row, which hides the cursor,
    // expects true.
    EXPECT_EQ(modes.drawsCursor, c.on == "\x1b[?25l") << c.name;  // the cursor hidden is drawn
  }
  // No answer at all (the cursor wait ran out): nothing is asked.
  const KeyModes none = zorbix::console::keyModesFor(TerminalAnswers{}, "xterm-256color");
  EXPECT_TRUE(none.on.empty() && none.off.empty());
  EXPECT_EQ(none.traits, kNone);
}

// ---------------------------------------------------------------------------------------
// The cursor position answer, found among other bytes.

TEST(CursorAnswer, FoundAmongTypeAhead) {
  struct Case {
    const char* name;
    std::string bytes;
    bool found;
    // Column first here, the reverse of the bytes: ESC [ 3 ; 80 R is column 80, row 3.
    int col;
    int row;
    std::string rest;
  };
  // Both numbers must be present and positions count from 1, so a missing row, a missing column
  // and 0;0 are all refused. Key sequences ahead of the report stay whole in the rest.
  const Case cases[] = {
      {"answer alone", "\x1b[10;1R", true, 1, 10, ""},
      {"keys around it", "ab\x1b[3;80Rcd", true, 80, 3, "abcd"},
      {"an arrow key before it", "\x1b[A\x1b[25;1R", true, 1, 25, "\x1b[A"},
      {"function key before it", "\x1b[19~\x1b[7;12R", true, 12, 7, "\x1b[19~"},
      {"not finished yet", "\x1b[12;4", false, 0, 0, ""},
      {"row missing", "\x1b[;5R", false, 0, 0, ""},
      {"column missing", "\x1b[12;R", false, 0, 0, ""},
      {"zero position", "\x1b[0;0R", false, 0, 0, ""},
      {"no escape at all", "12;4R", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    std::string rest;
    EXPECT_EQ(zorbix::console::takeAnswers(c.bytes, answers, rest), c.found) << c.name;
    // The zeros and empty rest in the rows not found are fillers and are not compared.
    if (!c.found) continue;
    EXPECT_EQ(answers.col, c.col) << c.name;
    EXPECT_EQ(answers.row, c.row) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

}  // namespace
