// The results file on POSIX: the file's mode, links, FIFOs and devices, permissions that
// bind in an unprivileged child, another program's flock, full disks through a file size
// limit, an append-only file, injected faults of the system calls, and many processes
// saving at once.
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

#include "results/posix/PosixFile.h"
#include "results/ResultsFile.h"
#include "support/CalcHarness.h"
#include "support/ResultsFixture.h"

using namespace zorbix;
using namespace zorbix::results;
using namespace testing_support;

namespace {

namespace fs = std::filesystem;

struct UnopenableCase {
  const char* name;
  std::function<std::string(const std::string& dir)> makePath;  // sets up, gives the path
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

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

TEST_F(ResultsFileTest, LinkIsWrittenThrough) {
  const std::string target = dir + "/target.txt";
  writeBytes(target, "kept\r\n");
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  saveResults(calc.calc);
  EXPECT_EQ(readBytes(target), "kept\r\n" + kStartRecord);
}

class UnopenablePosix : public ResultsFileTest, public testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenablePosix, SavesNothingSaysNothing) {
  expectNothingSaved(GetParam().makePath(dir));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenablePosix,
    testing::Values(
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

class InjectedFault : public ResultsFileTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, EndsProgramAndLeavesEarlierBytes) {
  FileCalls calls;
  expectFaultLeavesEarlierBytes(GetParam(), calls);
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

TEST_F(ResultsFileTest, ConcurrentSavesNeverInterleaveOrGetLost) {
  constexpr int kProcesses = 8;
  constexpr int kSavesEach = 200;
  // The first saves race for the mark: a cut outside the lock would drop a record.
  writeBytes(path, "earlier\r\n" + kMark + kMark);

  const std::map<std::string, int> expected = concurrentRecords(calc.state(), kProcesses, kSavesEach);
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
        markConcurrentSave(calc.state(), p, i);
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

  expectWholeRecords(readBytes(path), expected);
}

}  // namespace
