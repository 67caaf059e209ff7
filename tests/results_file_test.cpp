// The F2 record, byte for byte, and its append to the results file: the end-of-file marks
// and the line end before the record, files that cannot be opened (FIFOs and devices
// among them), the wait for another save's lock, failures that must leave earlier records
// intact, and many processes saving at once.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "results/FileCalls.h"
#include "results/ResultsFile.h"
#include "support/CalcHarness.h"

using namespace zorbix;
using namespace zorbix::results;

namespace {

namespace fs = std::filesystem;
using testing_support::CalcHarness;

// The record of a calculator just started: Dez, Deg, nothing typed, all registers 0.
const std::string kStartRecord =
    "Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
    "y=0.000000000000000000\r\nhexb=$0\r\n\r\n";

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Everything a save must leave alone: the state record, and every cell and the cursor.
auto stateFields(const CalcState& s) {
  return std::tie(s.x, s.y, s.mem, s.scratch, s.hexa, s.hexb, s.puffer, s.sepAllowed,
                  s.valCode, s.binMode, s.hexMode, s.timeMode, s.degMode, s.grdMode, s.key,
                  s.lastFunc, s.pendingOp, s.displayRow, s.savedCol);
}

std::string screenImage(const console::ScreenModel& screen) {
  std::string image;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int col = 1; col <= screen.columns(); ++col) {
      image += static_cast<char>(screen.cell(col, row).ch);
      image += static_cast<char>(screen.cell(col, row).colour);
    }
  }
  return image + std::to_string(screen.whereX()) + "," + std::to_string(screen.whereY());
}

// Every entry under dir with the bytes of the regular files among them.
std::vector<std::string> contents(const std::string& dir) {
  std::vector<std::string> listing;
  for (auto& entry : fs::recursive_directory_iterator(dir)) {
    listing.push_back(entry.path().string());
    if (entry.is_regular_file()) listing.back() += ":" + readBytes(entry.path().string());
  }
  return listing;
}

// A fresh directory per test; the results file goes inside it (no chdir: tests run in
// parallel). Permissions are opened up again before removal.
class ResultsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "zorbix-results-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir = pattern;
    path = dir + "/ERGEBNIS.TXT";
    calc.calc.resultsPath = path;
  }
  void TearDown() override {
    std::error_code ignored;
    for (auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  std::string record() const { return resultsRecord(calc.calc.state); }

  std::string dir;
  std::string path;
  CalcHarness calc;
};

// --- The record ------------------------------------------------------------------------

struct RecordCase {
  const char* name;
  std::function<void(CalcState&)> change;  // applied to the state right after start
  std::string expected;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordBytes : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordBytes, MatchesLineForLine) {
  CalcHarness calc;
  GetParam().change(calc.state());
  EXPECT_EQ(resultsRecord(calc.state()), GetParam().expected);
}

void toRad(CalcState& s) { s.degMode = false; s.grdMode = false; }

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
                   [](CalcState& s) { s.timeMode = true; s.x = 2.5; s.puffer = "1:30"; },
                   "Time\r\nDeg\r\nPuffer=1:30\r\nx=2.500000000000000000\r\nhexa=$0\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"DezRadHasNoModeOrAngleLine", [](CalcState& s) { toRad(s); },
                   "Puffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"TypedEntryIsNotConvertedFirst",
                   [](CalcState& s) { s.x = 7; s.puffer = "12.5"; },
                   "Deg\r\nPuffer=12.5\r\nx=7.000000000000000000\r\nhexa=$0\r\n"
                   "y=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"MemoryBetweenPufferAndX", [](CalcState& s) { s.mem = -2.5L; },
                   "Deg\r\nPuffer=\r\nMem=-2.500000000000000000\r\nx=0.000000000000000000\r\n"
                   "hexa=$0\r\ny=0.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"NegativeZeroMemoryHasNoLine", [](CalcState& s) { s.mem = -0.0L; },
                   kStartRecord},
        RecordCase{"ZerosAreKept",
                   [](CalcState& s) { s.mem = 10.0L / 3; s.x = 0.00123L; s.y = -5; },
                   "Deg\r\nPuffer=\r\nMem=3.333333333333333330\r\nx=0.001230000000000000\r\n"
                   "hexa=$0\r\ny=-5.000000000000000000\r\nhexb=$0\r\n\r\n"},
        RecordCase{"ExponentFormKeepsItsBlank",
                   [](CalcState& s) { s.x = 1e40L; s.y = -1e40L; },
                   "Deg\r\nPuffer=\r\nx= 1.00000000000000000E+0040\r\nhexa=$0\r\n"
                   "y=-1.00000000000000000E+0040\r\nhexb=$0\r\n\r\n"},
        RecordCase{"NegativeHexIsEightDigits",
                   [](CalcState& s) { s.hexa = -2147418111; s.hexb = -1; },
                   "Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$80010001\r\n"
                   "y=0.000000000000000000\r\nhexb=$FFFFFFFF\r\n\r\n"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// --- Saving ----------------------------------------------------------------------------

TEST_F(ResultsFileTest, MissingFileIsCreatedWithModeLessUmask) {
  const mode_t old = ::umask(027);
  saveResults(calc.calc);
  ::umask(old);
  EXPECT_EQ(readBytes(path), kStartRecord);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(calc.console.closed());
}

TEST_F(ResultsFileTest, TwoSavesAppendTwoRecordsAfterOldContent) {
  writeBytes(path, "earlier\r\n");
  saveResults(calc.calc);
  const std::string first = record();
  calc.state().mem = -2.5L;
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), "earlier\r\n" + first + record());
}

TEST_F(ResultsFileTest, SaveChangesNeitherStateNorScreen) {
  CalcState& s = calc.state();
  s.x = 2.5L; s.mem = 3; s.puffer = "12"; s.hexa = -1; s.key = 60;
  const CalcState before = s;
  const std::string image = screenImage(calc.screen);
  saveResults(calc.calc);
  EXPECT_TRUE(stateFields(s) == stateFields(before));
  EXPECT_EQ(screenImage(calc.screen), image);
  EXPECT_FALSE(calc.console.closed());
}

TEST_F(ResultsFileTest, F2KeySavesThroughTheKeyLoop) {
  EXPECT_TRUE(calc.press("<F2> <F2>"));
  EXPECT_EQ(readBytes(path), kStartRecord + kStartRecord);
}

TEST_F(ResultsFileTest, LinkIsWrittenThrough) {
  const std::string target = dir + "/target.txt";
  writeBytes(target, "kept\r\n");
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(target), "kept\r\n" + kStartRecord);
}

// --- The end-of-file marks, and the line end before the record -------------------------

struct MarkCase {
  const char* name;
  std::string existing;
  std::string keptBeforeRecord;  // the old content kept, with the line end a save adds
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class EndOfFileMark : public ResultsFileTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(EndOfFileMark, CutsOnlyARunOfMarksThatEndsTheFile) {
  writeBytes(path, GetParam().existing);
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), GetParam().keptBeforeRecord + kStartRecord);
  // The next save appends after the record: the cut marks are gone.
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), GetParam().keptBeforeRecord + kStartRecord + kStartRecord);
}

const std::string kA200(200, 'a');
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

// --- Files that cannot be opened or created: silent, nothing changed -------------------

struct UnopenableCase {
  const char* name;
  std::function<std::string(const std::string& dir)> makePath;  // sets up, gives the path
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

class Unopenable : public ResultsFileTest, public testing::WithParamInterface<UnopenableCase> {};

TEST_P(Unopenable, SavesNothingSaysNothing) {
  calc.calc.resultsPath = GetParam().makePath(dir);
  const std::string image = screenImage(calc.screen);
  const CalcState before = calc.state();
  const std::vector<std::string> listing = contents(dir);
  saveResults(calc.calc);
  EXPECT_EQ(contents(dir), listing);
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(screenImage(calc.screen), image);
  EXPECT_TRUE(stateFields(calc.state()) == stateFields(before));
}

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
                       [](const std::string& d) { return d + "/missing/ERGEBNIS.TXT"; }},
        // Only a regular file takes a record. Before, a FIFO held the program in open for
        // good, and a device was written to.
        UnopenableCase{"RegressionFifoWithoutReader",
                       [](const std::string& d) {
                         EXPECT_EQ(::mkfifo((d + "/ERGEBNIS.TXT").c_str(), 0666), 0);
                         return d + "/ERGEBNIS.TXT";
                       }},
        UnopenableCase{"LinkToADevice",
                       [](const std::string& d) {
                         EXPECT_EQ(::symlink("/dev/full", (d + "/ERGEBNIS.TXT").c_str()), 0);
                         return d + "/ERGEBNIS.TXT";
                       }},
        UnopenableCase{"LinkToNull",
                       [](const std::string& d) {
                         EXPECT_EQ(::symlink("/dev/null", (d + "/ERGEBNIS.TXT").c_str()), 0);
                         return d + "/ERGEBNIS.TXT";
                       }}),
    [](const testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

// Runs body in a child process as an ordinary user, so that permission bits bind even when
// the tests run as root. The child's exit status: 0 passed, 1 failed, 77 could not drop.
int runUnprivileged(const std::function<bool()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST_F(ResultsFileTest, ReadOnlyFileIsSkippedSilently) {
  writeBytes(path, "earlier\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);  // the unprivileged child must reach the file
  const int result = runUnprivileged([&] {
    saveResults(calc.calc);
    return !calc.console.closed();
  });
  if (result == 77) GTEST_SKIP() << "running as root and cannot switch to an ordinary user";
  EXPECT_EQ(result, 0) << "the console was closed";
  EXPECT_EQ(readBytes(path), "earlier\r\n");
}

TEST_F(ResultsFileTest, ReadOnlyDirectoryCreatesNothing) {
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  const int result = runUnprivileged([&] {
    saveResults(calc.calc);
    return !calc.console.closed();
  });
  if (result == 77) GTEST_SKIP() << "running as root and cannot switch to an ordinary user";
  EXPECT_EQ(result, 0) << "the console was closed";
  EXPECT_FALSE(fs::exists(path));
}

// --- Failed writes: the program ends with the errno, earlier bytes stay --------------------

// --- Another program's lock: waited for in steps that can give the save up ----------------

// Holds the results file's lock through an open file of its own, as another program would.
struct HeldLock {
  explicit HeldLock(const std::string& path)
      : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  }
  ~HeldLock() { if (fd >= 0) ::close(fd); }
  void release() { ::flock(fd, LOCK_UN); }
  int fd;
  bool locked = false;
};

// Before, F2 blocked in flock for as long as the other program held the lock, with the
// terminating signals held back.
TEST_F(ResultsFileTest, RegressionAHeldLockIsWaitedForInStepsThatCanGiveUp) {
  writeBytes(path, "earlier\r\n");
  HeldLock other(path);
  ASSERT_TRUE(other.locked);
  std::vector<int> steps;
  calc.calc.waitAside = [&steps](int milliseconds) {
    steps.push_back(milliseconds);
    return steps.size() < 8;  // then the user types Ctrl+C, say
  };
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(path), "earlier\r\n");  // given up: nothing written
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 8, 16, 32, 32, 32}));
}

TEST_F(ResultsFileTest, TheSaveGoesOnOnceTheLockIsReleased) {
  writeBytes(path, "earlier\r\n" + kMark);
  HeldLock other(path);
  ASSERT_TRUE(other.locked);
  int waits = 0;
  FileCalls calls;
  calls.waitForLock = [&](int) {
    if (++waits == 3) other.release();
    return true;
  };
  saveResults(calc.calc, calls);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(readBytes(path), "earlier\r\n" + kStartRecord);
  EXPECT_FALSE(calc.console.closed());
}

// The other save was the first one and failed: it removed the empty file it had created
// and let go of the lock. This save then writes to the name, not to the removed file.
TEST_F(ResultsFileTest, AFileRemovedWhileTheLockWasWaitedForIsOpenedAgain) {
  HeldLock other(path);
  ASSERT_TRUE(other.locked);
  FileCalls calls;
  calls.waitForLock = [&](int) {
    ::unlink(path.c_str());
    other.release();
    return true;
  };
  saveResults(calc.calc, calls);
  EXPECT_FALSE(calc.console.closed()) << calc.console.report();
  EXPECT_EQ(readBytes(path), kStartRecord);
}

TEST_F(ResultsFileTest, AFreeLockIsNotWaitedFor) {
  bool waited = false;
  calc.calc.waitAside = [&waited](int) { return waited = true, true; };
  EXPECT_TRUE(calc.press("<F2>"));
  EXPECT_FALSE(waited);
  EXPECT_EQ(readBytes(path), kStartRecord);
}

// A FIFO with a reader opens, but takes no record: nothing reaches the reader.
TEST_F(ResultsFileTest, FifoWithAReaderGetsNothing) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(calc.press("<F2> 1"));
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // no writer left and nothing written
  ::close(reader);
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(calc.display(), "1");
}

// Saves in a child whose file size limit lies inside the record, the way a disk fills up in
// the middle of it: the write stops short, then fails with EFBIG. The child's exit status
// is the status the console was closed with (0: not closed).
int saveWithSizeLimit(CalcHarness& calc, off_t limit) {
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(99);
    saveResults(calc.calc);
    ::_exit(calc.console.closed() ? calc.console.exitStatus() : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ResultsFileTest, RegressionPartRecordLeftOnFullDisk) {
  saveResults(calc.calc);
  calc.state().x = 1;
  saveResults(calc.calc);
  const std::string earlier = readBytes(path);
  calc.state().x = 2;
  EXPECT_EQ(saveWithSizeLimit(calc, static_cast<off_t>(earlier.size()) + 10), EFBIG);
  EXPECT_EQ(readBytes(path), earlier);
}

// Before, the file that the failed save had created stayed behind, empty.
TEST_F(ResultsFileTest, RegressionFailedFirstSaveLeavesNoFile) {
  EXPECT_EQ(saveWithSizeLimit(calc, 20), EFBIG);
  EXPECT_FALSE(fs::exists(path));
}

// A file that was there, empty, stays: only what the save created goes.
TEST_F(ResultsFileTest, FailedSaveKeepsAnEmptyFileItFound) {
  writeBytes(path, "");
  EXPECT_EQ(saveWithSizeLimit(calc, 20), EFBIG);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(readBytes(path), "");
}

TEST_F(ResultsFileTest, FullDiskEndsProgramWithItsErrno) {
  writeBytes(path, "earlier\r\n");
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{20, 20};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(99);
    const std::string image = screenImage(calc.screen);
    const CalcState before = calc.state();
    saveResults(calc.calc);
    const std::string& report = calc.console.report();
    const bool good = report.find('\n') == std::string::npos &&
                      report.find(path) != std::string::npos &&
                      report.find(std::strerror(EFBIG)) != std::string::npos &&
                      screenImage(calc.screen) == image &&
                      stateFields(calc.state()) == stateFields(before);
    ::_exit(!calc.console.closed() ? 0 : good ? calc.console.exitStatus() : 98);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  EXPECT_EQ(readBytes(path), "earlier\r\n");
}

TEST_F(ResultsFileTest, FullDiskThroughF2EndsTheKeyLoop) {
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{20, 20};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(99);
    const bool ended = !calc.press("<F2> 1");
    ::_exit(ended ? calc.exitStatus() : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
}

TEST_F(ResultsFileTest, RegressionCutMarkLostOnFullDisk) {
  const std::string earlier = kStartRecord + "tail without a line end" + kMark + kMark;
  writeBytes(path, earlier);
  // Room for the old bytes, not for the line end and the record after the cut.
  EXPECT_EQ(saveWithSizeLimit(calc, static_cast<off_t>(earlier.size()) + 5), EFBIG);
  EXPECT_EQ(readBytes(path), earlier);
}

// An append-only file (chattr +a) takes records but refuses the cut at the mark: the save
// fails before anything is written, and the program ends on it.
TEST_F(ResultsFileTest, AppendOnlyFileRefusingTheCutIsLeftAlone) {
  const std::string earlier = "earlier\r\ntail" + kMark;
  writeBytes(path, earlier);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_APPEND_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (!set) {
    ::close(fd);
    GTEST_SKIP() << "cannot make the file append-only here: " << std::strerror(errno);
  }
  saveResults(calc.calc);
  flags &= ~FS_APPEND_FL;
  EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
  ::close(fd);
  ASSERT_TRUE(calc.console.closed());
  EXPECT_EQ(calc.console.exitStatus(), EPERM);
  EXPECT_EQ(readBytes(path), earlier);
}

// Faults that a real disk gives rarely: each call of the save made to fail in turn.
struct FaultCase {
  const char* name;
  std::function<void(FileCalls&)> inject;
  int status;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class InjectedFault : public ResultsFileTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, EndsProgramAndLeavesEarlierBytes) {
  const std::string earlier = "earlier\r\n" + kStartRecord + "tail" + kMark;
  writeBytes(path, earlier);
  FileCalls calls;
  GetParam().inject(calls);
  saveResults(calc.calc, calls);
  ASSERT_TRUE(calc.console.closed());
  EXPECT_EQ(calc.console.exitStatus(), GetParam().status);
  EXPECT_EQ(readBytes(path), earlier);
}

int failWith(int error) {
  errno = error;
  return -1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InjectedFault,
    testing::Values(
        FaultCase{"WriteStopsShortThenFails",
                  [](FileCalls& c) {
                    auto calls = std::make_shared<int>(0);
                    c.write = [calls](int fd, const void* data, std::size_t size) -> ssize_t {
                      if (++*calls == 1) return ::write(fd, data, size < 10 ? size : 10);
                      if (*calls == 2) return failWith(ENOSPC);
                      return ::write(fd, data, size);  // the disk has room again
                    };
                  },
                  ENOSPC},
        FaultCase{"SyncFails", [](FileCalls& c) { c.sync = [](int) { return failWith(EIO); }; },
                  EIO},
        FaultCase{"CloseFailsAfterClosing",
                  [](FileCalls& c) {
                    c.close = [](int fd) { ::close(fd); return failWith(EIO); };
                  },
                  EIO}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(ResultsFileTest, ShortAndInterruptedWritesStillGiveWholeRecord) {
  writeBytes(path, "earlier\r\n");
  FileCalls calls;
  auto count = std::make_shared<int>(0);
  calls.write = [count](int fd, const void* data, std::size_t size) -> ssize_t {
    if (++*count % 2 == 0) return failWith(EINTR);
    return ::write(fd, data, size < 7 ? size : 7);
  };
  auto syncs = std::make_shared<int>(0);
  calls.sync = [syncs](int fd) { return ++*syncs == 1 ? failWith(EINTR) : ::fdatasync(fd); };
  saveResults(calc.calc, calls);
  EXPECT_FALSE(calc.console.closed()) << calc.console.report();
  EXPECT_EQ(readBytes(path), "earlier\r\n" + kStartRecord);
}

// --- Many processes at once ------------------------------------------------------------

// Splits the file into records at their empty lines; rest gets whatever follows the last.
std::vector<std::string> splitRecords(const std::string& bytes, std::string& rest) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n\r\n", start)) != std::string::npos;) {
    records.push_back(bytes.substr(start, end + 4 - start));
    start = end + 4;
  }
  rest = bytes.substr(start);
  return records;
}

TEST_F(ResultsFileTest, ConcurrentSavesNeverInterleaveOrGetLost) {
  constexpr int kProcesses = 8;
  constexpr int kSavesEach = 200;
  // The first saves race for the mark: a cut outside the lock would drop a record.
  writeBytes(path, "earlier\r\n" + kMark + kMark);

  // Each save its own record: the entry names the process and the save.
  auto stateFor = [](CalcState& s, int process, int save) {
    s.puffer = std::to_string(process);
    s.puffer += '.';
    s.puffer += std::to_string(save);
    s.x = process * 1000 + save;
    s.hexa = process;
    s.hexb = -save;
  };
  std::map<std::string, int> expected;
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kSavesEach; ++i) {
      CalcState s = calc.state();
      stateFor(s, p, i);
      expected[resultsRecord(s)] += 1;
    }
  }
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kProcesses * kSavesEach));

  // The children wait at a closed pipe so that they all start saving at the same moment.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = ::fork();
    if (child == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      for (int i = 0; i < kSavesEach; ++i) {
        stateFor(calc.state(), p, i);
        saveResults(calc.calc);
        if (calc.console.closed()) ::_exit(1);
      }
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string bytes = readBytes(path);
  ASSERT_EQ(bytes.rfind("earlier\r\n", 0), 0u);
  std::string rest;
  const std::vector<std::string> records = splitRecords(bytes.substr(9), rest);
  EXPECT_EQ(rest, "");
  EXPECT_EQ(records.size(), static_cast<std::size_t>(kProcesses * kSavesEach));
  int unknown = 0;
  for (const std::string& r : records) {
    auto found = expected.find(r);
    if (found == expected.end() || found->second == 0) {
      ++unknown;
    } else {
      --found->second;
    }
  }
  EXPECT_EQ(unknown, 0) << "records that are torn, interleaved or repeated";
}

}  // namespace
