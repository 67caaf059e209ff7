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
  // A mark followed by any other byte is text and stays; before, the save cut the file at
  // the first mark of its last 128 bytes, whatever followed it, and glued the record onto
  // what was left ("keep\x1aafter-the-mark" became "keep" and the record).
  static const std::vector<MarkCase> cases = {
      MarkCase{"MarkLastByte", kLine + kMark, kLine},
      MarkCase{"RunOfMarks", kLine + std::string(40, '\x1a'), kLine},
      MarkCase{"RunBeginsOnFirstByteOfWindow", kA200 + "\n" + std::string(128, '\x1a'),
               kA200 + "\n"},
      MarkCase{"RunBeginsJustBeforeWindowIsKept", kA200 + "\n" + std::string(129, '\x1a'),
               kA200 + "\n" + std::string(129, '\x1a') + "\r\n"},
      MarkCase{"RegressionTextAfterTheMarkStays", "keep" + kMark + "after-the-mark",
               "keep" + kMark + "after-the-mark\r\n"},
      MarkCase{"MarkWithTextInWindowStays", kA200 + kMark + std::string(50, 'b') + "\r\n",
               kA200 + kMark + std::string(50, 'b') + "\r\n"},
      MarkCase{"OnlyTheLastRunIsCut", "x" + kMark + "bb" + kMark + kMark + "cc\r\n" + kMark + kMark,
               "x" + kMark + "bb" + kMark + kMark + "cc\r\n"},
      MarkCase{"KeptTextWithoutLineEndGetsOne", "no line end" + kMark, "no line end\r\n"},
      MarkCase{"TextWithoutMarkOrLineEnd", "abc", "abc\r\n"},
      MarkCase{"LineFeedAloneIsALineEnd", "abc\n", "abc\n"},
      MarkCase{"LongFileWithoutLineEnd", kA200 + kA200, kA200 + kA200 + "\r\n"},
      MarkCase{"FileIsOnlyMarks", kMark + kMark + kMark, ""},
  };
  return cases;
}

}  // namespace testing_support
