// Writing a whole byte string to a descriptor, the one write loop of the POSIX build: the
// terminal's output, the pipe mode's screen and the results file all go through it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace zorbix::posix {

// The write(2) to use: the system's own, or a test's stand-in.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes all of bytes, going on after short writes and interrupted calls. Where someone
// made the descriptor non-blocking it waits until it takes more, up to a second each time.
// 0, or the errno of the failure: EIO for a write that made no progress and gave no reason,
// EAGAIN when the wait ran out.
int writeAll(int fd, std::string_view bytes, const WriteCall& write);
int writeAll(int fd, std::string_view bytes);  // with write(2)

}  // namespace zorbix::posix
