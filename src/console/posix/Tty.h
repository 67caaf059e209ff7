// The terminal device: raw mode and its restoration on every way the program ends, the
// signals that end or disturb the program, the window size, waiting for input, and the
// key modes asked of the terminal with their restoration.
//
// Exit statuses decided here: a terminating signal (SIGHUP, SIGINT, SIGQUIT, SIGTERM) ends
// the key loop in order and the program exits with 128 + the signal number (129, 130, 131,
// 143); a second one while that is under way ends the process at once with the same
// status of the first. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) restores the
// terminal and dies of the signal as it would have.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/ByteSource.h"

namespace zorbix::console::tty {

struct Size {
  int rows = 0;
  int columns = 0;
};

// The window size of the terminal on fd; false where there is none.
bool windowSize(int fd, Size& size);

// True when the driver turns LF into CR LF on output to fd (OPOST with ONLCR).
bool lineFeedReturns(int fd);

// Installs the signal handlers and the atexit handler, and ignores SIGXFSZ (so that a
// write beyond the file size limit fails with EFBIG). resetFd is where
// they send the attribute reset on an abnormal way out (-1: the output is no terminal).
void installSignalHandlers(int resetFd);

// Raw mode on fd: no echo, no line editing, no signals from keys (Ctrl+C, Ctrl+\, Ctrl+Z
// arrive as bytes), no flow control (Ctrl+Q and Ctrl+S arrive as bytes), no CR/NL changes
// on input, and no output processing (LF is a bare line feed). The old settings are kept
// for restoreTerminal. False if fd is no terminal.
bool enterRawMode(int fd);

// Sends `on` to the terminal on fd and keeps `off` for every way out: restoreTerminal, the
// terminating signals, a crash, the exit; before a stop `off` is sent and after the
// continue `on` again. Each at most 63 bytes (longer ones are not sent at all).
void setKeyModes(int fd, std::string_view on, std::string_view off);

// Bytes sent to the terminal output before a stop, after the attribute reset: where the
// cursor goes for the shell's lines while the program is stopped (below the panel, as on
// every way out). At most 63 bytes (longer ones are not sent at all); empty: none.
void setStopBytes(std::string_view bytes);

// Back to the key modes and the settings raw mode replaced; does nothing for what is off.
void restoreTerminal();

// The first terminating signal that arrived, or 0.
int terminatingSignal();

// True once after the window was resized, or the program continued after a stop: what the
// terminal shows is then no longer known.
bool takeDisturbance();

enum class Wait { Ready, Timeout, Interrupted };

// Waits until fd can be read (or has hung up), timeoutMs passed (negative: no limit), or a
// terminating signal arrived; with wakeOnDisturbance also a resize or a continue. No
// signal is missed between looking at the flags and waiting. A negative fd waits for the
// time and the signals alone.
Wait waitForInput(int fd, int timeoutMs, bool wakeOnDisturbance);

// True when the terminal on fd has hung up (its other end closed).
bool hungUp(int fd);

// The key input's bytes from a descriptor, its waits ended by the terminating signals and
// woken by a resize or a continue; a terminal's end that was a hang-up gives 129.
class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int fd);
  Wait wait(int timeoutMs, bool withInput, bool wakeOnDisturbance) override;
  long read(char* buffer, std::size_t size) override;
  int endingStatus() const override;
  bool takeDisturbance() override;
  int hangUpStatus() const override;

 private:
  int fd_;
  bool terminal_;  // the input is a terminal, which can hang up
  bool readGaveEio_ = false;
};

// Writes all of bytes, through partial writes and interruptions. False on an error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace zorbix::console::tty
