// The web page's session: keys kept as the page hands them, read in order without a wait
// and held while a save waits for the page, the save's wait for the file's lock given up
// only by an ending key that came during it; each present bringing the packed cells of the
// changed rows; the end's report kept for the page.
#include "console/web/WebSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <vector>

#include "console/cells/WebCells.h"
#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

constexpr Key kEsc{Key::Kind::Char, 27};
constexpr Key kAltX{Key::Kind::Extended, 45};
constexpr Key kCtrlC{Key::Kind::Char, 3};
constexpr Key kCtrlBreak{Key::Kind::Break, 0};
constexpr Key kF2{Key::Kind::Extended, 60};

TEST(WebSession, KeysComeInTheOrderHandedWithoutAWait) {
  WebSession session;
  EXPECT_EQ(session.problem(), "");
  Key key;
  EXPECT_FALSE(session.keys().poll(key));
  session.press(kEsc);
  session.press(kAltX);
  EXPECT_TRUE(session.keyReady());
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kEsc);
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kAltX);
  EXPECT_FALSE(session.keyReady());
}

// While a save waits for the page, the keys handed in are kept and none reaches the key
// loop; the page's answer hands them out in order.
TEST(WebSession, AWaitAsideHoldsTheKeysUntilThePageAnswers) {
  WebSession session;
  EXPECT_TRUE(session.waitAside(0));
  session.press(kEsc);
  session.press(kAltX);
  Key key;
  EXPECT_FALSE(session.keyReady());
  EXPECT_FALSE(session.keys().poll(key));
  session.endWait();
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kEsc);
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kAltX);
}

// A Ctrl+C handed in before the save began (with its F2, in one task) came during no wait:
// the save goes on, and a wait for the lock that it finds taken is not given up by it.
TEST(WebSession, AKeyKeptBeforeTheSaveDoesNotEndItsWait) {
  WebSession session;
  session.press(kCtrlC);
  EXPECT_TRUE(session.waitAside(0));
  EXPECT_TRUE(session.waitForLock());
  EXPECT_FALSE(session.lockWaitEnded());
  session.endWait();
  Key key;
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kCtrlC);
}

struct LockWaitCase {
  const char* name;
  std::vector<Key> keys;  // handed in while the save waits for the lock
  bool ended;
};

void PrintTo(const LockWaitCase& c, std::ostream* os) { *os << c.name; }

class LockWait : public testing::TestWithParam<LockWaitCase> {};

// While the page's save waits for another tab's lock, a Ctrl+C or Ctrl+Break handed in gives
// it up, however many keys came before it; other keys are kept for after the save.
TEST_P(LockWait, OnlyAnEndingKeyGivesTheSaveUp) {
  WebSession session;
  ASSERT_TRUE(session.waitAside(0));
  ASSERT_TRUE(session.waitForLock());
  for (const Key& key : GetParam().keys) session.press(key);
  EXPECT_EQ(session.lockWaitEnded(), GetParam().ended);
  EXPECT_FALSE(session.keyReady()) << "no key until the page answers";
}

std::vector<Key> manyDigitsThen(Key last) {
  std::vector<Key> keys(KeptKeys::kLimit + 10, Key{Key::Kind::Char, '1'});
  keys.push_back(last);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LockWait,
    testing::Values(LockWaitCase{"NoKey", {}, false},
                    LockWaitCase{"OtherKeys", {{Key::Kind::Char, '1'}, kEsc, kAltX}, false},
                    LockWaitCase{"CtrlC", {{Key::Kind::Char, '1'}, kCtrlC}, true},
                    LockWaitCase{"CtrlBreak", {kCtrlBreak}, true},
                    LockWaitCase{"CtrlCBeyondTheKeptKeys", manyDigitsThen(kCtrlC), true}),
    [](const testing::TestParamInfo<LockWaitCase>& info) { return info.param.name; });

// Once the lock has come the record is being written: a Ctrl+C then waits for the answer.
TEST(WebSession, AnEndingKeyAfterTheLockCameGivesNothingUp) {
  WebSession session;
  ASSERT_TRUE(session.waitAside(0));
  ASSERT_TRUE(session.waitForLock());
  session.lockTaken();
  session.press(kCtrlC);
  EXPECT_FALSE(session.lockWaitEnded());
}

// An F2 kept during a wait that a Ctrl+C gave up, and handled before that Ctrl+C: its save
// saves where it finds the lock free, and gives up at once where it finds it taken, as a
// native save does with the Ctrl+C kept from the wait before.
TEST(WebSession, AnEndingKeyKeptFromAnEarlierWaitGivesTheNextWaitUpAtOnce) {
  WebSession session;
  ASSERT_TRUE(session.waitAside(0));
  ASSERT_TRUE(session.waitForLock());
  session.press(kF2);
  session.press(kCtrlC);
  ASSERT_TRUE(session.lockWaitEnded());
  session.endWait();
  Key key;
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kF2);
  EXPECT_TRUE(session.waitAside(0)) << "the lock may be free: the save goes on";
  EXPECT_FALSE(session.waitForLock()) << "the lock is taken: given up at once";
  session.endWait();
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, kCtrlC);
}

TEST(WebSession, PresentMarksTheRowsThatChanged) {
  WebSession session;
  const auto marked = [&] {
    int rows = 0;
    for (int row = 0; row < session.rows(); ++row) rows += session.changedRows()[row];
    return rows;
  };
  session.console().present();
  EXPECT_EQ(marked(), 25) << "the first frame is every row";
  for (int row = 0; row < session.rows(); ++row) session.changedRows()[row] = 0;
  session.console().present();
  EXPECT_EQ(marked(), 0);
  session.console().gotoXY(3, 2);
  session.console().setColor(kYellow);
  session.console().write("7");
  EXPECT_EQ(marked(), 0) << "nothing until the present";
  session.console().present();
  EXPECT_EQ(marked(), 1);
  EXPECT_EQ(session.changedRows()[1], 1);
  const web::PageCell& cell = session.cells()[80 + 2];
  EXPECT_EQ(cell.glyph, U'7');
  EXPECT_EQ(cell.colour, web::rgbOf(kYellow));
}

TEST(WebSession, TheEndKeepsTheConsolesReportForThePage) {
  WebSession plain;
  EXPECT_EQ(plain.finish(0), 0);
  EXPECT_EQ(plain.report(), "");

  WebSession failed;
  failed.console().close(ENOSPC, "zorbix: cannot save to ERGEBNIS.TXT: No space left on device");
  EXPECT_EQ(failed.finish(ENOSPC), ENOSPC);
  EXPECT_EQ(failed.report(), "zorbix: cannot save to ERGEBNIS.TXT: No space left on device");
}

}  // namespace
}  // namespace zorbix::console
