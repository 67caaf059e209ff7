// The results file on Windows: another program's lock (LockFileEx), names that are no
// regular file (the NUL device, a named pipe), a read-only file, injected faults of the
// Win32 calls with the statuses of their POSIX causes, and many threads saving at once,
// each through its own handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "results/windows/Win32File.h"
#include "results/ResultsFile.h"
#include "support/CalcHarness.h"
#include "support/ResultsFixture.h"

using namespace zorbix;
using namespace zorbix::results;
using namespace testing_support;

namespace {

// Holds the results file's lock through a handle of its own, as another program would.
struct HeldLock {
  explicit HeldLock(const std::string& path)
      : handle(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, 0, nullptr)) {
    OVERLAPPED from{};
    locked = handle != INVALID_HANDLE_VALUE &&
             ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from) != 0;
  }
  ~HeldLock() { close(); }
  void close() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  void release() {
    OVERLAPPED from{};
    ::UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &from);
  }
  HANDLE handle;
  bool locked = false;
};

TEST_F(ResultsFileTest, AHeldLockIsWaitedForInStepsThatCanGiveUp) {
  writeBytes(path, "earlier\r\n");
  std::vector<int> steps;
  {
    HeldLock other(path);
    ASSERT_TRUE(other.locked);
    calc.calc.waitAside = [&steps](int milliseconds) {
      steps.push_back(milliseconds);
      return steps.size() < 8;  // then the user types Ctrl+C, say
    };
    saveResults(calc.calc);
  }
  EXPECT_EQ(readBytes(path), "earlier\r\n");  // given up: nothing written
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 8, 16, 32, 32, 32}));
}

TEST_F(ResultsFileTest, TheSaveGoesOnOnceTheLockIsReleased) {
  writeBytes(path, "earlier\r\n" + kMark);
  int waits = 0;
  {
    HeldLock other(path);
    ASSERT_TRUE(other.locked);
    FileCalls calls;
    calls.waitForLock = [&](int) {
      if (++waits == 3) other.release();
      return true;
    };
    saveResults(calc.calc, calls);
  }
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(readBytes(path), "earlier\r\n" + kStartRecord);
  EXPECT_FALSE(calc.console.closed());
}

// The other save was the first one and failed: it removed the empty file it had created
// and let go of the lock. This save then writes to the name, not to the removed file.
TEST_F(ResultsFileTest, AFileRemovedWhileTheLockWasWaitedForIsOpenedAgain) {
  {
    // Windows keeps a removed file open to its handles with its delete pending; wine 8
    // reports no pending delete, so that a save cannot tell the file was removed.
    const std::string probe = dir + "/probe";
    HeldLock open(probe);
    EXPECT_NE(::DeleteFileA(probe.c_str()), 0);
    FILE_STANDARD_INFO info{};
    ::GetFileInformationByHandleEx(open.handle, FileStandardInfo, &info, sizeof info);
    if (info.DeletePending == FALSE && info.NumberOfLinks > 0) {
      GTEST_SKIP() << "a removed file's pending delete is not reported here";
    }
  }
  HeldLock other(path);
  ASSERT_TRUE(other.locked);
  FileCalls calls;
  calls.waitForLock = [&](int) {
    if (other.handle != INVALID_HANDLE_VALUE) {
      EXPECT_NE(::DeleteFileA(path.c_str()), 0);
      other.release();
      other.close();
    }
    return true;
  };
  saveResults(calc.calc, calls);
  EXPECT_FALSE(calc.console.closed()) << calc.console.report();
  EXPECT_EQ(readBytes(path), kStartRecord);
}

// A save that created the file and then failed leaves no empty file behind; one that found
// the file there, empty, leaves it.
TEST_F(ResultsFileTest, AFailedFirstSaveLeavesNoFileButKeepsAnEmptyOneItFound) {
  FileCalls calls;
  calls.write = [](HANDLE, const void*, DWORD, DWORD*) {
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
  };
  saveResults(calc.calc, calls);
  EXPECT_EQ(calc.console.exitStatus(), ENOSPC);
  EXPECT_FALSE(std::filesystem::exists(path));

  CalcHarness again;
  again.calc.resultsPath = path;
  writeBytes(path, "");
  saveResults(again.calc, calls);
  EXPECT_EQ(again.console.exitStatus(), ENOSPC);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(readBytes(path), "");
}

TEST_F(ResultsFileTest, TheNulDeviceTakesNoSave) {
  calc.calc.resultsPath = "NUL";
  const std::vector<std::string> listing = contents(dir);
  EXPECT_TRUE(calc.press("<F2> 1"));
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(calc.display(), "1");
  EXPECT_EQ(contents(dir), listing);
}

// A named pipe with a reader opens, but takes no record: nothing reaches the reader.
TEST_F(ResultsFileTest, ANamedPipeWithAReaderGetsNothing) {
  const std::string name = "\\\\.\\pipe\\zorbix-results-" + std::to_string(::GetCurrentProcessId());
  const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                           1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  calc.calc.resultsPath = name;
  EXPECT_TRUE(calc.press("<F2> 1"));
  char buffer[64];
  DWORD got = 0;
  ::ReadFile(server, buffer, sizeof buffer, &got, nullptr);  // no wait: the pipe is PIPE_NOWAIT
  ::CloseHandle(server);
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(calc.display(), "1");
}

TEST_F(ResultsFileTest, AReadOnlyFileIsSkippedSilently) {
  writeBytes(path, "earlier\r\n");
  ASSERT_NE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  const HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (writer != INVALID_HANDLE_VALUE) {
    // wine run by root maps the attribute to the file's mode bits, which bind root in nothing.
    ::CloseHandle(writer);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "the read-only attribute does not keep writers out here";
  }
  saveResults(calc.calc);
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(readBytes(path), "earlier\r\n");
}

class InjectedFault : public ResultsFileTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, EndsProgramAndLeavesEarlierBytes) {
  FileCalls calls;
  expectFaultLeavesEarlierBytes(GetParam(), calls);
}

BOOL failWith(DWORD error) {
  ::SetLastError(error);
  return FALSE;
}

BOOL writeFile(HANDLE file, const void* data, DWORD size, DWORD* written) {
  return ::WriteFile(file, data, size, written, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InjectedFault,
    testing::Values(
        FaultCase{"WriteStopsShortThenTheDiskIsFull",
                  [](FileCalls& c) {
                    auto calls = std::make_shared<int>(0);
                    c.write = [calls](HANDLE file, const void* data, DWORD size, DWORD* written) {
                      if (++*calls == 1) return writeFile(file, data, size < 10 ? size : 10, written);
                      if (*calls == 2) return failWith(ERROR_DISK_FULL);
                      return writeFile(file, data, size, written);  // the disk has room again
                    };
                  },
                  ENOSPC},
        FaultCase{"TheFileGrowsTooLarge",
                  [](FileCalls& c) {
                    auto calls = std::make_shared<int>(0);
                    c.write = [calls](HANDLE file, const void* data, DWORD size, DWORD* written) {
                      if (++*calls == 1) return failWith(ERROR_FILE_TOO_LARGE);
                      return writeFile(file, data, size, written);  // the mark goes back
                    };
                  },
                  EFBIG},
        FaultCase{"FlushFails", [](FileCalls& c) { c.sync = [](HANDLE) { return failWith(ERROR_IO_DEVICE); }; },
                  EIO},
        FaultCase{"CloseFailsAfterClosing",
                  [](FileCalls& c) {
                    c.close = [](HANDLE file) {
                      ::CloseHandle(file);
                      return failWith(ERROR_IO_DEVICE);
                    };
                  },
                  EIO}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(ResultsFileTest, ShortWritesStillGiveWholeRecord) {
  writeBytes(path, "earlier\r\n");
  FileCalls calls;
  calls.write = [](HANDLE file, const void* data, DWORD size, DWORD* written) {
    return writeFile(file, data, size < 7 ? size : 7, written);
  };
  saveResults(calc.calc, calls);
  EXPECT_FALSE(calc.console.closed()) << calc.console.report();
  EXPECT_EQ(readBytes(path), "earlier\r\n" + kStartRecord);
}

// Threads of one process, each with a calculator and a handle of its own: Windows locks
// one handle against another, so they meet as separate programs would (many programs at
// once run under make compare-windows).
TEST_F(ResultsFileTest, ConcurrentSavesNeverInterleaveOrGetLost) {
  constexpr int kThreads = 6;
  constexpr int kSavesEach = 150;
  // The first saves race for the mark: a cut outside the lock would drop a record.
  writeBytes(path, "earlier\r\n" + kMark + kMark);
  std::vector<std::unique_ptr<CalcHarness>> calcs;
  for (int t = 0; t < kThreads; ++t) {
    calcs.push_back(std::make_unique<CalcHarness>());
    calcs.back()->calc.resultsPath = path;
  }
  const std::map<std::string, int> expected = concurrentRecords(calcs[0]->state(), kThreads, kSavesEach);
  std::atomic<bool> go{false};
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      CalcHarness& mine = *calcs[static_cast<std::size_t>(t)];
      for (int i = 0; i < kSavesEach; ++i) {
        markConcurrentSave(mine.state(), t, i);
        saveResults(mine.calc);
        if (mine.console.closed()) ++failed;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), 0);

  expectWholeRecords(readBytes(path), expected);
}

}  // namespace
