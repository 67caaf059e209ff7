// Keys read from a descriptor (POSIX): how the input ends (end of file, a read error,
// terminating signals), and the program itself on pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/screen/KeyInput.h"
#include "console/terminal/TerminalKeys.h"
#include "console/posix/Tty.h"
#include "support/Pipe.h"
#include "support/PrintKey.h"

using namespace zorbix;

using console::TerminalKeys;
using testing_support::Pipe;

namespace {

// ---------------------------------------------------------------------------------------
// Keys from a pipe.

using Key = console::Key;
constexpr Key kClosed{Key::Kind::Closed, 0};
constexpr Key character(char c) { return {Key::Kind::Char, static_cast<std::uint8_t>(c)}; }
constexpr Key extended(std::uint8_t scan) { return {Key::Kind::Extended, scan}; }

// The next key as the key loop reads it: where none is there yet, a wait (before which the
// loop shows the screen), counted in waits.
Key nextKey(console::KeyInput& keys, int* waits = nullptr) {
  Key key;
  while (!keys.poll(key)) {
    if (waits != nullptr) ++*waits;
    keys.wait();
  }
  return key;
}

TEST(TerminalKeys, CharactersThenEndOfInputWithStatusZero) {
  Pipe pipe;
  int waits = 0;
  console::tty::DescriptorSource source(pipe.read);
  TerminalKeys keys(source);
  ASSERT_TRUE(pipe.send("12"));
  pipe.closeWrite();
  EXPECT_EQ(nextKey(keys, &waits), character('1'));
  EXPECT_EQ(waits, 1);  // the screen is shown before the first wait...
  EXPECT_EQ(nextKey(keys, &waits), character('2'));
  EXPECT_EQ(waits, 1);  // ...but not while decoded keys are waiting
  EXPECT_EQ(nextKey(keys), kClosed);
  EXPECT_EQ(keys.closedStatus(), 0);
  EXPECT_EQ(nextKey(keys), kClosed);  // and stays closed
}

TEST(TerminalKeys, APasteIsShownOnlyAFewTimes) {
  Pipe pipe;
  int waits = 0;
  console::tty::DescriptorSource source(pipe.read);
  TerminalKeys keys(source);
  const std::string paste(20000, '5');
  ASSERT_TRUE(pipe.send(paste));
  pipe.closeWrite();
  int count = 0;
  while (nextKey(keys, &waits) == character('5')) ++count;
  EXPECT_EQ(count, 20000);
  EXPECT_LE(waits, 20000 / 4096 + 3);
}

TEST(TerminalKeys, TypeAheadComesFirst) {
  Pipe pipe;
  console::tty::DescriptorSource source(pipe.read);
  TerminalKeys keys(source);
  keys.push("ab");
  ASSERT_TRUE(pipe.send("c"));
  pipe.closeWrite();
  EXPECT_EQ(nextKey(keys), character('a'));
  EXPECT_EQ(nextKey(keys), character('b'));
  EXPECT_EQ(nextKey(keys), character('c'));
  EXPECT_EQ(nextKey(keys), kClosed);
}

TEST(TerminalKeys, ExtendedKeyIsOneKeyWithItsScanCode) {
  Pipe pipe;
  console::tty::DescriptorSource source(pipe.read);
  TerminalKeys keys(source);
  ASSERT_TRUE(pipe.send("\x1b[19~7"));  // F8 as xterm and tmux send it, then a digit
  pipe.closeWrite();
  EXPECT_EQ(nextKey(keys), extended(66));
  EXPECT_EQ(nextKey(keys), character('7'));
}

TEST(TerminalKeys, ReadErrorClosesWithStatusOne) {
  const int directory = ::open("/", O_RDONLY);
  ASSERT_GE(directory, 0);
  console::tty::DescriptorSource source(directory);
  TerminalKeys keys(source);
  EXPECT_EQ(nextKey(keys), kClosed);  // read(2) of a directory: EISDIR
  EXPECT_EQ(keys.closedStatus(), 1);
  ::close(directory);
}

// Runs body in a child process (signal flags are for the whole process) and gives its exit
// status, or -1 if it did not end within five seconds.
template <typename Body>
int inChild(Body body, int signalToSend) {
  Pipe ready;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready.read);
    ::_exit(body(ready.write));
  }
  ::close(ready.write);
  ready.write = -1;
  char byte = 0;
  if (::read(ready.read, &byte, 1) != 1) return -2;
  if (signalToSend != 0) ::kill(pid, signalToSend);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::poll(nullptr, 0, 5);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST(TerminalKeys, TerminatingSignalWhileWaitingClosesWithItsStatus) {
  struct Case {
    int signo;
    const char* name;
    int status;
  };
  const Case cases[] = {{SIGHUP, "SIGHUP", 129}, {SIGINT, "SIGINT", 130},
                        {SIGQUIT, "SIGQUIT", 131}, {SIGTERM, "SIGTERM", 143}};
  for (const Case& c : cases) {
    const int result = inChild(
        [](int readyFd) {
          for (int signo : {SIGHUP, SIGINT, SIGQUIT}) ::signal(signo, SIG_DFL);
          console::tty::installSignalHandlers(-1);
          Pipe input;  // nothing ever arrives
          console::tty::DescriptorSource source(input.read);
          TerminalKeys keys(source);
          [[maybe_unused]] ssize_t n = ::write(readyFd, "r", 1);
          return nextKey(keys) == kClosed ? keys.closedStatus() : 1;
        },
        c.signo);
    EXPECT_EQ(result, c.status) << c.name;
  }
}

// A terminating signal that came while the program was busy between two waits (the
// signals blocked), with the pipe closed right after it: the wait finds the end of the
// input at once, and the signal still wins over that end. Before, the input ended with 0
// and the signal stayed pending.
TEST(TerminalKeys, RegressionASignalPendingAtTheEndOfInputWins) {
  struct Case {
    int signo;
    const char* name;
    int status;
  };
  for (const Case& c : {Case{SIGINT, "SIGINT", 130}, Case{SIGTERM, "SIGTERM", 143}}) {
    const int result = inChild(
        [&c](int readyFd) {
          ::signal(SIGINT, SIG_DFL);
          console::tty::installSignalHandlers(-1);
          Pipe input;
          console::tty::DescriptorSource source(input.read);
          TerminalKeys keys(source);
          ::raise(c.signo);  // blocked outside the wait: it stays pending
          input.closeWrite();
          [[maybe_unused]] ssize_t n = ::write(readyFd, "r", 1);
          return nextKey(keys) == kClosed ? keys.closedStatus() : 1;
        },
        0);
    EXPECT_EQ(result, c.status) << c.name;
  }
}

TEST(TerminalKeys, ResizeWhileWaitingIsReportedAndReadingGoesOn) {
  const int result = inChild(
      [](int readyFd) {
        console::tty::installSignalHandlers(-1);
        Pipe input;
        int disturbed = 0;
        console::tty::DescriptorSource source(input.read);
        TerminalKeys keys(source, [&] {
          ++disturbed;
          ASSERT_TRUE(input.send("x"));  // a key after the resize
        });
        ::raise(SIGWINCH);
        [[maybe_unused]] ssize_t n = ::write(readyFd, "r", 1);
        return nextKey(keys) == character('x') && disturbed == 1 ? 0 : 1;
      },
      0);
  EXPECT_EQ(result, 0);
}

// Waiting aside (F2 waiting for another program's lock): the keys that arrive are decoded
// and kept in order for the key loop; a Ctrl+C or Ctrl+\\ among them ends the wait.
TEST(TerminalKeys, WaitingAsideKeepsTheKeysAndEndsOnCtrlCOrCtrlBackslash) {
  struct Case {
    const char* name;
    std::string bytes;
    bool goOn;                // what the wait says
    std::vector<Key> keys;    // what the key loop reads then, in order
  };
  const Case cases[] = {
      {"nothing typed", "", true, {}},
      {"digits", "12", true, {character('1'), character('2')}},
      {"an extended key", "\x1b[19~", true, {extended(66)}},
      {"Ctrl+C after digits", "5\x03" "7", false, {character('5'), character(3), character('7')}},
      {"Ctrl+\\", "\x1c", false, {{Key::Kind::Break, 0}}},
  };
  for (const Case& c : cases) {
    Pipe pipe;
    console::tty::DescriptorSource source(pipe.read);
    TerminalKeys keys(source);
    ASSERT_TRUE(pipe.send(c.bytes)) << c.name;
    EXPECT_EQ(keys.waitAside(10), c.goOn) << c.name;
    EXPECT_EQ(keys.waitAside(10), c.goOn) << c.name << " (again)";
    pipe.closeWrite();
    for (const Key& key : c.keys) EXPECT_EQ(nextKey(keys), key) << c.name;
    EXPECT_EQ(nextKey(keys), kClosed) << c.name;
    EXPECT_EQ(keys.closedStatus(), 0) << c.name;
  }
}

// Beyond the 4,096 kept keys the wait goes on reading: further keys are dropped, but a
// Ctrl+C or a Ctrl+\ still ends it. Before, it stopped reading, and such a key was never
// seen while the wait lasted.
TEST(TerminalKeys, RegressionWaitingAsideSeesTheEndingKeysBeyondTheKeptOnes) {
  const std::string digits(5000, '1');
  struct Case {
    const char* name;
    std::string after;  // sent after the digits
    Key last;           // the last key the key loop reads, after the kept digits
  };
  const Case cases[] = {
      {"Ctrl+C", "2\x03", character(3)},
      {"Ctrl+\\", "2\x1c", {Key::Kind::Break, 0}},
  };
  for (const Case& c : cases) {
    Pipe pipe;
    console::tty::DescriptorSource source(pipe.read);
    TerminalKeys keys(source);
    ASSERT_TRUE(pipe.send(digits + c.after)) << c.name;
    int waits = 0;
    while (keys.waitAside(10) && waits < 100) ++waits;
    EXPECT_LT(waits, 100) << c.name << ": the wait never ended";
    pipe.closeWrite();
    int kept = 0;
    Key key;
    while ((key = nextKey(keys)) == character('1')) ++kept;
    EXPECT_EQ(kept, 4096) << c.name;  // the "2" and the digits beyond are dropped
    EXPECT_EQ(key, c.last) << c.name;
  }
}

TEST(TerminalKeys, WaitingAsideEndsOnATerminatingSignal) {
  const int result = inChild(
      [](int readyFd) {
        console::tty::installSignalHandlers(-1);
        Pipe input;  // nothing ever arrives
        console::tty::DescriptorSource source(input.read);
        TerminalKeys keys(source);
        [[maybe_unused]] ssize_t n = ::write(readyFd, "r", 1);
        int waits = 0;
        while (keys.waitAside(50)) ++waits;  // the signals are let in during the wait
        return nextKey(keys) == kClosed ? keys.closedStatus() : 1;
      },
      SIGTERM);
  EXPECT_EQ(result, 143);
}

// ---------------------------------------------------------------------------------------
// The program on pipes: keys from standard input, the final screen as text.

struct ProgramRun {
  int status = -1;
  std::string out;
};

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& input) {
  ProgramRun run;
  const char* binary = std::getenv("ZORBIX_BINARY");
  if (binary == nullptr) return run;
  Pipe in;
  Pipe out;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in.read, 0);
    ::dup2(out.write, 1);
    ::close(in.write);
    ::close(out.read);
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary, argv.data());
    ::_exit(127);
  }
  ::close(in.read);
  in.read = -1;
  out.closeWrite();
  console::tty::writeAll(in.write, input);
  in.closeWrite();
  char buffer[4096];
  for (ssize_t n; (n = ::read(out.read, buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
  return run;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

TEST(ProgramOnPipes, EndOfInputShowsTheFinalScreenAsText) {
  if (std::getenv("ZORBIX_BINARY") == nullptr) GTEST_SKIP() << "ZORBIX_BINARY not set";
  struct Case {
    const char* name;
    std::string keys;
    std::string display;  // row 4 from column 60
  };
  const Case cases[] = {
      {"no keys", "", "0 │ │"},
      {"digits", "42", "42 │ │"},
      {"Ctrl+C ends it", "7\x03" "9", "7 │ │"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram({}, c.keys);
    EXPECT_EQ(run.status, 0) << c.name;
    const std::vector<std::string> rows = lines(run.out);
    ASSERT_EQ(rows.size(), 23u) << c.name << ":\n" << run.out;
    EXPECT_EQ(rows[0], "     ┌────────────────────────────────────────────────────────────────────┐") << c.name;
    EXPECT_EQ(rows[22], "     └────────────────────────────────────────────────────────────────────┘") << c.name;
    const std::string& display = rows[3];
    EXPECT_EQ(display.substr(display.size() - c.display.size()), c.display) << c.name;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << c.name << ": escape sequences in text";
  }
}

TEST(ProgramOnPipes, ParameterPrintsTheDirectModeMessageOnly) {
  if (std::getenv("ZORBIX_BINARY") == nullptr) GTEST_SKIP() << "ZORBIX_BINARY not set";
  const ProgramRun run = runProgram({"x"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Direktmode noch ohne Funktion!\n");
}

}  // namespace
