// Raw mode, signals, window size, waiting for input and the key modes, on POSIX.
#include "console/posix/Tty.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console/screen/ExitStatus.h"
#include "console/terminal/Escapes.h"
#include "system/posix/WriteAll.h"

namespace zorbix::console::tty {
namespace {

// The state the signal handlers need, and nothing else.
volatile std::sig_atomic_t gTerminating = 0;  // the first terminating signal, or 0
volatile std::sig_atomic_t gDisturbed = 0;    // a resize or a continue since last looked at
volatile std::sig_atomic_t gRawFd = -1;       // the terminal while in raw mode, else -1
volatile std::sig_atomic_t gResetFd = -1;     // the terminal output for the attribute reset
termios gSaved;                               // the settings raw mode replaced
// The key modes (see setKeyModes): in force, and to be undone, while gModesActive is 1.
char gModesOn[64];
char gModesOff[64];
volatile std::sig_atomic_t gModesOnLength = 0;
volatile std::sig_atomic_t gModesOffLength = 0;
volatile std::sig_atomic_t gModesFd = -1;
volatile std::sig_atomic_t gModesActive = 0;
// The bytes sent before a stop (see setStopBytes), in two buffers: the one a handler may
// read is never written, so it always finds whole bytes.
char gStopBytes[2][64];
volatile std::sig_atomic_t gStopLength[2] = {0, 0};
volatile std::sig_atomic_t gStopBuffer = 0;
// The signal mask while waiting for input. The watched signals stay blocked everywhere
// else, so looking at the flags and then waiting needs no mask change of its own.
sigset_t gWaitMask;
bool gWaitMaskSet = false;

constexpr int kTerminating[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void makeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

// Async-signal-safe, as the ones below: only write(2). The flag goes first, so that a
// signal in between cannot send the same mode change twice.
void keyModesOff() {
  if (gModesActive == 0 || gModesFd < 0) return;
  gModesActive = 0;
  [[maybe_unused]] ssize_t ignored = ::write(gModesFd, gModesOff, static_cast<std::size_t>(gModesOffLength));
}

void keyModesOn() {
  if (gModesActive != 0 || gModesFd < 0 || gModesOnLength == 0) return;
  gModesActive = 1;
  [[maybe_unused]] ssize_t ignored = ::write(gModesFd, gModesOn, static_cast<std::size_t>(gModesOnLength));
}

// Async-signal-safe: only write(2) and tcsetattr(3).
void restoreFromHandler() {
  if (gResetFd >= 0) {
    const std::string_view reset = esc::kResetAll;
    [[maybe_unused]] ssize_t ignored = ::write(gResetFd, reset.data(), reset.size());
  }
  keyModesOff();
  if (gRawFd >= 0) ::tcsetattr(gRawFd, TCSANOW, &gSaved);
}

extern "C" void onTerminate(int signo) {
  if (gTerminating != 0) {
    restoreFromHandler();
    ::_exit(exitStatusOfSignal(gTerminating));
  }
  gTerminating = signo;
}

extern "C" void onDisturb(int signo) {
  // Back from a stop: the shell may have put the terminal back to cooked mode, and the
  // key modes were undone before the stop.
  if (signo == SIGCONT && gRawFd >= 0) {
    const int savedErrno = errno;
    termios raw = gSaved;
    makeRaw(raw);
    ::tcsetattr(gRawFd, TCSANOW, &raw);
    keyModesOn();
    errno = savedErrno;
  }
  gDisturbed = 1;
}

// True when no one could continue the program after a stop: its process group is
// orphaned (no member has a parent in another group of the same session, such as a shell
// with job control), and the kernel discards the stop. Seen from here: the group is the
// session leader's (started straight by a terminal or tmux), or the parent is outside the
// session (it ended and init or a subreaper took over). A parent inside the group could
// have one outside it: that is left to the kernel. getsid is a plain system call, safe in
// a handler.
bool stopIsDiscarded() {
  const pid_t session = ::getsid(0);
  return ::getpgrp() == session || ::getsid(::getppid()) != session;
}

// A stop from outside (Ctrl+Z itself arrives as a byte): cooked mode while stopped, and
// the cursor where the shell's lines do not cover the panel. A stop that nobody could
// continue is ignored, and the terminal stays as it is.
extern "C" void onStop(int) {
  const int savedErrno = errno;
  if (stopIsDiscarded()) {
    errno = savedErrno;
    return;
  }
  restoreFromHandler();
  if (const int buffer = gStopBuffer; gResetFd >= 0 && gStopLength[buffer] > 0) {
    [[maybe_unused]] ssize_t ignored =
        ::write(gResetFd, gStopBytes[buffer], static_cast<std::size_t>(gStopLength[buffer]));
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::kill(::getpid(), SIGTSTP);  // stops here; SIGCONT brings raw mode back
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
}

extern "C" void onCrash(int signo) {
  restoreFromHandler();
  ::raise(signo);  // the handler was reset: dies of it on return
}

extern "C" void atExit() {
  if (gRawFd >= 0 || gModesActive != 0) restoreFromHandler();
}

void install(int signo, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction action {};
  if (keepIgnored && ::sigaction(signo, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
    return;  // ignored by whoever started us (nohup, a background job): stays so
  }
  action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocking call returns EINTR
  ::sigaction(signo, &action, nullptr);
}

sigset_t watchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : kTerminating) sigaddset(&set, signo);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

bool watchedSignalPending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (int signo : kTerminating) {
    if (sigismember(&pending, signo) == 1) return true;
  }
  return sigismember(&pending, SIGWINCH) == 1 || sigismember(&pending, SIGCONT) == 1;
}

// A watched signal that came while it was blocked is still pending when the wait finds the
// input ready at once (bytes, or the end of a pipe closed right after the signal): the
// wait lets the signals in only when it has to sleep. Unblocking them for a moment lets in
// what is pending, each round at least one (an ignored one is discarded); there are six.
void takePendingSignals(const sigset_t& waitMask) {
  for (int round = 0; round < 6 && watchedSignalPending(); ++round) {
    sigset_t blocked;
    ::pthread_sigmask(SIG_SETMASK, &waitMask, &blocked);
    ::pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
  }
}

}  // namespace

bool windowSize(int fd, Size& size) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  size = {ws.ws_row, ws.ws_col};
  return true;
}

bool lineFeedReturns(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  return (t.c_oflag & OPOST) != 0 && (t.c_oflag & ONLCR) != 0;
}

void installSignalHandlers(int resetFd) {
  gResetFd = resetFd;
  if (!gWaitMaskSet) {
    const sigset_t watched = watchedSignals();
    ::pthread_sigmask(SIG_BLOCK, &watched, &gWaitMask);
    gWaitMaskSet = true;
  }
  // Installing again changes nothing, and restoring twice at exit is harmless.
  for (int signo : kTerminating) install(signo, onTerminate, 0, true);
  install(SIGWINCH, onDisturb, 0, false);
  install(SIGCONT, onDisturb, 0, false);
  install(SIGTSTP, onStop, 0, true);
  // Beyond a file size limit a write then fails with EFBIG, which the save reports and
  // undoes, instead of the signal ending the program in the middle of a record.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signo : kCrashes) {
#if defined(__SANITIZE_ADDRESS__)
    if (signo != SIGABRT) continue;  // the sanitizer reports those itself
#endif
    install(signo, onCrash, SA_RESETHAND, false);
  }
  std::atexit(atExit);
}

bool enterRawMode(int fd) {
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return false;
  termios raw = saved;
  makeRaw(raw);
  // The handlers may restore from the moment gRawFd is set, so gSaved comes first.
  gSaved = saved;
  gRawFd = fd;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    gRawFd = -1;
    return false;
  }
  return true;
}

void setKeyModes(int fd, std::string_view on, std::string_view off) {
  if (on.size() >= sizeof gModesOn || off.size() >= sizeof gModesOff) return;
  keyModesOff();
  gModesOnLength = 0;  // nothing is sent by a handler while the buffers change
  gModesFd = fd;
  on.copy(gModesOn, on.size());
  off.copy(gModesOff, off.size());
  gModesOffLength = static_cast<std::sig_atomic_t>(off.size());
  gModesOnLength = static_cast<std::sig_atomic_t>(on.size());
  keyModesOn();
}

void setStopBytes(std::string_view bytes) {
  if (bytes.size() >= sizeof gStopBytes[0]) bytes = {};
  const int next = 1 - gStopBuffer;
  bytes.copy(gStopBytes[next], bytes.size());
  gStopLength[next] = static_cast<std::sig_atomic_t>(bytes.size());
  std::atomic_signal_fence(std::memory_order_release);  // the bytes before the switch
  gStopBuffer = next;
}

void restoreTerminal() {
  keyModesOff();
  const int fd = gRawFd;
  if (fd < 0) return;
  ::tcsetattr(fd, TCSANOW, &gSaved);
  gRawFd = -1;
}

int terminatingSignal() { return gTerminating; }

bool takeDisturbance() {
  if (gDisturbed == 0) return false;
  gDisturbed = 0;
  return true;
}

Wait waitForInput(int fd, int timeoutMs, bool wakeOnDisturbance) {
  // The watched signals are blocked outside this wait, and ppoll lets them in atomically:
  // one that arrived since the look at the flags interrupts the wait at once.
  if (gTerminating != 0 || (wakeOnDisturbance && gDisturbed != 0)) return Wait::Interrupted;
  sigset_t current;
  if (!gWaitMaskSet) ::pthread_sigmask(SIG_BLOCK, nullptr, &current);
  timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
#if defined(__APPLE__) || defined(ZORBIX_FORCE_PSELECT)
  // macOS has no ppoll; pselect is the POSIX call with the same atomic mask. (Elsewhere
  // ZORBIX_FORCE_PSELECT builds this branch too, so that it is tested where ppoll exists.)
  fd_set readable;
  FD_ZERO(&readable);
  if (fd >= 0) FD_SET(fd, &readable);
  const int ready = ::pselect(fd >= 0 ? fd + 1 : 0, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit,
                              gWaitMaskSet ? &gWaitMask : &current);
#else
  pollfd p{fd, POLLIN, 0};
  const int ready = ::ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit,
                            gWaitMaskSet ? &gWaitMask : &current);
#endif
  const int error = errno;
  if (ready > 0) {
    // A terminating signal sent before the input ended wins over that end.
    takePendingSignals(gWaitMaskSet ? gWaitMask : current);
    if (gTerminating != 0) return Wait::Interrupted;
    return Wait::Ready;  // data, a hang-up or an error: the read tells which
  }
  if (ready == 0) return Wait::Timeout;
  if (error == EINTR) return Wait::Interrupted;
  return Wait::Ready;
}

bool hungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

bool writeAll(int fd, std::string_view bytes) { return posix::writeAll(fd, bytes) == 0; }

ByteSource::Wait DescriptorSource::wait(int timeoutMs, bool withInput, bool wakeOnDisturbance) {
  switch (waitForInput(withInput ? fd_ : -1, timeoutMs, wakeOnDisturbance)) {
    case tty::Wait::Ready: return ByteSource::Wait::Ready;
    case tty::Wait::Timeout: return ByteSource::Wait::Timeout;
    case tty::Wait::Interrupted: break;
  }
  return ByteSource::Wait::Interrupted;
}

long DescriptorSource::read(char* buffer, std::size_t size) {
  const ssize_t n = ::read(fd_, buffer, size);
  if (n >= 0) return static_cast<long>(n);
  readGaveEio_ = errno == EIO;
  return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? kTryAgain : kReadError;
}

int DescriptorSource::endingStatus() const {
  const int signo = terminatingSignal();
  return signo != 0 ? exitStatusOfSignal(signo) : kExitNormal;
}

bool DescriptorSource::takeDisturbance() { return tty::takeDisturbance(); }

DescriptorSource::DescriptorSource(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

// EIO from a terminal of the foreground means it went away, even where the kernel has not
// yet marked the hang-up that poll reports.
int DescriptorSource::hangUpStatus() const {
  return terminal_ && (readGaveEio_ || hungUp(fd_)) ? kExitHangUp : 0;
}

}  // namespace zorbix::console::tty
