// Where the key input's bytes come from, and what ends or disturbs its waits: a descriptor
// and the POSIX signals (tty::DescriptorSource), or a Windows pipe or file and the
// console's control events.
#pragma once

#include <cstddef>

namespace zorbix::console {

class ByteSource {
 public:
  enum class Wait { Ready, Timeout, Interrupted };
  static constexpr long kReadError = -1;  // the input is broken: it ends with status 1
  static constexpr long kTryAgain = -2;   // nothing after all (an interrupted read)

  virtual ~ByteSource() = default;
  // Waits until bytes can be read (or the input has ended), timeoutMs passed (negative: no
  // limit), or an ending event came; with wakeOnDisturbance also a disturbance. Without
  // withInput it waits for the time and the events alone.
  virtual Wait wait(int timeoutMs, bool withInput, bool wakeOnDisturbance) = 0;
  // Reads what is there: the count (more than 0), 0 at the end of input, kReadError or
  // kTryAgain.
  virtual long read(char* buffer, std::size_t size) = 0;
  // 0, or the exit status an ending event that came asks for (128 + a signal's number).
  virtual int endingStatus() const = 0;
  // True once after a disturbance: the window was resized, or the program continued.
  virtual bool takeDisturbance() = 0;
  // Once the input ended (a read gave 0 or an error): the status of a hang-up if that end
  // was one (a terminal that went away), else 0.
  virtual int hangUpStatus() const { return 0; }
};

}  // namespace zorbix::console
