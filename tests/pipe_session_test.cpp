// The pipe mode's session on every platform: keys decoded from the byte source, the final
// screen's text on the output, and what standard error gets at the end, a failed write of
// that text included.
#include "console/terminal/PipeSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

// Its bytes, then the end of the input.
class ScriptedSource : public ByteSource {
 public:
  explicit ScriptedSource(std::string bytes) : bytes_(std::move(bytes)) {}
  Wait wait(int, bool, bool) override { return Wait::Ready; }
  long read(char* buffer, std::size_t size) override {
    const std::size_t n = bytes_.copy(buffer, size);
    bytes_.erase(0, n);
    return static_cast<long>(n);
  }
  int endingStatus() const override { return 0; }
  bool takeDisturbance() override { return false; }

 private:
  std::string bytes_;
};

// What the session wrote, and the errno its screen's write gives.
struct Written {
  int screenError = 0;
  std::string screen;
  std::vector<std::string> errors;
};

PipeSession::Output outputTo(Written& written) {
  return {[&written](std::string_view text) {
            written.screen += text;
            return written.screenError;
          },
          [&written](std::string_view text) { written.errors.emplace_back(text); }};
}

Key nextKey(KeyInput& keys) {
  Key key;
  while (!keys.poll(key)) keys.wait();
  return key;
}

TEST(PipeSession, KeysFromTheBytesAndTheScreenAsTextAtTheEnd) {
  Written written;
  PipeSession session(std::make_unique<ScriptedSource>("4\x1b[19~"), outputTo(written));
  EXPECT_EQ(session.problem(), "");
  EXPECT_EQ(nextKey(session.keys()), (Key{Key::Kind::Char, '4'}));
  EXPECT_EQ(nextKey(session.keys()), (Key{Key::Kind::Extended, 66}));  // F8
  EXPECT_EQ(nextKey(session.keys()), (Key{Key::Kind::Closed, 0}));
  session.console().gotoXY(3, 2);
  session.console().write("42");
  EXPECT_EQ(written.screen, "");  // nothing before the end
  EXPECT_EQ(session.finish(0), 0);
  EXPECT_EQ(written.screen, "\n  42\n");
  EXPECT_TRUE(written.errors.empty());
  EXPECT_EQ(session.finish(0), 0);  // once only
  EXPECT_EQ(written.screen, "\n  42\n");
}

// A final screen that could not be written is reported after the console's own report, and
// its errno is the status unless the program was already ending with another.
TEST(PipeSession, AFailedWriteOfTheScreenIsReportedWithItsErrnoAsTheStatus) {
  const std::string noSpace = std::string("zorbix: cannot write the screen: ") + std::strerror(ENOSPC) + "\n";
  struct Case {
    const char* name;
    int screenError;
    int status;                 // the program ends with
    const char* report;         // the console's, or none
    int expected;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"written", 0, 0, nullptr, 0, {}},
      {"disk full", ENOSPC, 0, nullptr, ENOSPC, {noSpace}},
      {"disk full after Ctrl+Break", ENOSPC, 255, nullptr, 255, {noSpace}},
      {"disk full after a failed save", ENOSPC, EIO, "zorbix: cannot save to X: failed", EIO,
       {"zorbix: cannot save to X: failed\n", noSpace}},
      {"a failed save alone", 0, EIO, "zorbix: cannot save to X: failed", EIO,
       {"zorbix: cannot save to X: failed\n"}},
  };
  for (const Case& c : cases) {
    Written written;
    written.screenError = c.screenError;
    PipeSession session(std::make_unique<ScriptedSource>(""), outputTo(written));
    if (c.report != nullptr) session.console().close(c.status, c.report);
    EXPECT_EQ(session.finish(c.status), c.expected) << c.name;
    EXPECT_EQ(written.errors, c.errors) << c.name;
  }
}

}  // namespace
}  // namespace zorbix::console
