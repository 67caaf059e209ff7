// The Windows write loop: partial writes, the chunks it writes in, and the failures it
// reports as the errno of their cause.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "system/windows/WriteAll.h"

namespace {

using zorbix::windows::writeAll;

// Each call of the stand-in write does the next of these: a positive count takes that many
// bytes at most, 0 makes no progress, a negative one fails with that Win32 error.
struct Scripted {
  explicit Scripted(std::vector<long> script = {}) : steps(std::move(script)) {}
  std::vector<long> steps;
  std::string written;
  std::vector<DWORD> sizes;  // asked for, call by call
  std::size_t next = 0;
  BOOL operator()(HANDLE, const void* data, DWORD size, DWORD* done) {
    sizes.push_back(size);
    const long step = next < steps.size() ? steps[next++] : 1L << 30;
    if (step < 0) {
      ::SetLastError(static_cast<DWORD>(-step));
      return FALSE;
    }
    *done = static_cast<DWORD>(std::min<long>(step, static_cast<long>(size)));
    written.append(static_cast<const char*>(data), *done);
    return TRUE;
  }
};

TEST(WriteAll, GoesOnAfterPartialWritesAndGivesTheErrnoOfAFailure) {
  struct Case {
    const char* name;
    std::vector<long> steps;
    int result;
    std::string written;
  };
  const std::string text = "0123456789";
  const Case cases[] = {
      {"one write", {}, 0, text},
      {"partial writes", {3, 1, 4}, 0, text},
      {"no progress", {4, 0}, EIO, "0123"},
      {"disk full", {6, -ERROR_DISK_FULL}, ENOSPC, "012345"},
      {"file too large", {-ERROR_FILE_TOO_LARGE}, EFBIG, ""},
      {"the pipe's reader gone", {2, -ERROR_NO_DATA}, EPIPE, "01"},
      {"the pipe broken", {-ERROR_BROKEN_PIPE}, EPIPE, ""},
      {"no handle", {-ERROR_INVALID_HANDLE}, EBADF, ""},
      {"another error", {-ERROR_IO_DEVICE}, EIO, ""},
  };
  for (const Case& c : cases) {
    Scripted write(c.steps);
    EXPECT_EQ(writeAll(nullptr, text, std::ref(write)), c.result) << c.name;
    EXPECT_EQ(write.written, c.written) << c.name;
  }
}

TEST(WriteAll, WritesInChunksOfAtMost16KiB) {
  const std::string text(40000, 'x');
  Scripted write;
  EXPECT_EQ(writeAll(nullptr, text, std::ref(write)), 0);
  EXPECT_EQ(write.written, text);
  EXPECT_EQ(write.sizes, (std::vector<DWORD>{0x4000, 0x4000, 40000 - 2 * 0x4000}));
}

TEST(WriteAll, AFileGetsEveryByte) {
  const std::string path = testing::TempDir() + "zorbix-write-all-" + std::to_string(::GetCurrentProcessId());
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string text(70000, 'y');
  EXPECT_EQ(writeAll(file, text), 0);
  LARGE_INTEGER size{};
  EXPECT_TRUE(::GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(text.size()));
  ::CloseHandle(file);
  ::DeleteFileA(path.c_str());
}

}  // namespace
