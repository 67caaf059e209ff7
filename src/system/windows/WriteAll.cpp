// The write loop, for WriteFile's bytes and WriteConsoleW's characters alike.
#include "system/windows/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

namespace zorbix::windows {
namespace {

constexpr std::size_t kChunk = 0x4000;  // kept small: a console takes a limited write at once

bool highSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Units are bytes or UTF-16 code units; write takes a count of them and gives the count
// written.
template <typename Unit, typename Call>
int writeUnits(HANDLE handle, const Unit* data, std::size_t count, const Call& write) {
  while (count > 0) {
    std::size_t size = std::min(count, kChunk);
    if constexpr (sizeof(Unit) == 2) {
      if (size < count && highSurrogate(data[size - 1])) --size;  // a pair whole
    }
    DWORD written = 0;
    if (write(handle, data, static_cast<DWORD>(size), &written) == 0) return errnoOf(::GetLastError());
    if (written == 0) return EIO;  // no progress and no reason: give up rather than spin
    data += written;
    count -= written;
  }
  return 0;
}

}  // namespace

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_INVALID_HANDLE: return EBADF;
    default: return EIO;
  }
}

int writeAll(HANDLE handle, std::string_view bytes, const WriteCall& write) {
  return writeUnits(handle, bytes.data(), bytes.size(),
                    [&write](HANDLE h, const char* data, DWORD size, DWORD* written) {
                      return write(h, data, size, written);
                    });
}

int writeAll(HANDLE handle, std::string_view bytes) {
  return writeAll(handle, bytes, [](HANDLE h, const void* data, DWORD size, DWORD* written) {
    return ::WriteFile(h, data, size, written, nullptr);
  });
}

int writeConsole(HANDLE console, std::string_view text) {
  std::wstring wide;
  if (!text.empty()) {
    const int size = static_cast<int>(text.size());
    wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)));
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  }
  return writeUnits(console, wide.data(), wide.size(),
                    [](HANDLE h, const wchar_t* data, DWORD size, DWORD* written) {
                      return ::WriteConsoleW(h, data, size, written, nullptr);
                    });
}

}  // namespace zorbix::windows
