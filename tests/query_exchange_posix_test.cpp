// The start-up queries' exchange over descriptors: one write with the cursor query last,
// the answers and the keys typed around them apart, and the end of the wait.
#include "console/posix/QueryExchange.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/Pipe.h"

namespace {

using testing_support::Pipe;
using zorbix::console::queryTerminal;
using zorbix::console::TerminalAnswers;

// xterm's answers to the queries, as recorded in it.
const std::string kXterm = "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c\x1b[5;10R";

// The terminal gets every query in one write, the cursor query last, so that its answer,
// which every terminal gives, comes after the others; the answers and the keys typed
// around them come back apart.
TEST(StartQueries, OneWriteCursorQueryLastAnswersAndTypeAheadApart) {
  Pipe toTerminal;
  Pipe fromTerminal;
  ASSERT_TRUE(fromTerminal.send("1" + kXterm + "2"));
  TerminalAnswers answers;
  std::string typeAhead;
  EXPECT_TRUE(queryTerminal(fromTerminal.read, toTerminal.write, 500, answers, typeAhead));
  EXPECT_EQ(answers.version, "XTerm(379)");
  EXPECT_EQ(answers.deviceKind, 41);
  EXPECT_EQ(answers.row, 5);
  EXPECT_EQ(answers.col, 10);
  EXPECT_EQ(typeAhead, "12");

  char sent[256];
  const ssize_t n = ::read(toTerminal.read, sent, sizeof sent);
  ASSERT_GT(n, 4);
  const std::string queries(sent, static_cast<std::size_t>(n));
  EXPECT_TRUE(queries.ends_with("\x1b[6n")) << "the cursor query is not last";
  EXPECT_EQ(queries.find("\x1b[6n"), queries.size() - 4) << "the cursor is asked twice";
  for (const char* query : {"\x1b[>q", "\x1b[>c", "\x1b[?u"}) {
    EXPECT_NE(queries.find(query), std::string::npos) << "not asked: " << query + 1;
  }
  // st takes "ESC [ ? u" for a cursor restore: the cursor is saved just before it.
  EXPECT_NE(queries.find("\x1b" "7\x1b[?u\x1b" "8"), std::string::npos);
}

// A terminal that answers nothing (or not the cursor query): after the wait, whatever came
// is type-ahead.
TEST(StartQueries, NoCursorAnswerWithinTheWait) {
  Pipe toTerminal;
  Pipe fromTerminal;
  const std::string typed = "42\x1b[>41;379;0c";
  ASSERT_TRUE(fromTerminal.send(typed));
  TerminalAnswers answers;
  std::string typeAhead;
  EXPECT_FALSE(queryTerminal(fromTerminal.read, toTerminal.write, 50, answers, typeAhead));
  EXPECT_FALSE(answers.cursor);
  EXPECT_EQ(typeAhead, typed);
}

}  // namespace
