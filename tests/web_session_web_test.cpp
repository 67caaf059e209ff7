// The web page's session: keys queued as the page hands them, read in order without a
// wait, and each present bringing the packed cells of the changed rows.
#include "console/web/WebSession.h"

#include <gtest/gtest.h>

#include "console/web/WebCells.h"
#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

TEST(WebSession, KeysComeInTheOrderHandedWithoutAWait) {
  WebSession session;
  EXPECT_EQ(session.problem(), "");
  Key key;
  EXPECT_FALSE(session.keys().poll(key));
  session.press({Key::Kind::Char, 27});
  session.press({Key::Kind::Extended, 45});
  EXPECT_TRUE(session.keyWaiting());
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, (Key{Key::Kind::Char, 27}));
  ASSERT_TRUE(session.keys().poll(key));
  EXPECT_EQ(key, (Key{Key::Kind::Extended, 45}));
  EXPECT_FALSE(session.keyWaiting());
  EXPECT_TRUE(session.waitAside(100));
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
  const std::uint32_t* cell = session.cells() + (80 + 2) * web::kWordsPerCell;
  EXPECT_EQ(cell[0], U'7');
  EXPECT_EQ(cell[1], web::rgbOf(kYellow));
  EXPECT_EQ(session.finish(5), 5);
}

}  // namespace
}  // namespace zorbix::console
