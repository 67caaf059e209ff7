// A pipe for the tests that feed or read a descriptor, both ends closed at the end.
#pragma once

#include <unistd.h>

#include <string_view>

#include "system/posix/WriteAll.h"

namespace testing_support {

struct Pipe {
  int read = -1;
  int write = -1;

  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // All of bytes into the pipe; false on a failure.
  bool send(std::string_view bytes) const { return zorbix::posix::writeAll(write, bytes) == 0; }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

}  // namespace testing_support
