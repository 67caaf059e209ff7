// Whatever bytes arrive, the calculator keeps its screen and its registers sound.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/ByteDriver.h"


using testing_support::driveBytes;

namespace {

// Alt+X (ESC x) would end the program; the streams here are meant to run to their end.
std::string withoutAltX(std::string bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && (bytes[i + 1] == 'x' || bytes[i + 1] == 'X')) bytes[i + 1] = 'y';
  }
  return bytes;
}

// Bytes a terminal or a paste can send, weighted towards the ones the decoder and the
// handlers care about, without the keys that end the program.
std::string randomKeys(std::mt19937& rng, std::size_t n) {
  static const std::string pieces[] = {
      "0", "1", "7", "9", "F", "a", ".", ":", "#", "+", "-", "*", "/", "^", "\\", ";", "&",
      "O", "x", "=", "\r", "\x7f", "\x1b", "k", "s", "S", "c", "C", "t", "T", "r", "R", "q",
      "Q", "h", "H", "g", "G", "l", "L", "e", "E", "n", "<", ">", "i", "!", "%", "p", "m",
      "M", "\x1b[12~", "\x1bOQ", "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~",
      "\x1b[21~", "\x1b[3~", "\x1b[", "\x1bO", "\xc3\xbc", "\xff", "\xc3", "\x00", "\x1b[1;5",
      "99999999999999999999", "\x1b[M", "\x1b[999999999999999999999999999999999999~",
  };
  std::string bytes;
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  while (bytes.size() < n) bytes += pieces[pick(rng)];
  return withoutAltX(bytes);
}

TEST(Robustness, RandomKeyStreamsKeepEveryCheck) {
  std::mt19937 rng(20261222);
  std::size_t keys = 0;
  for (int run = 0; run < 300; ++run) {
    const auto result = driveBytes(randomKeys(rng, 600));
    ASSERT_EQ(result.failure, "") << "run " << run;
    EXPECT_FALSE(result.ended) << "run " << run;
    keys += result.keys;
  }
  EXPECT_GT(keys, 50000u);
}

// The same on terminals the session asked for key modes, with their forms of the keys (none
// of them a quit key) and answers to the start-up queries mixed in.
TEST(Robustness, RandomKeyStreamsOfTerminalsWithKeyModes) {
  static const std::string extra[] = {
      "\x1b[27u", "\x1b[27;129u", "\x1b[97;2u", "\x1b[27;2;65~", "\x1b[27;2;35~",
      "\x1b[57414u", "\x1b[57410u", "\x1b[57426u", "\x1b[107;5u", "\x1b[1;129Q",
      "\x1b[P", "\x1b[Q", "\x1bP>|XTerm(379)\x1b\\", "\x1bP>|kit", "\x1b[?1u",
      "\x1b[>1;4000;26c", "\x1bP", "\x1b[27;2;", "\x1b[9999999999u",
  };
  const zorbix::console::KeyTraits kinds[] = {
      {.altUnambiguous = true}, {.altUnambiguous = true, .enhanced = true}, {.csiPIsDelete = true}};
  std::mt19937 rng(17);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(extra) - 1);
  for (const auto& traits : kinds) {
    for (int run = 0; run < 100; ++run) {
      std::string bytes = randomKeys(rng, 300);
      for (int i = 0; i < 40; ++i) bytes.insert(rng() % bytes.size(), extra[pick(rng)]);
      const auto result = driveBytes(withoutAltX(bytes), traits);
      ASSERT_EQ(result.failure, "") << "run " << run;
      EXPECT_FALSE(result.ended) << "run " << run;
    }
  }
}

TEST(Robustness, AMegabytePasteOfMixedBytesThenTheCalculatorStillAnswers) {
  std::mt19937 rng(7);
  std::string paste;
  std::uniform_int_distribution<int> byte(0, 255);
  while (paste.size() < (1u << 20)) {
    int b = byte(rng);
    if (b == 3 || b == 0x11 || b == 0x1c) continue;  // Ctrl+C, Ctrl+Q, Ctrl+\ would end it
    paste.push_back(static_cast<char>(b));
  }
  paste = withoutAltX(paste);
  // Whatever state the paste left: an unfinished sequence ended ("ESC \\", "~"), F5 for a
  // key that a message or the memory command awaits and again for the Dez mode, Del,
  // "=" for a pending operator, F5 for a message that may bring; then a sum.
  paste += "\x1b\\~\x1b[15~\x1b[15~\x1b[3~=\x1b[15~2+3=";
  const auto result = driveBytes(paste);
  EXPECT_EQ(result.failure, "");
  EXPECT_FALSE(result.ended);
  EXPECT_GT(result.keys, 100000u);
  EXPECT_EQ(result.display, "5");
}

}  // namespace
