// Keys from a Windows pipe (the pipe mode's PipeSource under the terminal key input): how
// the input ends, a lone Esc settled by the decoder's wait while the pipe stays open, keys
// kept while waiting aside; and the program itself on pipes, started with CreateProcess.
// The control events (Ctrl+C, the console closed) need a console to be sent to, which a
// test run by ctest has not: the end-to-end cases under wine send them.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/screen/KeyInput.h"
#include "console/terminal/TerminalKeys.h"
#include "console/windows/PipeSource.h"
#include "support/PrintKey.h"

using namespace zorbix;
using console::PipeSource;
using console::TerminalKeys;

namespace {

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  Pipe() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ::CreatePipe(&read, &write, &inherit, 0);
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void send(const std::string& bytes) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
  }
  void closeRead() {
    if (read != nullptr) ::CloseHandle(read);
    read = nullptr;
  }
  void closeWrite() {
    if (write != nullptr) ::CloseHandle(write);
    write = nullptr;
  }
};

using Key = console::Key;
constexpr Key kClosed{Key::Kind::Closed, 0};
constexpr Key kBreak{Key::Kind::Break, 0};
constexpr Key character(char c) { return {Key::Kind::Char, static_cast<std::uint8_t>(c)}; }
constexpr Key extended(std::uint8_t scan) { return {Key::Kind::Extended, scan}; }

// The next key as the key loop reads it: where none is there yet, a wait.
Key nextKey(console::KeyInput& keys) {
  Key key;
  while (!keys.poll(key)) keys.wait();
  return key;
}

TEST(PipeKeys, CharactersThenTheEndOfInputWithStatusZero) {
  Pipe pipe;
  PipeSource source(pipe.read);
  TerminalKeys keys(source);
  keys.push("a");
  pipe.send("b\x1b[19~");  // then F8 as xterm sends it
  pipe.closeWrite();
  for (const Key expected : {character('a'), character('b'), extended(66)}) EXPECT_EQ(nextKey(keys), expected);
  EXPECT_EQ(nextKey(keys), kClosed);
  EXPECT_EQ(keys.closedStatus(), 0);
}

TEST(PipeKeys, ALoneEscIsSettledWhileThePipeStaysOpen) {
  Pipe pipe;
  PipeSource source(pipe.read);
  TerminalKeys keys(source);
  pipe.send("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(nextKey(keys), character(27));  // the decoder's wait ran out: the Esc key, not a sequence
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  pipe.send("x");
  EXPECT_EQ(nextKey(keys), character('x'));
  pipe.closeWrite();
  EXPECT_EQ(nextKey(keys), kClosed);
}

TEST(PipeKeys, AFileIsReadToItsEnd) {
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                     ("zorbix-keys-" + std::to_string(::GetCurrentProcessId()));
  std::ofstream(file, std::ios::binary) << "42";
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  PipeSource source(handle);
  TerminalKeys keys(source);
  EXPECT_EQ(nextKey(keys), character('4'));
  EXPECT_EQ(nextKey(keys), character('2'));
  EXPECT_EQ(nextKey(keys), kClosed);
  EXPECT_EQ(keys.closedStatus(), 0);
  ::CloseHandle(handle);
  std::filesystem::remove(file);
}

// Waiting aside (F2 waiting for another program's lock): the keys that arrive are decoded
// and kept in order for the key loop; a Ctrl+C or Ctrl+\\ among them ends the wait.
TEST(PipeKeys, WaitingAsideKeepsTheKeysAndEndsOnCtrlCOrCtrlBackslash) {
  struct Case {
    const char* name;
    std::string bytes;
    bool goOn;
    std::vector<Key> keys;  // what the key loop reads then, in order
  };
  const Case cases[] = {
      {"nothing typed", "", true, {}},
      {"digits", "12", true, {character('1'), character('2')}},
      {"Ctrl+C after digits", "5\x03" "7", false, {character('5'), character(3), character('7')}},
      {"Ctrl+\\", "\x1c", false, {kBreak}},
  };
  for (const Case& c : cases) {
    Pipe pipe;
    PipeSource source(pipe.read);
    TerminalKeys keys(source);
    if (!c.bytes.empty()) pipe.send(c.bytes);
    EXPECT_EQ(keys.waitAside(10), c.goOn) << c.name;
    pipe.closeWrite();
    for (const Key& key : c.keys) EXPECT_EQ(nextKey(keys), key) << c.name;
    EXPECT_EQ(nextKey(keys), kClosed) << c.name;
  }
}

// ---------------------------------------------------------------------------------------
// The program on pipes.

struct ProgramRun {
  DWORD status = 9999;
  std::string out;
};

// Runs the program with the keys on its standard input, in directory.
ProgramRun runProgram(const std::string& arguments, const std::string& input, const std::string& directory) {
  ProgramRun run;
  const char* binary = std::getenv("ZORBIX_BINARY");
  if (binary == nullptr) return run;
  Pipe in;
  Pipe out;
  ::SetHandleInformation(in.write, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out.read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in.read;
  start.hStdOutput = out.write;
  start.hStdError = out.write;
  PROCESS_INFORMATION process{};
  std::string line = "\"";
  line += binary;
  line += '"';
  line += arguments;
  if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(),
                       &start, &process) == 0) {
    return run;
  }
  in.closeRead();
  out.closeWrite();
  in.send(input);
  in.closeWrite();
  char buffer[4096];
  for (DWORD n = 0; ::ReadFile(out.read, buffer, sizeof buffer, &n, nullptr) && n > 0;) run.out.append(buffer, n);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::GetExitCodeProcess(process.hProcess, &run.status);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return run;
}

int lineCount(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

TEST(ProgramOnPipes, KeysInTheFinalScreenOutAndTheResultsFileInTheCurrentDirectory) {
  if (std::getenv("ZORBIX_BINARY") == nullptr) GTEST_SKIP() << "ZORBIX_BINARY not set";
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                    ("zorbix-program-" + std::to_string(::GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    std::string arguments;
    std::string keys;
    DWORD status;
    std::string shown;  // a text the output holds
    int lines;          // of the output
  };
  const Case cases[] = {
      {"a sum", "", "6*7=", 0, "42 \xe2\x94\x82 \xe2\x94\x82\n", 23},
      {"Ctrl+C ends it", "", "7\x03" "9", 0, "7 \xe2\x94\x82 \xe2\x94\x82\n", 23},
      {"Alt+X as Esc x", "", "5\x1bx" "9", 0, "5 \xe2\x94\x82 \xe2\x94\x82\n", 23},
      {"a parameter", " x", "1", 0, "Direktmode noch ohne Funktion!\n", 1},
      {"F2 saves", "", "12\x1bOQ", 0, "12 \xe2\x94\x82 \xe2\x94\x82\n", 23},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.arguments, c.keys, dir.string());
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.name << ":\n" << run.out;
    EXPECT_EQ(lineCount(run.out), c.lines) << c.name << ":\n" << run.out;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << c.name << ": the text's line ends are LF";
  }
  std::ifstream saved(dir / "ERGEBNIS.TXT", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(saved), {});
  EXPECT_EQ(bytes,
            "Deg\r\nPuffer=12\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
            "y=0.000000000000000000\r\nhexb=$0\r\n\r\n");
  saved.close();
  std::filesystem::remove_all(dir);
}

}  // namespace
