// Writing a whole byte string, or a text to a console, to a Windows handle: the one write
// loop of the Windows build. The pipe mode's screen, the texts on standard error and the
// results file all go through it.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace zorbix::windows {

// The WriteFile to use: the system's own, or a test's stand-in. Its failure gives its code
// through GetLastError.
using WriteCall = std::function<BOOL(HANDLE handle, const void* data, DWORD size, DWORD* written)>;

// The errno of a Win32 error's cause, as POSIX names the same cause: ENOSPC for a full disk,
// EFBIG for a file too large, EACCES for access refused, EPIPE for a pipe whose reader is
// gone, EBADF for a handle that is none; EIO for any other.
int errnoOf(DWORD error);

// Writes all of bytes, going on after partial writes, at most 16 KiB a call. 0, or the
// errno of the failure: errnoOf its error, EIO for a write that made no progress and gave
// no reason.
int writeAll(HANDLE handle, std::string_view bytes, const WriteCall& write);
int writeAll(HANDLE handle, std::string_view bytes);  // with WriteFile

// UTF-8 text to a console as its characters (UTF-16, whatever the console's code page),
// through WriteConsoleW, at most 16 Ki characters a call and never half a surrogate pair.
// 0 or an errno, as writeAll.
int writeConsole(HANDLE console, std::string_view text);

}  // namespace zorbix::windows
