// The results file tests' shared bytes.
#include "support/FileEnds.h"

namespace testing_support {

const std::string kStartRecord =
    "Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
    "y=0.000000000000000000\r\nhexb=$0\r\n\r\n";
const std::string kMark(1, '\x1a');

const std::vector<MarkCase>& markCases() {
  const std::string kA200(200, 'a');
  const std::string kLine = "line\r\n";
  const std::string mark(1, '\x1a');  // not kMark: the cases are made before main
  // A mark followed by any other byte is text and stays; before, the save cut the file at
  // the first mark of its last 128 bytes, whatever followed it, and glued the record onto
  // what was left ("keep\x1aafter-the-mark" became "keep" and the record).
  static const std::vector<MarkCase> cases = {
      MarkCase{"MarkLastByte", kLine + mark, kLine},
      MarkCase{"RunOfMarks", kLine + std::string(40, '\x1a'), kLine},
      MarkCase{"RunBeginsOnFirstByteOfWindow", kA200 + "\n" + std::string(128, '\x1a'),
               kA200 + "\n"},
      MarkCase{"RunBeginsJustBeforeWindowIsKept", kA200 + "\n" + std::string(129, '\x1a'),
               kA200 + "\n" + std::string(129, '\x1a') + "\r\n"},
      MarkCase{"RegressionTextAfterTheMarkStays", "keep" + mark + "after-the-mark",
               "keep" + mark + "after-the-mark\r\n"},
      MarkCase{"MarkWithTextInWindowStays", kA200 + mark + std::string(50, 'b') + "\r\n",
               kA200 + mark + std::string(50, 'b') + "\r\n"},
      MarkCase{"OnlyTheLastRunIsCut", "x" + mark + "bb" + mark + mark + "cc\r\n" + mark + mark,
               "x" + mark + "bb" + mark + mark + "cc\r\n"},
      MarkCase{"KeptTextWithoutLineEndGetsOne", "no line end" + mark, "no line end\r\n"},
      MarkCase{"TextWithoutMarkOrLineEnd", "abc", "abc\r\n"},
      MarkCase{"LineFeedAloneIsALineEnd", "abc\n", "abc\n"},
      MarkCase{"LongFileWithoutLineEnd", kA200 + kA200, kA200 + kA200 + "\r\n"},
      MarkCase{"FileIsOnlyMarks", mark + mark + mark, ""},
  };
  return cases;
}

}  // namespace testing_support
