// The results file on every platform: the record's bytes, appending after old content,
// the end-of-file marks and the line end before a record, and the names that take no save.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "results/SaveSteps.h"
#include "results/ResultsFile.h"
#include "support/CalcHarness.h"
#include "support/RealLiteral.h"
#include "support/ResultsFixture.h"

using namespace zorbix;
using namespace zorbix::results;
using namespace testing_support;

namespace {

using testing_support::operator""_r;

namespace fs = std::filesystem;

// --- The record ------------------------------------------------------------------------

struct RecordCase {
  // Becomes the test's suffix through the generator lambda of the suite, so it must be unique
  // there and hold only characters that GoogleTest accepts in a name.
  const char* name;
  std::function<void(CalcState&)> change;  // applied to the state right after start
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordBytes : public testing::TestWithParam<RecordCase> {};

// The change goes straight into the state instead of through keys, so a case can pair values
// freely, such as a typed entry of 12.5 with an x of 7.
TEST_P(RecordBytes, MatchesLineForLine) {
  CalcHarness calc;
  GetParam().change(calc.state());
  EXPECT_EQ(resultsRecord(calc.state()), GetParam().expected);
}

// Rad has no flag set here: it is the state in which both other angle flags are off. A caller that
// wants Grd must set grdMode after this call, or it is cleared again.
void toRad(CalcState& s) { s.degMode = false; s.grdMode = false; }

// Positive hex values carry no leading zeros, while negative ones show their 32-bit two's
// complement: -2147418111 is 4294967296 - 2147418111 = 2147549185, or $80010001. In the exponent
// form a blank stands where a minus sign would, so 1e40 and -1e40 give texts of equal length.
// Minus zero compares equal to zero, and the expected record has no Mem line for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordBytes,
    testing::Values(
        RecordCase{"RightAfterStart", [](CalcState&) {}, kStartRecord},
        RecordCase{"BinRad",
                   [](CalcState& s) { s.binMode = true; toRad(s); s.hexa = 5; s.puffer = "101"; },
                   "Bin\r\nPuffer=101\r\nx=0.000000000000000000\r\nhexa=$5\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"HexGrd",
                   [](CalcState& s) {
                     s.hexMode = true; toRad(s); s.grdMode = true;
                     s.hexa = 255; s.hexb = 4096; s.puffer = "FF";
                   },
                   "Hex\r\nGrd\r\nPuffer=FF\r\nx=0.000000000000000000\r\nhexa=$FF\r\n"
                   "y=0.000000000000000000\r\nhexb=$1000\r\n\r\n"},
        RecordCase{"TimeWithEntryPending",
                   [](CalcState& s) { s.timeMode = true; s.x = 2.5_r; s.puffer = "1:30"; },
                   "Time\r\nDeg\r\nPuffer=1:30\r\nx=2.500000000000000000\r\nhexa=$0\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"DezRadHasNoModeOrAngleLine", [](CalcState& s) { toRad(s); },
                   "Puffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"TypedEntryIsNotConvertedFirst",
                   [](CalcState& s) { s.x = 7; s.puffer = "12.5"; },
                   "Deg\r\nPuffer=12.5\r\nx=7.000000000000000000\r\nhexa=$0\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"MemoryBetweenPufferAndX", [](CalcState& s) { s.mem = -2.5_r; },
                   "Deg\r\nPuffer=\r\nMem=-2.500000000000000000\r\nx=0.000000000000000000\r\n"
                   "hexa=$0\r\ny=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"NegativeZeroMemoryHasNoLine", [](CalcState& s) { s.mem = -0.0_r; },
                   kStartRecord},
        RecordCase{"ZerosAreKept",
                   [](CalcState& s) { s.mem = 10.0_r / 3; s.x = 0.00123_r; s.y = -5; },
                   "Deg\r\nPuffer=\r\nMem=3.333333333333333330\r\nx=0.001230000000000000\r\n"
                   "hexa=$0\r\ny=-5.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"ExponentFormKeepsItsBlank",
                   [](CalcState& s) { s.x = 1e40_r; s.y = -1e40_r; },
                   "Deg\r\nPuffer=\r\nx= 1.00000000000000000E+0040\r\nhexa=$0\r\n"
                   "y=-1.00000000000000000E+0040\r\nhexb=$0\r\n\r\n"},
        RecordCase{"NegativeHexIsEightDigits",
                   [](CalcState& s) { s.hexa = -2147418111; s.hexb = -1; },
                   "Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$80010001\r\n"
                   "y=0.000000000000000000\r\nhexb=$FFFFFFFF\r\n\r\n"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// --- Saving ----------------------------------------------------------------------------

TEST_F(ResultsFileTest, TwoSavesAppendTwoRecordsAfterOldContent) {
  writeBytes(path, "earlier\r\n");
  saveResults(calc.calc);
  // Taken before mem changes: the two records must differ by the Mem line, or the last check could
  // not tell their order.
  const std::string first = record();
  calc.state().mem = -2.5_r;
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), "earlier\r\n" + first + record());
}

TEST_F(ResultsFileTest, SaveChangesNeitherStateNorScreen) {
  CalcState& s = calc.state();
  // The entry "12" disagrees with x = 2.5 on purpose: a save that converted the entry first would
  // alter x and be caught.
  s.x = 2.5_r; s.mem = 3; s.puffer = "12"; s.hexa = -1; s.key = 60;
  // Has to be a copy, since s refers to the live state and would otherwise be compared with
  // itself.
  const CalcState before = s;
  const std::string image = screenImage(calc.screen);
  saveResults(calc.calc);
  EXPECT_TRUE(stateFields(s) == stateFields(before));
  EXPECT_EQ(screenImage(calc.screen), image);
  EXPECT_FALSE(calc.console.closed());
}

TEST_F(ResultsFileTest, F2KeySavesThroughTheKeyLoop) {
  // The second F2 shows that the loop still takes keys after a save, and the two equal records
  // that saving leaves no trace in the next one.
  EXPECT_TRUE(calc.press("<F2> <F2>"));
  EXPECT_EQ(readBytes(path), kStartRecord + kStartRecord);
}

// --- The end-of-file marks, and the line end before the record -------------------------

struct MarkCase {
  const char* name;
  std::string existing;
  // For example, "abc" is kept as "abc\r\n", but "abc\n" stays as it is, because a lone line feed
  // already ends the line.
  std::string keptBeforeRecord;  // the old content kept, with the line end a save adds
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class EndOfFileMark : public ResultsFileTest, public testing::WithParamInterface<MarkCase> {};

// After the first save the file ends with the record's own line end, so the second save has
// nothing to cut and no line end to add.
TEST_P(EndOfFileMark, CutsOnlyARunOfMarksThatEndsTheFile) {
  writeBytes(path, GetParam().existing);
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), GetParam().keptBeforeRecord + kStartRecord);
  // The next save appends after the record: the cut marks are gone.
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), GetParam().keptBeforeRecord + kStartRecord + kStartRecord);
}

// Longer than the 128-byte window, so the window's edge falls inside the file. With 200 letters, a
// line feed and 128 marks, the file has 329 bytes and the window starts at offset 201, exactly on
// the first mark. With 129 marks it starts at 202, one byte into the run; the whole run then
// counts as text and gets a line end after it.
const std::string kA200(200, 'a');
// A separate constant, because a hex escape swallows any hex digits that follow: in "\x1aafter"
// the letters "af" would become part of the escape.
const std::string kMark(1, '\x1a');
const std::string kLine = "line\r\n";

// A mark followed by any other byte is text and stays; before, the save cut the file at
// the first mark of its last 128 bytes, whatever followed it, and glued the record onto
// what was left ("keep\x1aafter-the-mark" became "keep" and the record).
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfFileMark,
    testing::Values(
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
        MarkCase{"FileIsOnlyMarks", kMark + kMark + kMark, ""}),
    [](const testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

struct UnopenableCase {
  const char* name;
  // Runs inside the test body, since the directory it needs belongs to the fixture and is not
  // known when the suite is instantiated.
  std::function<std::string(const std::string& dir)> makePath;  // sets up, gives the path
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

// --- Files that cannot be opened or created: silent, nothing changed -------------------

class Unopenable : public ResultsFileTest, public testing::WithParamInterface<UnopenableCase> {};

TEST_P(Unopenable, SavesNothingSaysNothing) {
  // The argument is evaluated before the call, so whatever makePath sets up is already in place
  // when the helper starts.
  expectNothingSaved(GetParam().makePath(dir));
}

// The three cases fail for different reasons: a path component that is no directory, a name
// already taken by a directory, and a parent that does not exist. The last also shows that a save
// creates no directories.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unopenable,
    testing::Values(
        UnopenableCase{"ParentIsARegularFile",
                       [](const std::string& d) {
                         writeBytes(d + "/plain", "x");
                         return d + "/plain/ERGEBNIS.TXT";
                       }},
        UnopenableCase{"NameIsADirectory",
                       [](const std::string& d) {
                         fs::create_directory(d + "/ERGEBNIS.TXT");
                         return d + "/ERGEBNIS.TXT";
                       }},
        UnopenableCase{"ParentMissing",
                       [](const std::string& d) { return d + "/missing/ERGEBNIS.TXT"; }}),
    [](const testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

// With nobody else holding the lock, the first attempt must get it, so the wait callback is never
// called.
TEST_F(ResultsFileTest, AFreeLockIsNotWaitedFor) {
  bool waited = false;
  // The comma expression records the call and then returns true, which means keep waiting. An
  // unexpected wait would therefore show up in the check of waited rather than as a save given up.
  calc.calc.waitAside = [&waited](int) { return waited = true, true; };
  EXPECT_TRUE(calc.press("<F2>"));
  EXPECT_FALSE(waited);
  EXPECT_EQ(readBytes(path), kStartRecord);
}

}  // namespace
