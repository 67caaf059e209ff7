// The web page's session: keys kept as the page hands them, read in order without a wait
// and held while a save waits for the page; each present bringing the packed cells of the
// changed rows; the end's report kept for the page.
#include "console/web/WebSession.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "console/cells/WebCells.h"
#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

constexpr Key kEsc{Key::Kind::Char, 27};
constexpr Key kAltX{Key::Kind::Extended, 45};
constexpr Key kCtrlC{Key::Kind::Char, 3};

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

// A Ctrl+C kept already: the program is to end, and nothing is held for a save.
TEST(WebSession, AKeptCtrlCEndsTheWaitBeforeItBegins) {
  WebSession session;
  session.press(kCtrlC);
  EXPECT_FALSE(session.waitAside(0));
  EXPECT_TRUE(session.keyReady());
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
