// The key decoder: byte sequences of real terminals in, PC key codes out; the table of what
// each terminal sends for the calculator's keys, checked against docs/terminals.md.
#include "console/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/PrintKey.h"

using namespace zorbix;

namespace zorbix::console {

namespace {

Key ch(int code) { return {Key::Kind::Char, static_cast<std::uint8_t>(code)}; }
Key ext(int scan) { return {Key::Kind::Extended, static_cast<std::uint8_t>(scan)}; }
Key brk() { return {Key::Kind::Break, 0}; }

using Keys = std::vector<Key>;

// Bytes from the notation docs/terminals.md uses: tokens separated by blanks. ESC, CR, LF,
// DEL, BS, TAB, NUL and SP name single bytes, ^X is Ctrl+X (^C is 3, ^\ is 28), 0xNN is a
// raw byte, and any other token stands for its own bytes ("1", "~", "ü").
std::string bytesOf(std::string_view notation) {
  std::string out;
  std::size_t i = 0;
  while (i < notation.size()) {
    if (notation[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(notation.find(' ', i), notation.size());
    const std::string_view token = notation.substr(i, end - i);
    i = end;
    if (token == "ESC") out += '\x1b';
    else if (token == "CR") out += '\r';
    else if (token == "LF") out += '\n';
    else if (token == "DEL") out += '\x7f';
    else if (token == "BS") out += '\b';
    else if (token == "TAB") out += '\t';
    else if (token == "NUL") out += '\0';
    else if (token == "SP") out += ' ';
    else if (token.size() == 2 && token[0] == '^') out += static_cast<char>(token[1] ^ 0x40);
    else if (token.size() == 4 && token.substr(0, 2) == "0x")
      out += static_cast<char>(std::stoi(std::string(token.substr(2)), nullptr, 16));
    else out += token;
  }
  return out;
}

// Decodes the bytes as a caller does: keys while there are any, and when the decoder waits
// for more, the forced call that follows once waitMs() passed without new bytes.
Keys decode(KeyDecoder& decoder) {
  Keys keys;
  Key key;
  for (;;) {
    KeyDecoder::Result r = decoder.next(key);
    if (r == KeyDecoder::Result::NeedMore) r = decoder.next(key, true);
    if (r == KeyDecoder::Result::None) break;
    EXPECT_EQ(r, KeyDecoder::Result::Key) << "force must settle the bytes";
    if (r != KeyDecoder::Result::Key) break;
    keys.push_back(key);
  }
  return keys;
}

// Nothing is left in the decoder, not even the start of a sequence.
bool drained(KeyDecoder& decoder) {
  Key rest;
  return decoder.next(rest, true) == KeyDecoder::Result::None;
}

Keys decodeAll(std::string_view bytes, const KeyTraits& traits = KeyTraits{}) {
  KeyDecoder decoder;
  decoder.setTraits(traits);
  decoder.push(bytes);
  Keys keys = decode(decoder);
  EXPECT_TRUE(drained(decoder));
  return keys;
}

// The same bytes pushed one at a time, each read decoded as far as it goes without forcing.
Keys decodeByteByByte(std::string_view bytes, const KeyTraits& traits = {}) {
  KeyDecoder decoder;
  decoder.setTraits(traits);
  Key key;
  Keys keys;
  for (char byte : bytes) {
    decoder.push(std::string_view(&byte, 1));
    while (decoder.next(key) == KeyDecoder::Result::Key) keys.push_back(key);
  }
  const Keys rest = decode(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

// What the session finds out of the terminals (see TerminalQueries.h).
constexpr KeyTraits kLegacy{};
constexpr KeyTraits kModifiedKeys{.altUnambiguous = true};  // xterm's and mlterm's reports
constexpr KeyTraits kEnhanced{.altUnambiguous = true, .enhanced = true};
constexpr KeyTraits kSt{.csiPIsDelete = true};

struct Case {
  const char* bytes;  // in the notation of bytesOf
  Keys keys;
};

void expectCases(const std::vector<Case>& cases, const KeyTraits& traits = kLegacy) {
  for (const Case& c : cases) {
    EXPECT_EQ(decodeAll(bytesOf(c.bytes), traits), c.keys) << "bytes: " << c.bytes;
  }
}

TEST(KeyDecoderPlainBytes, ControlBytesAndAscii) {
  expectCases({
      {"a", {ch('a')}},
      {"Z", {ch('Z')}},
      {"SP", {ch(' ')}},
      {"~", {ch('~')}},
      {"1 2 + 3 =", {ch('1'), ch('2'), ch('+'), ch('3'), ch('=')}},
      {"[", {ch('[')}},
      {"O", {ch('O')}},
      {"DEL", {ch(8)}},
      {"BS", {ch(8)}},
      {"CR", {ch(13)}},
      {"LF", {ch(13)}},
      {"TAB", {ch(9)}},
      {"^C", {ch(3)}},
      {"^Q", {ch(17)}},
      {"^A", {ch(1)}},
      {"^]", {ch(29)}},
      {"^\\", {brk()}},
      {"NUL", {}},
      {"NUL 5 NUL", {ch('5')}},
  });
}

TEST(KeyDecoderPlainBytes, LineEnds) {
  expectCases({
      {"CR LF", {ch(13)}},  // one Enter for a line of a file from another system
      {"1 CR LF 2 CR LF", {ch('1'), ch(13), ch('2'), ch(13)}},
      {"LF LF", {ch(13), ch(13)}},
      {"CR CR", {ch(13), ch(13)}},
      {"LF CR", {ch(13), ch(13)}},
      {"CR ESC [ 3 ~ LF", {ch(13), ext(83), ch(13)}},
  });
}

TEST(KeyDecoderPlainBytes, CrAndLfInSeparateReads) {
  KeyDecoder decoder;
  Key key;
  decoder.push("\r");
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch(13));
  decoder.push("\n");
  EXPECT_EQ(decoder.next(key), KeyDecoder::Result::None);
  decoder.push("\n");
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch(13));
}

TEST(KeyDecoderXterm, FunctionKeys) {
  expectCases({
      {"ESC O P", {ext(59)}},
      {"ESC O Q", {ext(60)}},
      {"ESC O R", {ext(61)}},
      {"ESC O S", {ext(62)}},
      {"ESC [ 1 5 ~", {ext(63)}},
      {"ESC [ 1 7 ~", {ext(64)}},
      {"ESC [ 1 8 ~", {ext(65)}},
      {"ESC [ 1 9 ~", {ext(66)}},
      {"ESC [ 2 0 ~", {ext(67)}},
      {"ESC [ 2 1 ~", {ext(68)}},
      {"ESC [ 2 3 ~", {ext(133)}},
      {"ESC [ 2 4 ~", {ext(134)}},
      // CSI forms of F1-F4 (xterm's normal cursor mode, and the modified ones)
      {"ESC [ P", {ext(59)}},
      {"ESC [ S", {ext(62)}},
      {"ESC [ 1 ; 1 S", {ext(62)}},
      {"ESC [ ; 3 S", {ext(107)}},         // an empty parameter is the default, 1
  });
}

TEST(KeyDecoderXterm, ModifiedFunctionKeys) {
  expectCases({
      {"ESC [ 1 ; 3 S", {ext(107)}},       // Alt+F4
      {"ESC [ 1 ; 3 P", {ext(104)}},       // Alt+F1
      {"ESC [ 2 1 ; 3 ~", {ext(113)}},     // Alt+F10
      {"ESC [ 1 ; 2 P", {ext(84)}},        // Shift+F1
      {"ESC [ 1 ; 2 Q", {ext(85)}},        // Shift+F2
      {"ESC [ 2 1 ; 2 ~", {ext(93)}},      // Shift+F10
      {"ESC [ 1 5 ; 5 ~", {ext(98)}},      // Ctrl+F5
      {"ESC [ 1 ; 5 P", {ext(94)}},        // Ctrl+F1
      {"ESC [ 2 1 ; 5 ~", {ext(103)}},     // Ctrl+F10
      {"ESC [ 2 3 ; 2 ~", {ext(135)}},     // Shift+F11
      {"ESC [ 2 4 ; 5 ~", {ext(138)}},     // Ctrl+F12
      {"ESC [ 2 4 ; 3 ~", {ext(140)}},     // Alt+F12
      {"ESC [ 1 ; 9 S", {ext(107)}},       // Meta+F4 counts as Alt+F4
      {"ESC [ 1 ; 1 1 S", {ext(107)}},     // Alt+Meta+F4: still Alt+F4
      {"ESC [ 1 ; 1 0 S", {}},             // Meta+Shift+F4: no PC code
      {"ESC [ 1 ; 6 S", {}},               // Ctrl+Shift+F4: no PC code
      {"ESC [ 1 ; 4 S", {}},               // Alt+Shift+F4: no PC code
      {"ESC [ 1 ; 7 S", {}},               // Ctrl+Alt+F4: no PC code
  });
}

TEST(KeyDecoderXterm, EditingAndCursorKeys) {
  expectCases({
      {"ESC [ 3 ~", {ext(83)}},
      {"ESC [ 2 ~", {ext(82)}},
      {"ESC [ 5 ~", {ext(73)}},
      {"ESC [ 6 ~", {ext(81)}},
      {"ESC [ A", {ext(72)}},
      {"ESC [ B", {ext(80)}},
      {"ESC [ C", {ext(77)}},
      {"ESC [ D", {ext(75)}},
      {"ESC [ H", {ext(71)}},
      {"ESC [ F", {ext(79)}},
      {"ESC O A", {ext(72)}},
      {"ESC O B", {ext(80)}},
      {"ESC O C", {ext(77)}},
      {"ESC O D", {ext(75)}},
      {"ESC O H", {ext(71)}},
      {"ESC O F", {ext(79)}},
      {"ESC [ Z", {ext(15)}},              // Shift+Tab
      {"ESC [ 3 ; 2 ~", {ext(83)}},        // Shift+Del: Del, as on a PC
      {"ESC [ 3 ; 3 ~", {ext(163)}},       // Alt+Del
      {"ESC [ 3 ; 5 ~", {ext(147)}},       // Ctrl+Del
      {"ESC [ 3 ; 7 ~", {}},               // Ctrl+Alt+Del: no PC code
      {"ESC [ 1 ; 5 A", {ext(141)}},       // Ctrl+Up
      {"ESC [ 1 ; 5 D", {ext(115)}},       // Ctrl+Left
      {"ESC [ 1 ; 5 C", {ext(116)}},       // Ctrl+Right
      {"ESC [ 1 ; 3 B", {ext(160)}},       // Alt+Down
      {"ESC [ 1 ; 2 A", {ext(72)}},        // Shift+Up
      {"ESC [ 1 ; 5 H", {ext(119)}},       // Ctrl+Home
      {"ESC [ 1 ; 5 F", {ext(117)}},       // Ctrl+End
      {"ESC [ 5 ; 5 ~", {ext(132)}},       // Ctrl+PgUp
      {"ESC [ 6 ; 5 ~", {ext(118)}},       // Ctrl+PgDn
  });
}

TEST(KeyDecoderXterm, ApplicationKeypad) {
  expectCases({
      {"ESC O M", {ch(13)}},
      {"ESC O j", {ch('*')}},
      {"ESC O k", {ch('+')}},
      {"ESC O l", {ch(',')}},
      {"ESC O m", {ch('-')}},
      {"ESC O n", {ch('.')}},
      {"ESC O o", {ch('/')}},
      {"ESC O p", {ch('0')}},
      {"ESC O q", {ch('1')}},
      {"ESC O u", {ch('5')}},
      {"ESC O y", {ch('9')}},
      {"ESC O X", {ch('=')}},
      {"ESC O I", {ch(9)}},
      {"ESC O E", {}},                     // keypad 5 without Num Lock
      {"ESC [ E", {}},
      {"ESC O 5 M", {}},                   // Ctrl+keypad Enter: no code
  });
}

TEST(KeyDecoderVt220AndLinux, FunctionAndEditingKeys) {
  expectCases({
      {"ESC [ 1 1 ~", {ext(59)}},          // VT220 / rxvt F1..F4
      {"ESC [ 1 2 ~", {ext(60)}},
      {"ESC [ 1 3 ~", {ext(61)}},
      {"ESC [ 1 4 ~", {ext(62)}},
      {"ESC [ [ A", {ext(59)}},            // Linux console F1..F5
      {"ESC [ [ B", {ext(60)}},
      {"ESC [ [ C", {ext(61)}},
      {"ESC [ [ D", {ext(62)}},
      {"ESC [ [ E", {ext(63)}},
      {"ESC [ 1 ~", {ext(71)}},            // Home on the Linux console, screen and tmux
      {"ESC [ 4 ~", {ext(79)}},            // End
      {"ESC [ G", {}},                     // keypad 5 on the Linux console
      {"ESC [ [ F", {}},
      {"ESC [ [ CR", {ch(13)}},
      {"ESC [ 2 5 ~", {}},                 // F13: Shift+F3 on rxvt, Shift+F1 on Linux
      {"ESC [ 3 4 ~", {}},                 // F20
  });
}

TEST(KeyDecoderRxvt, ModifierFinalsAndEscPrefix) {
  expectCases({
      {"ESC [ 7 ~", {ext(71)}},            // Home
      {"ESC [ 8 ~", {ext(79)}},            // End
      {"ESC [ 2 3 $", {ext(135)}},         // Shift+F11
      {"ESC [ 2 4 $", {ext(136)}},         // Shift+F12
      {"ESC [ 1 1 ^", {ext(94)}},          // Ctrl+F1
      {"ESC [ 1 4 ^", {ext(97)}},          // Ctrl+F4
      {"ESC [ 2 1 ^", {ext(103)}},         // Ctrl+F10
      {"ESC [ 2 3 ^", {ext(137)}},         // Ctrl+F11
      {"ESC [ 3 $", {ext(83)}},            // Shift+Del
      {"ESC [ 3 ^", {ext(147)}},           // Ctrl+Del
      {"ESC [ 3 @", {}},                   // Ctrl+Shift+Del
      {"ESC [ 2 3 @", {}},                 // Ctrl+Shift+F11
      {"ESC [ 1 4 ; 3 ^", {}},             // rxvt finals take no xterm modifier
      {"ESC [ a", {ext(72)}},              // Shift+Up
      {"ESC [ d", {ext(75)}},              // Shift+Left
      {"ESC O a", {ext(141)}},             // Ctrl+Up
      {"ESC O b", {ext(145)}},             // Ctrl+Down
      {"ESC O c", {ext(116)}},             // Ctrl+Right
      {"ESC O d", {ext(115)}},             // Ctrl+Left
      {"ESC ESC [ 1 4 ~", {ext(107)}},     // Alt+F4
      {"ESC ESC [ 1 1 ~", {ext(104)}},     // Alt+F1
      {"ESC ESC [ 2 1 ~", {ext(113)}},     // Alt+F10
      {"ESC ESC [ 3 ~", {ext(163)}},       // Alt+Del
      {"ESC ESC [ 2 6 ~", {}},             // Alt+Shift+F4
      {"ESC ESC [ 1 4 ^", {}},             // Ctrl+Alt+F4
      {"ESC ESC [ 1 ; 3 S", {ext(107)}},   // Alt given twice is still Alt
      {"ESC ESC [ 1 ; 5 S", {}},           // Alt and Ctrl
      {"ESC ESC [ A", {ext(152)}},         // Alt+Up
      {"ESC ESC O M", {}},                 // Alt+keypad Enter
  });
}

TEST(KeyDecoderKonsoleTmuxScreen, OwnForms) {
  expectCases({
      {"ESC O 2 P", {ext(84)}},            // Konsole Shift+F1
      {"ESC O 3 S", {ext(107)}},           // Konsole Alt+F4
      {"ESC O 5 Q", {ext(95)}},            // Konsole Ctrl+F2
      {"ESC O 1 ; 3 S", {ext(107)}},       // older xterm SS3 form
      {"ESC O 6 S", {}},                   // Ctrl+Shift+F4
      {"ESC O 2 ; 3 S", {}},
      {"ESC ESC O S", {ext(107)}},         // tmux with xterm-keys off: Alt as a prefix
      {"ESC ESC O A", {ext(152)}},
      {"ESC [ 1 ~", {ext(71)}},
      {"ESC [ 4 ~", {ext(79)}},
  });
}

// Terminology sends its modified F1-F4 as the SS3 form behind a "[". Before, Alt+F4 typed
// 3 and S (the arc sine).
TEST(KeyDecoderTerminology, RegressionModifiedF1ToF4) {
  expectCases({
      {"ESC [ O 3 S", {ext(107)}},         // Alt+F4
      {"ESC [ O 3 Q", {ext(105)}},         // Alt+F2
      {"ESC [ O 2 P", {ext(84)}},          // Shift+F1
      {"ESC [ O 5 R", {ext(96)}},          // Ctrl+F3
      {"ESC [ O 3 S 7", {ext(107), ch('7')}},
      {"ESC [ O 6 S", {}},                 // Ctrl+Shift+F4: no PC code
      {"ESC [ O +", {ch('+')}},            // a focus report and a key
      {"ESC [ O", {}},                     // a focus report alone
  });
}

TEST(KeyDecoderAlt, LettersAndDigits) {
  constexpr std::string_view kLetters = "qwertyuiopasdfghjklzxcvbnm";
  constexpr int kScans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                            33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    const char lower = kLetters[i];
    const char upper = static_cast<char>(lower - 'a' + 'A');
    EXPECT_EQ(decodeAll(std::string{'\x1b', lower}), Keys{ext(kScans[i])}) << "Alt+" << lower;
    // ESC O starts SS3 sequences; alone it is an unfinished one, and dropped.
    const Keys upperKeys = upper == 'O' ? Keys{} : Keys{ext(kScans[i])};
    EXPECT_EQ(decodeAll(std::string{'\x1b', upper}), upperKeys) << "Alt+" << upper;
  }
  constexpr std::string_view kDigits = "1234567890";
  for (std::size_t i = 0; i < kDigits.size(); ++i) {
    EXPECT_EQ(decodeAll(std::string{'\x1b', kDigits[i]}), Keys{ext(120 + static_cast<int>(i))})
        << "Alt+" << kDigits[i];
  }
}

TEST(KeyDecoderAlt, OtherCombinationsAreDropped) {
  expectCases({
      {"ESC x", {ext(45)}},
      {"ESC X", {ext(45)}},
      {"ESC .", {}},
      {"ESC ,", {}},
      {"ESC SP", {}},
      {"ESC CR", {}},
      {"ESC DEL", {}},
      {"ESC ^C", {}},
      {"ESC NUL", {}},
      {"ESC ü", {}},
      {"ESC ■ 5", {ch('5')}},
      {"ESC 0xff 5", {ch('5')}},
      {"ESC 0xc3", {}},                    // Alt with a character cut off at the end
      {"ESC x ESC X", {ext(45), ext(45)}},
  });
}

TEST(KeyDecoderEsc, AloneSeveralAndBeforeKeys) {
  expectCases({
      {"ESC", {ch(27)}},
      {"ESC ESC", {ch(27), ch(27)}},
      {"ESC ESC ESC", {ch(27), ch(27), ch(27)}},
      {"ESC ESC ESC ESC ESC", {ch(27), ch(27), ch(27), ch(27), ch(27)}},
      {"ESC ESC x", {ch(27), ext(45)}},
      {"ESC ESC 5", {ch(27), ext(124)}},
      {"ESC ESC ESC O Q", {ch(27), ext(105)}},  // Esc, then Alt+F2 as tmux sends it
      {"ESC ESC ESC [ 1 4 ~", {ch(27), ext(107)}},
      {"ESC [", {}},
      {"ESC O", {}},
      {"ESC ESC [", {}},
  });
}

TEST(KeyDecoderEsc, LoneEscWaitsShortlyAndForceMakesItTheKey) {
  KeyDecoder decoder;
  Key key;
  decoder.push("\x1b");
  EXPECT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
  EXPECT_LE(decoder.waitMs(), 50);
  EXPECT_GE(decoder.waitMs(), 10);
  ASSERT_EQ(decoder.next(key, true), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch(27));
  EXPECT_EQ(decoder.next(key), KeyDecoder::Result::None);
  EXPECT_TRUE(drained(decoder));
}

TEST(KeyDecoderEsc, EscPressedRepeatedlyInSeparateReads) {
  KeyDecoder decoder;
  Key key;
  for (int press = 0; press < 3; ++press) {
    decoder.push("\x1b");
    ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
    ASSERT_EQ(decoder.next(key, true), KeyDecoder::Result::Key);
    EXPECT_EQ(key, ch(27));
  }
  EXPECT_EQ(decoder.next(key), KeyDecoder::Result::None);
}

TEST(KeyDecoderEsc, StartedSequenceWaitsLonger) {
  const char* kStarts[] = {"ESC [", "ESC O", "ESC [ 1 5", "ESC [ 1 ; 3", "ESC ESC [",
                           "ESC ESC [ 1 4", "ESC ESC O", "ESC [ [", "0xe2 0x96"};
  for (const char* start : kStarts) {
    KeyDecoder decoder;
    Key key;
    decoder.push(bytesOf(start));
    ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore) << start;
    EXPECT_GE(decoder.waitMs(), 300) << start;
    EXPECT_LE(decoder.waitMs(), 500) << start;
  }
  KeyDecoder decoder;
  Key key;
  decoder.push("\x1b\x1b");  // either two Escs or the start of an Alt sequence: wait shortly
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
  EXPECT_LE(decoder.waitMs(), 50);
}

// Pieces as separate reads: more is needed after each but the last, which gives the key.
TEST(KeyDecoderSplitDelivery, PiecesOverReads) {
  struct Case {
    std::vector<const char*> pieces;
    Key key;
  };
  const Case cases[] = {
      {{"\x1b", "[1;", "3S"}, ext(107)},        // xterm Alt+F4
      {{"\xe2", "\x96", "\xa0"}, ch(254)},     // "■" in UTF-8
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    Key key;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      decoder.push(c.pieces[i]);
      const bool last = i + 1 == c.pieces.size();
      ASSERT_EQ(decoder.next(key), last ? KeyDecoder::Result::Key : KeyDecoder::Result::NeedMore)
          << "piece " << i;
    }
    EXPECT_EQ(key, c.key);
  }
}

TEST(KeyDecoderSplitDelivery, OneByteAtATime) {
  const std::vector<Case> cases = {
      {"ESC [ 1 5 ; 5 ~", {ext(98)}},  {"ESC O S", {ext(62)}},
      {"ESC [ 1 ; 3 S", {ext(107)}},   {"ESC [ [ B", {ext(60)}},
      {"ESC ESC [ 1 4 ~", {ext(107)}}, {"ESC O 3 S", {ext(107)}},
      {"ESC [ 2 3 $", {ext(135)}},     {"ESC ESC O S", {ext(107)}},
      {"ESC [ 3 ~", {ext(83)}},        {"ESC x", {ext(45)}},
      {"ü", {ch(129)}},                {"■", {ch(254)}},
      {"ESC O M", {ch(13)}},
  };
  for (const Case& c : cases) {
    const std::string bytes = bytesOf(c.bytes);
    KeyDecoder decoder;
    Key key;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      decoder.push(bytes.substr(i, 1));
      EXPECT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore) << c.bytes << " byte " << i;
    }
    decoder.push(bytes.substr(bytes.size() - 1));
    ASSERT_EQ(decoder.next(key), KeyDecoder::Result::Key) << c.bytes;
    EXPECT_EQ(key, c.keys.at(0)) << c.bytes;
    EXPECT_EQ(decoder.next(key), KeyDecoder::Result::None) << c.bytes;
  }
}

TEST(KeyDecoderSplitDelivery, AnyChunkingGivesTheSameKeys) {
  // Every kind of input in one stream, delivered in chunks of every size from 1 to 9 bytes,
  // without forcing between chunks: the result must equal that of the whole stream.
  std::string stream;
  for (const char* part :
       {"1 2 CR LF", "ESC [ 1 5 ; 5 ~", "ü", "ESC O S", "ESC [ < 0 ; 1 0 ; 5 M", "ESC x",
        "ESC ESC [ 1 4 ~", "ESC [ 2 0 0 ~ 4 2 ESC [ 2 0 1 ~", "0xff", "■", "ESC [ [ C",
        "ESC ESC x", "ESC [ 1 5 ESC [ 1 7 ~", "ESC O 3 S", "^\\ DEL NUL", "ESC [ M SP ! !",
        "ESC [ 2 3 $", "CR", "LF", "中 é"}) {
    stream += bytesOf(part);
  }
  stream += "\x1b[" + std::string(40, '9') + "~x";  // over-long, then a key
  const Keys whole = decodeAll(stream);
  ASSERT_FALSE(whole.empty());
  for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
    KeyDecoder decoder;
    Keys keys;
    Key key;
    for (std::size_t i = 0; i < stream.size(); i += chunk) {
      decoder.push(std::string_view(stream).substr(i, chunk));
      while (decoder.next(key) == KeyDecoder::Result::Key) keys.push_back(key);
    }
    const Keys rest = decode(decoder);
    keys.insert(keys.end(), rest.begin(), rest.end());
    EXPECT_EQ(keys, whole) << "chunks of " << chunk;
  }
}

TEST(KeyDecoderBroken, UnknownAndBrokenSequencesLeakNothing) {
  expectCases({
      {"ESC [ 9 9 ~", {}},                         // unknown key number
      {"ESC [ 1 6 ~ a", {ch('a')}},
      {"ESC [ 1 5 ; 2 5 7 ~", {}},                 // no modifier
      {"ESC [ 1 5 ; 0 ~", {}},
      {"ESC [ 1 5 ; 1 7 ~", {}},                   // Hyper: no PC key
      {"ESC [ 1 5 ; 3 ; 1 ~", {}},                 // too many parameters
      {"ESC [ 2 7 ; 5 ~", {}},                     // a modified-key report cut short
      {"ESC [ 2 7 ; 5 ; 9 9 ; 1 ~", {}},
      {"ESC [ 9 9 ; 5 ; 1 u", {}},
      {"ESC [ u", {}},
      {"ESC [ 1 ; 2 ; 3 ; 4 ; 5 ; 6 ~", {}},
      {"ESC [ 4 2 9 4 9 6 7 2 9 9 ~", {}},          // 2^32 + 3 is not Del (3)
      {"ESC [ 1 5 ; 4 2 9 4 9 6 7 2 9 9 ~", {}},
      {"ESC [ 1 5 : 2 ~", {}},                     // sub-parameters
      {"ESC [ 1 5 SP ~", {}},                      // an intermediate byte
      {"ESC [ 2 S", {}},                           // a count instead of 1
      {"ESC [ 1 ; 3 X", {}},                       // unknown final byte
      {"ESC [ y", {}},
      {"ESC [ ? 1 ; 2 c", {}},                     // a reply to a device query
      {"ESC [ 2 4 ; 8 0 R", {}},                   // a cursor position report
      {"ESC [ 1 5 CR", {ch(13)}},                  // broken off by a control byte
      {"ESC [ 1 5 ^C", {ch(3)}},
      {"ESC [ 1 5 DEL", {ch(8)}},
      {"ESC [ 1 5 ESC [ 1 7 ~", {ext(64)}},        // broken off by a new sequence
      {"ESC [ 1 ; ESC", {ch(27)}},
      {"ESC [ 1 5 ü", {ch(129)}},                  // broken off by text
      {"ESC O ESC O Q", {ext(60)}},
      {"ESC O CR", {ch(13)}},
      {"ESC O z", {}},
      {"ESC O 1 2 3 ; 4 ; 5 P", {}},
      {"ESC ESC [ 9 9 ~ x", {ch('x')}},
      {"ESC ESC [ 1 5 CR", {ch(13)}},
      {"ESC [ 1 5", {}},                           // cut off: dropped once forced
      {"ESC [ 1 ; 3", {}},
      {"ESC O 3", {}},
      {"ESC ESC [ 1 4", {}},
  });
}

TEST(KeyDecoderBroken, OverlongSequenceIsDroppedToItsFinalByte) {
  const std::string digits(100, '1');
  EXPECT_EQ(decodeAll("\x1b[" + digits + "~x"), Keys{ch('x')});
  EXPECT_EQ(decodeAll("\x1b[" + digits + ";" + digits + "Sx"), Keys{ch('x')});
  EXPECT_EQ(decodeAll("\x1bO" + digits + "Px"), Keys{ch('x')});
  EXPECT_EQ(decodeAll("\x1b[" + digits + "\rx"), (Keys{ch(13), ch('x')}));
  EXPECT_EQ(decodeAll("\x1b[" + digits), Keys{});  // cut off, then forced
  // 33 bytes, of which the first 32 alone could still start a key
  EXPECT_EQ(decodeAll("\x1b[" + std::string(29, '0') + "15~"), Keys{});
}

TEST(KeyDecoderBroken, OverlongSequenceOverManyReads) {
  KeyDecoder decoder;
  Key key;
  decoder.push("\x1b[");
  for (int i = 0; i < 200; ++i) {
    decoder.push("12;");
    ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore) << "read " << i;
  }
  EXPECT_GE(decoder.waitMs(), 300);
  decoder.push("~5");
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch('5'));
  EXPECT_EQ(decoder.next(key), KeyDecoder::Result::None);
}

TEST(KeyDecoderBroken, OverlongSequenceOverReadsBrokenOff) {
  // Broken off by a byte that cannot be part of it: that byte is a key again.
  const std::vector<Case> cases = {
      {"CR 7", {ch(13), ch('7')}},
      {"ü 7", {ch(129), ch('7')}},
      {"DEL 7", {ch(8), ch('7')}},
      {"ESC O Q", {ext(60)}},
      {"; 1 ~ 7", {ch('7')}},
      {"SP $ 7", {ch('7')}},  // rxvt's final byte ends it too
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    Key key;
    decoder.push("\x1b[" + std::string(50, '1'));
    ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
    decoder.push(bytesOf(c.bytes));
    EXPECT_EQ(decode(decoder), c.keys) << c.bytes;
  }
}

TEST(KeyDecoderBroken, OverlongSequenceCutOffIsSettledByForce) {
  KeyDecoder decoder;
  Key key;
  decoder.push("\x1b[" + std::string(50, '1'));
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
  EXPECT_EQ(decoder.next(key, true), KeyDecoder::Result::None);
  EXPECT_TRUE(drained(decoder));
  decoder.push("7");  // typed later: a key of its own
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch('7'));
}

TEST(KeyDecoderReports, MouseFocusAndPaste) {
  expectCases({
      {"ESC [ M SP ! !", {}},                          // X10 mouse press
      {"ESC [ M # 0xff 0x80 5", {ch('5')}},            // coordinates past 95, raw bytes
      {"ESC [ M 0x1b [ A 5", {ch('5')}},               // report bytes are never a sequence
      {"ESC [ M SP", {}},                              // cut off
      {"ESC [ < 0 ; 1 0 ; 5 M", {}},                   // SGR mouse press
      {"ESC [ < 0 ; 1 0 ; 5 m", {}},                   // and release
      {"ESC [ < 6 4 ; 2 0 0 ; 1 0 0 M 1", {ch('1')}},
      {"ESC [ 3 2 ; 1 0 ; 5 M", {}},                   // urxvt mouse
      {"ESC [ I", {}},                                 // focus in
      {"ESC [ O", {}},                                 // focus out
      {"ESC [ 2 0 0 ~ 1 2 + 3 ESC [ 2 0 1 ~", {ch('1'), ch('2'), ch('+'), ch('3')}},
      {"ESC [ 2 0 0 ~ 7 CR ESC [ 2 0 1 ~", {ch('7'), ch(13)}},
  });
}

// ---------------------------------------------------------------------------------------
// xterm's modified-key reports (modifyOtherKeys), and the same in the CSI u form of mlterm.

TEST(KeyDecoderModifiedKeys, XtermReports) {
  expectCases({
      {"ESC [ 2 7 ; 3 ; 1 2 0 ~", {ext(45)}},        // Alt+X
      {"ESC [ 2 7 ; 4 ; 8 8 ~", {ext(45)}},          // Alt+Shift+X
      {"ESC [ 2 7 ; 9 ; 1 2 0 ~", {ext(45)}},        // Meta+X
      {"ESC [ 2 7 ; 3 ; 5 3 ~", {ext(124)}},         // Alt+5
      {"ESC [ 2 7 ; 5 ; 9 9 ~", {ch(3)}},            // Ctrl+C
      {"ESC [ 2 7 ; 6 ; 6 7 ~", {ch(3)}},            // Ctrl+Shift+C
      {"ESC [ 2 7 ; 5 ; 1 1 3 ~", {ch(17)}},         // Ctrl+Q
      {"ESC [ 2 7 ; 5 ; 9 2 ~", {brk()}},            // Ctrl+\ (Ctrl+Break)
      {"ESC [ 2 7 ; 5 ; 1 0 4 ~", {ch(8)}},          // Ctrl+H, as the byte is
      {"ESC [ 2 7 ; 2 ; 6 5 ~", {ch('A')}},          // Shift+A
      {"ESC [ 2 7 ; 2 ; 3 5 ~", {ch('#')}},          // Shift+3 on a US keyboard
      {"ESC [ 2 7 ; 2 ; 2 5 2 ~", {ch(129)}},        // ü
      {"ESC [ 2 7 ; 2 ; 9 6 0 0 ~", {ch(223)}},      // ▀, in code page 437
      {"ESC [ 2 7 ; 2 ; 9 7 3 1 ~", {}},             // ☃, not
      {"ESC [ 2 7 ; 2 ; 9 9 9 9 9 9 9 9 ~", {}},     // beyond Unicode
      {"ESC [ 2 7 ; 2 ; 1 3 ~", {ch(13)}},           // Shift+Enter
      {"ESC [ 2 7 ; 5 ; 1 3 ~", {}},                 // Ctrl+Enter: no code
      {"ESC [ 2 7 ; 2 ; 9 ~", {ext(15)}},            // Shift+Tab
      {"ESC [ 2 7 ; 5 ; 1 2 7 ~", {ch(8)}},          // Ctrl+Backspace
      {"ESC [ 2 7 ; 3 ; 1 2 7 ~", {}},               // Alt+Backspace
      {"ESC [ 2 7 ; 5 ; 5 0 ~", {}},                 // Ctrl+2
      {"ESC [ 2 7 ; 5 ; 3 2 ~", {}},                 // Ctrl+Space: would be NUL
      {"ESC [ 2 7 ; 7 ; 1 2 0 ~", {}},               // Ctrl+Alt+X
      {"ESC [ 2 7 ; 3 ; 4 3 ~", {}},                 // Alt++
      {"ESC [ 2 7 ; 1 7 ; 1 2 0 ~", {}},             // Hyper+X
      {"ESC [ 2 7 ; 3 ; 0 ~", {}},
      {"ESC ESC [ 2 7 ; 1 ; 1 2 0 ~", {ext(45)}},    // Alt as an Esc before the report
      {"ESC [ 1 2 0 ; 3 u", {ext(45)}},              // mlterm: Alt+X
      {"ESC [ 8 8 ; 4 u", {ext(45)}},                // Alt+Shift+X
      {"ESC [ 6 5 ; 2 u", {ch('A')}},                // Shift+A
      {"ESC [ 9 9 ; 5 u", {ch(3)}},                  // Ctrl+C
      {"ESC [ 9 2 ; 5 u", {brk()}},                  // Ctrl+backslash
  }, kModifiedKeys);
}

// With Alt in a form of its own, Esc followed by a character at once is the Esc key and then
// that character; without it, the pair stays Alt and the key (see KeyDecoderAlt).
TEST(KeyDecoderModifiedKeys, EscThenACharacterIsNoAlt) {
  for (const KeyTraits& traits : {kModifiedKeys, kEnhanced}) {
    expectCases({
        {"ESC x", {ch(27), ch('x')}},
        {"ESC X", {ch(27), ch('X')}},
        {"ESC 5", {ch(27), ch('5')}},
        {"ESC ü", {ch(27), ch(129)}},
        {"ESC ESC x", {ch(27), ch(27), ch('x')}},
        {"ESC P", {ch(27), ch('P')}},
        {"ESC P x", {ch(27), ch('P'), ch('x')}},
        {"ESC CR", {ch(27), ch(13)}},
        {"ESC [ 1 ; 3 S", {ext(107)}},               // sequences stay what they are
        {"ESC ESC [ 1 4 ~", {ext(107)}},
        {"ESC O Q", {ext(60)}},
        {"ESC [", {}},
    }, traits);
  }
  EXPECT_EQ(decodeAll(bytesOf("ESC x"), kSt), Keys{ext(45)});
}

// ---------------------------------------------------------------------------------------
// The enhanced keyboard (progressive enhancement, the flag that tells keys apart): the Esc
// key and the keys with Ctrl or Alt as CSI u, lock keys in the modifiers ignored.

TEST(KeyDecoderEnhanced, CalculatorKeys) {
  expectCases({
      {"ESC [ 2 7 u", {ch(27)}},                     // Esc
      {"ESC [ 2 7 ; 1 2 9 u", {ch(27)}},             // with Num Lock
      {"ESC [ 2 7 ; 6 5 u", {ch(27)}},               // with Caps Lock
      {"ESC [ 2 7 ; 3 u", {}},                       // Alt+Esc
      {"ESC [ 2 7 u x", {ch(27), ch('x')}},          // Esc, then x at once
      {"ESC [ 1 2 0 ; 3 u", {ext(45)}},              // Alt+X
      {"ESC [ 1 2 0 ; 4 u", {ext(45)}},              // Alt+Shift+X
      {"ESC [ 1 2 0 ; 1 9 5 u", {ext(45)}},          // with Caps Lock and Num Lock
      {"ESC [ 1 2 0 ; 3 3 u", {ext(45)}},            // Meta+X
      {"ESC [ 1 2 0 ; 7 u", {}},                     // Ctrl+Alt+X
      {"ESC [ 1 2 0 ; 1 7 u", {}},                   // Hyper+X
      {"ESC [ 1 ; 3 S", {ext(107)}},                 // Alt+F4
      {"ESC [ 1 ; 1 3 1 S", {ext(107)}},             // with Num Lock
      {"ESC [ 9 9 ; 5 u", {ch(3)}},                  // Ctrl+C
      {"ESC [ 9 9 ; 1 3 3 u", {ch(3)}},              // with Num Lock
      {"ESC [ 1 1 3 ; 5 u", {ch(17)}},               // Ctrl+Q
      {"ESC [ 9 2 ; 5 u", {brk()}},                  // Ctrl+backslash
      {"ESC [ P", {ext(59)}},                        // F1 to F4 as this mode sends them
      {"ESC [ Q", {ext(60)}},
      {"ESC [ 1 3 ~", {ext(61)}},
      {"ESC [ S", {ext(62)}},
      {"ESC [ 1 5 ~", {ext(63)}},
      {"ESC [ 1 7 ~", {ext(64)}},
      {"ESC [ 2 1 ~", {ext(68)}},
      {"ESC [ 1 ; 2 Q", {ext(85)}},                  // Shift+F2
      {"ESC [ 1 5 ; 1 2 9 ~", {ext(63)}},            // F5 with Num Lock
      {"ESC [ 1 ; 1 2 9 Q", {ext(60)}},
      {"ESC [ 3 ~", {ext(83)}},                      // Del
      {"ESC [ 3 ; 1 2 9 ~", {ext(83)}},
      {"DEL", {ch(8)}},                              // Backspace
      {"ESC [ 1 2 7 ; 1 2 9 u", {ch(8)}},
      {"CR", {ch(13)}},                              // Enter
      {"ESC [ 1 3 ; 1 2 9 u", {ch(13)}},
      {"ESC [ 9 ; 1 2 9 u", {ch(9)}},                // Tab
      {"5", {ch('5')}},                              // digits and letters are text
      {"x", {ch('x')}},
      {"X", {ch('X')}},
      {"ESC [ 5 3 ; 1 2 9 u", {ch('5')}},
      {"ESC [ 1 2 0 ; 1 2 9 u", {ch('x')}},
      {"ESC [ 1 2 0 ; 2 u", {ch('X')}},              // Shift with the key's own letter
      {"ESC [ 1 2 0 ; 1 3 0 u", {ch('X')}},
  }, kEnhanced);
}

// The keypad's own numbers, which some terminals send: the characters printed on the keys,
// and its cursor keys as the cursor keys.
TEST(KeyDecoderEnhanced, KeypadNumbers) {
  expectCases({
      {"ESC [ 5 7 3 9 9 u", {ch('0')}},  {"ESC [ 5 7 4 0 0 u", {ch('1')}},
      {"ESC [ 5 7 4 0 8 u", {ch('9')}},  {"ESC [ 5 7 4 0 9 u", {ch('.')}},
      {"ESC [ 5 7 4 1 0 u", {ch('/')}},  {"ESC [ 5 7 4 1 1 u", {ch('*')}},
      {"ESC [ 5 7 4 1 2 u", {ch('-')}},  {"ESC [ 5 7 4 1 3 u", {ch('+')}},
      {"ESC [ 5 7 4 1 4 u", {ch(13)}},   {"ESC [ 5 7 4 1 5 u", {ch('=')}},
      {"ESC [ 5 7 4 1 6 u", {ch(',')}},
      {"ESC [ 5 7 4 0 0 ; 1 2 9 u", {ch('1')}},      // with Num Lock
      {"ESC [ 5 7 4 1 3 ; 2 u", {ch('+')}},
      {"ESC [ 5 7 4 1 4 ; 5 u", {}},                 // Ctrl+keypad Enter: no code
      {"ESC [ 5 7 4 1 7 u", {ext(75)}},              // keypad Left
      {"ESC [ 5 7 4 2 3 u", {ext(71)}},              // keypad Home
      {"ESC [ 5 7 4 2 6 u", {ext(83)}},              // keypad Del
      {"ESC [ 5 7 4 2 6 ; 5 u", {ext(147)}},         // Ctrl+keypad Del
      {"ESC [ 5 7 4 2 7 u", {}},                     // keypad 5 without Num Lock
      {"ESC [ 5 7 3 9 8 u", {}},
      {"ESC [ 5 7 4 4 1 u", {}},                     // Left Shift on its own
  }, kEnhanced);
}

TEST(KeyDecoderEnhanced, LoneEscByteWaitsAsASequence) {
  KeyDecoder decoder;
  decoder.setTraits(kEnhanced);
  Key key;
  decoder.push("\x1b");
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
  EXPECT_GE(decoder.waitMs(), 300);
  decoder.push("[27u");
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch(27));
  decoder.push("\x1b");  // a lone Esc byte is still the Esc key in the end
  ASSERT_EQ(decoder.next(key), KeyDecoder::Result::NeedMore);
  ASSERT_EQ(decoder.next(key, true), KeyDecoder::Result::Key);
  EXPECT_EQ(key, ch(27));
}

// Every enhanced form split over reads, a byte at a time, gives the same key.
TEST(KeyDecoderEnhanced, SplitOverReads) {
  for (const char* bytes : {"ESC [ 2 7 u", "ESC [ 1 2 0 ; 1 9 5 u", "ESC [ 9 2 ; 5 u",
                            "ESC [ 5 7 4 1 4 u", "ESC [ 2 7 ; 3 ; 1 2 0 ~"}) {
    const std::string raw = bytesOf(bytes);
    EXPECT_EQ(decodeByteByByte(raw, kEnhanced), decodeAll(raw, kEnhanced)) << bytes;
    EXPECT_EQ(decodeByteByByte(raw, kEnhanced).size(), 1u) << bytes;
  }
}

// ---------------------------------------------------------------------------------------
// Answers to the start-up queries that come too late for the session: never keys.

TEST(KeyDecoderAnswers, DroppedWhole) {
  for (const KeyTraits& traits : {kLegacy, kModifiedKeys, kEnhanced}) {
    expectCases({
        {"ESC P >|XTerm(379) ESC \\", {}},                   // XTVERSION
        {"ESC P >|kitty(0.26.5) ESC \\ 5", {ch('5')}},
        {"ESC P >|tmux SP 3.3a ESC \\", {}},
        {"ESC P >|name 0x07 5", {ch('5')}},                  // ended by BEL
        {"ESC P 1 $ r 0 m ESC \\", {}},                      // other control strings
        {"ESC [ > 4 1 ; 3 7 9 ; 0 c", {}},                   // secondary device attributes
        {"ESC [ > 2 4 ; 2 7 9 ; 0 c 7", {ch('7')}},
        {"ESC [ ? 0 u", {}},                                 // the enhanced keyboard's flags
        {"ESC [ ? 1 u", {}},
        {"ESC [ 1 2 ; 4 0 R", {}},                           // a cursor position
        {"1 ESC P >|XTerm(379) ESC \\ 2", {ch('1'), ch('2')}},
        {"ESC P >|XTe CR", {ch(13)}},                        // broken off by a control byte
        {"ESC P >|XTe ESC [ 1 5 ~", {ext(63)}},              // or by a sequence
        {"ESC P >|XTerm(379)", {}},                          // cut off: dropped once forced
    }, traits);
  }
}

TEST(KeyDecoderAnswers, SplitOverReads) {
  const std::string answers = bytesOf(
      "ESC P >|XTerm(379) ESC \\ ESC [ > 4 1 ; 3 7 9 ; 0 c ESC [ ? 1 u ESC [ 3 ; 1 R 5");
  for (const KeyTraits& traits : {kLegacy, kModifiedKeys, kEnhanced}) {
    EXPECT_EQ(decodeByteByByte(answers, traits), Keys{ch('5')});
  }
}

// ---------------------------------------------------------------------------------------
// The keypad and Delete of each terminal, in the mode the session leaves it: every keypad
// key gives the character printed on it. The Linux console and PuTTY would send F2 for "/"
// and more in keypad-transmit mode, which is why only st is put into it.

TEST(KeyDecoderKeypads, PrintedCharactersAndDelete) {
  struct Keypad {
    const char* terminal;
    KeyTraits traits;
    std::vector<const char*> keys;  // 0-9 . / * - + Enter, then Delete
  };
  const std::vector<const char*> kNumeric = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                             ".", "/", "*", "-", "+", "CR", "ESC [ 3 ~"};
  const std::vector<const char*> kTransmit = {
      "ESC O p", "ESC O q", "ESC O r", "ESC O s", "ESC O t", "ESC O u", "ESC O v",
      "ESC O w", "ESC O x", "ESC O y", "ESC O n", "ESC O o", "ESC O j", "ESC O m",
      "ESC O k", "ESC O M", "ESC [ 3 ~"};
  const std::vector<const char*> kStNumeric = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                               ".", "/", "*", "-", "+", "CR", "ESC [ P"};
  const Keypad keypads[] = {
      {"xterm", kModifiedKeys, kNumeric},
      {"mlterm", kModifiedKeys, kNumeric},
      {"kitty", kEnhanced, kNumeric},
      {"GNOME Terminal, Konsole, xfce4-terminal", kLegacy, kNumeric},
      {"Linux console", kLegacy, kNumeric},
      {"PuTTY", kLegacy, kNumeric},
      {"st with keypad-transmit", kSt, kNumeric},
      {"st with keypad-transmit, its Num Lock mode off", kSt, kTransmit},
      {"st before keypad-transmit", kSt, kStNumeric},
  };
  const Keys kPrinted = {ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'),
                         ch('6'), ch('7'), ch('8'), ch('9'), ch('.'), ch('/'),
                         ch('*'), ch('-'), ch('+'), ch(13),  ext(83)};
  for (const Keypad& keypad : keypads) {
    ASSERT_EQ(keypad.keys.size(), kPrinted.size()) << keypad.terminal;
    for (std::size_t k = 0; k < kPrinted.size(); ++k) {
      EXPECT_EQ(decodeAll(bytesOf(keypad.keys[k]), keypad.traits), Keys{kPrinted[k]})
          << keypad.terminal << ": " << keypad.keys[k];
    }
  }
  // Elsewhere "ESC [ P" is F1, as some terminals send it.
  EXPECT_EQ(decodeAll(bytesOf("ESC [ P"), kLegacy), Keys{ext(59)});
  EXPECT_EQ(decodeAll(bytesOf("ESC [ 1 ; 2 P"), kSt), Keys{ext(84)});
}

TEST(KeyDecoderText, Utf8ToCodePage437) {
  expectCases({
      {"ü", {ch(129)}},
      {"ä ö ß Ä Ö Ü", {ch(132), ch(148), ch(225), ch(142), ch(153), ch(154)}},
      {"■", {ch(254)}},
      {"½ ° ±", {ch(171), ch(248), ch(241)}},
      {"0xc2 0xa0", {ch(255)}},                  // no-break space
      {"a ü b", {ch('a'), ch(129), ch('b')}},
      {"中", {}},                                // no code page 437 code
      {"€", {}},
      {"😀 1", {ch('1')}},
      // Glyphs that code page 437 shows for control codes would act as keys: dropped.
      {"♥", {}},                                 // would be Ctrl+C
      {"♪", {}},                                 // would be Enter
      {"←", {}},                                 // would be Esc
      {"◘", {}},                                 // would be Backspace
      {"⌂", {}},                                 // would be 127
  });
}

TEST(KeyDecoderText, InvalidUtf8IsDropped) {
  expectCases({
      {"0xff", {}},
      {"0xfe 0xfd 1", {ch('1')}},
      {"0x80", {}},                              // a stray continuation byte
      {"0xbf 0x80 2", {ch('2')}},
      {"0xc3 (", {ch('(')}},                     // lead byte without its continuation
      {"0xc3 0xc3 0xbc", {ch(129)}},
      {"0xc0 0xaf", {}},                         // overlong "/"
      {"0xc1 0xbf", {}},
      {"0xe0 0x80 0xaf", {}},                    // overlong, three bytes
      {"0xe0 0x82 0xbd", {}},                    // overlong "½"
      {"0xf0 0x80 0x80 0xaf", {}},               // overlong, four bytes
      {"0xf0 0x80 0x82 0xbd", {}},
      {"0xed 0xa0 0x80", {}},                    // a surrogate
      {"0xf4 0x90 0x80 0x80", {}},               // beyond U+10FFFF
      {"0xf5 0x80 0x80 0x80", {}},
      {"0x9b 1 5 ~", {ch('1'), ch('5'), ch('~')}},  // 8-bit CSI is not used by terminals here
      {"0xe2 0x96", {}},                         // cut off: dropped once forced
      {"0xf0 0x9f 0x98", {}},
  });
}


TEST(KeyDecoderPaste, MegabyteGoesThroughInOrder) {
  // A long paste: text, line ends and UTF-8, inside paste markers, pushed at once.
  const std::string line = "12345+67890=\xc3\xbc\r\n";  // 12 characters, ü and one Enter
  std::string paste = "\x1b[200~";
  while (paste.size() < (1u << 20)) paste += line;
  paste += "\x1b[201~";
  const std::size_t lines = (paste.size() - 12) / line.size();

  KeyDecoder decoder;
  decoder.push(paste);
  Key key;
  std::size_t count = 0;
  bool inOrder = true;
  const Keys expected = {ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('+'), ch('6'),
                         ch('7'), ch('8'), ch('9'), ch('0'), ch('='), ch(129), ch(13)};
  while (decoder.next(key) == KeyDecoder::Result::Key) {
    inOrder = inOrder && key == expected[count % expected.size()];
    ++count;
  }
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(count, lines * expected.size());
  EXPECT_TRUE(drained(decoder));
}

TEST(KeyDecoderPaste, ReadsArriveWhileKeysAreLeft) {
  // New bytes come in while part of a long read is still undecoded.
  std::string block;
  for (int i = 0; i < 2500; ++i) block += std::to_string(i % 10) + "\x1b[3~";  // 12500 bytes
  const Keys one = decodeAll(block);
  ASSERT_EQ(one.size(), 5000u);
  KeyDecoder decoder;
  Key key;
  Keys keys;
  for (int read = 0; read < 4; ++read) {
    decoder.push(block);
    for (int i = 0; i < 3000 && decoder.next(key) == KeyDecoder::Result::Key; ++i) {
      keys.push_back(key);
    }
  }
  const Keys rest = decode(decoder);
  keys.insert(keys.end(), rest.begin(), rest.end());
  ASSERT_EQ(keys.size(), 4 * one.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(keys[i], one[i % one.size()]) << "key " << i;
  }
}

TEST(KeyDecoderPaste, ManySmallReadsOfALongPaste) {
  // Reads of 4 kB while keys are taken out: the buffer must not grow with the paste.
  std::string block;
  while (block.size() < 4096) block += "1+2=";
  KeyDecoder decoder;
  Key key;
  std::size_t count = 0;
  for (int read = 0; read < 256; ++read) {
    decoder.push(block);
    while (decoder.next(key) == KeyDecoder::Result::Key) ++count;
  }
  EXPECT_EQ(count, block.size() * 256);
}

// What the terminals send for the calculator's keys, from their terminfo entries: kf2, kf4 to
// kf10, kdch1, kbs, and kf52 (Alt+F4) or the terminal's own Alt convention; Alt+X as Esc
// before the key. Where the session asks a terminal for a key mode, what it sends in that
// mode, as recorded in it (xterm 379, mlterm 3.9, kitty 0.26, st 0.9).
struct KeyColumn {
  const char* header;  // as docs/terminals.md heads the column
  Key key;
};
const KeyColumn kColumns[] = {
    {"F2", ext(60)},       {"F4", ext(62)},     {"F5", ext(63)},      {"F6", ext(64)},
    {"F7", ext(65)},       {"F8", ext(66)},     {"F9", ext(67)},      {"F10", ext(68)},
    {"Del", ext(83)},      {"Alt+X", ext(45)},  {"Alt+F4", ext(107)}, {"Esc", ch(27)},
    {"Backspace", ch(8)},  {"Enter", ch(13)},   {"Ctrl+C", ch(3)},    {"Ctrl+Q", ch(17)},
    {"Ctrl+\\\\", brk()},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

struct Terminal {
  const char* name;      // as docs/terminals.md names it
  const char* terminfo;  // the entry the sequences are taken from
  std::array<const char*, 8> fKeys;  // F2, F4 to F10
  // Del, Alt+X, Alt+F4, Esc, Backspace, Enter, Ctrl+C, Ctrl+Q, Ctrl+\; nullptr where the key
  // is taken before it reaches the program.
  std::array<const char*, 9> otherKeys;
  KeyTraits traits;      // what the session finds out of it
};

constexpr std::array<const char*, 8> kXtermFKeys = {
    "ESC O Q", "ESC O S", "ESC [ 1 5 ~", "ESC [ 1 7 ~",
    "ESC [ 1 8 ~", "ESC [ 1 9 ~", "ESC [ 2 0 ~", "ESC [ 2 1 ~"};
constexpr std::array<const char*, 8> kVt220FKeys = {
    "ESC [ 1 2 ~", "ESC [ 1 4 ~", "ESC [ 1 5 ~", "ESC [ 1 7 ~",
    "ESC [ 1 8 ~", "ESC [ 1 9 ~", "ESC [ 2 0 ~", "ESC [ 2 1 ~"};
constexpr std::array<const char*, 8> kLinuxFKeys = {
    "ESC [ [ B", "ESC [ [ D", "ESC [ [ E", "ESC [ 1 7 ~",
    "ESC [ 1 8 ~", "ESC [ 1 9 ~", "ESC [ 2 0 ~", "ESC [ 2 1 ~"};

constexpr std::array<const char*, 8> kKittyFKeys = {
    "ESC [ Q", "ESC [ S", "ESC [ 1 5 ~", "ESC [ 1 7 ~",
    "ESC [ 1 8 ~", "ESC [ 1 9 ~", "ESC [ 2 0 ~", "ESC [ 2 1 ~"};

// The other keys where Alt+F4 is `altF4` and the rest as most terminals send them.
constexpr std::array<const char*, 9> commonKeys(const char* altF4) {
  return {"ESC [ 3 ~", "ESC x", altF4, "ESC", "DEL", "CR", "^C", "^Q", "^\\"};
}
constexpr const char* kXtermAltF4 = "ESC [ 1 ; 3 S";

const Terminal kTerminals[] = {
    {"xterm", "xterm-256color", kXtermFKeys,
     {"ESC [ 3 ~", "ESC [ 2 7 ; 3 ; 1 2 0 ~", kXtermAltF4, "ESC", "DEL", "CR",
      "ESC [ 2 7 ; 5 ; 9 9 ~", "ESC [ 2 7 ; 5 ; 1 1 3 ~", "ESC [ 2 7 ; 5 ; 9 2 ~"},
     kModifiedKeys},
    {"GNOME Terminal (VTE)", "vte-256color", kXtermFKeys, commonKeys(kXtermAltF4), kLegacy},
    {"Konsole", "konsole-256color", kXtermFKeys, commonKeys("ESC O 3 S"), kLegacy},
    {"xfce4-terminal", "xterm-256color", kXtermFKeys, commonKeys(kXtermAltF4), kLegacy},
    {"rxvt-unicode", "rxvt-unicode-256color", kVt220FKeys, commonKeys("ESC ESC [ 1 4 ~"), kLegacy},
    {"st", "st-256color", kXtermFKeys, commonKeys(kXtermAltF4), kSt},
    {"mlterm", "mlterm", kXtermFKeys,
     {"ESC [ 3 ~", "ESC [ 1 2 0 ; 3 u", kXtermAltF4, "ESC", "DEL", "CR", "^C", "^Q", "^\\"},
     kModifiedKeys},
    {"Linux console", "linux", kLinuxFKeys, commonKeys(nullptr), kLegacy},
    {"tmux", "tmux-256color", kXtermFKeys, commonKeys(kXtermAltF4), kLegacy},
    {"GNU screen", "screen", kXtermFKeys, commonKeys(kXtermAltF4), kLegacy},
    {"kitty", "kitty", kKittyFKeys,
     {"ESC [ 3 ~", "ESC [ 1 2 0 ; 3 u", kXtermAltF4, "ESC [ 2 7 u", "DEL", "CR",
      "ESC [ 9 9 ; 5 u", "ESC [ 1 1 3 ; 5 u", "ESC [ 9 2 ; 5 u"},
     kEnhanced},
    {"Alacritty", "alacritty", kXtermFKeys, commonKeys(kXtermAltF4), kLegacy},
    {"Windows Terminal", "ms-terminal", kXtermFKeys, commonKeys(kXtermAltF4), kLegacy},
    {"PuTTY", "putty", kVt220FKeys, commonKeys(nullptr), kLegacy},
};

// The bytes `terminal` sends for the key of column k, or nullptr.
const char* sends(const Terminal& terminal, std::size_t k) {
  return k < 8 ? terminal.fKeys[k] : terminal.otherKeys[k - 8];
}

// The column "Esc at once / Alt unambiguous" of docs/terminals.md for the terminal.
std::string escAndAlt(const Terminal& terminal) {
  return std::string(terminal.traits.enhanced ? "yes" : "no") + " / " +
         (terminal.traits.altUnambiguous ? "yes" : "no");
}

TEST(KeyDecoderTerminals, EveryTerminalsKeysDecode) {
  for (const Terminal& terminal : kTerminals) {
    for (std::size_t k = 0; k < kColumnCount; ++k) {
      const char* bytes = sends(terminal, k);
      if (bytes == nullptr) continue;
      EXPECT_EQ(decodeAll(bytesOf(bytes), terminal.traits), Keys{kColumns[k].key})
          << terminal.name << " " << kColumns[k].header << ": " << bytes;
    }
  }
}

TEST(KeyDecoderTerminals, EveryTerminalsKeysDecodeWhenSplit) {
  for (const Terminal& terminal : kTerminals) {
    for (std::size_t k = 0; k < kColumnCount; ++k) {
      if (sends(terminal, k) == nullptr) continue;
      const Keys keys = decodeByteByByte(bytesOf(sends(terminal, k)), terminal.traits);
      EXPECT_EQ(keys, Keys{kColumns[k].key}) << terminal.name << " " << kColumns[k].header;
    }
  }
}

// The cells of a Markdown table row, trimmed.
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t i = 1;  // past the leading '|'
  while (i < line.size()) {
    std::size_t end = line.find('|', i);
    if (end == std::string::npos) break;
    std::string cell = line.substr(i, end - i);
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    i = end + 1;
  }
  return cells;
}

// The text between the first pair of backticks, or "" for a cell without code.
std::string codeOf(const std::string& cell) {
  const std::size_t open = cell.find('`');
  if (open == std::string::npos) return "";
  const std::size_t close = cell.find('`', open + 1);
  return close == std::string::npos ? "" : cell.substr(open + 1, close - open - 1);
}

TEST(KeyDecoderTerminals, UsersTableAgreesWithTheTestedOne) {
  const std::filesystem::path doc =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "docs" / "terminals.md";
  std::ifstream in(doc);
  ASSERT_TRUE(in) << "cannot read " << doc;

  std::vector<std::string> header;
  std::size_t cellsChecked = 0;
  std::vector<std::string> rowsSeen;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '|') {
      header.clear();
      continue;
    }
    std::vector<std::string> cells = cellsOf(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    if (cells.empty() || cells[0].rfind("---", 0) == 0 || header[0] != "Terminal") continue;
    const Terminal* terminal = nullptr;
    for (const Terminal& t : kTerminals) {
      if (cells[0] == t.name) terminal = &t;
    }
    ASSERT_NE(terminal, nullptr) << "a row of the users' table not tested: " << cells[0];
    rowsSeen.push_back(cells[0]);
    ASSERT_EQ(cells.size(), header.size()) << line;
    for (std::size_t c = 1; c < cells.size(); ++c) {
      if (header[c] == "terminfo") {
        EXPECT_EQ(codeOf(cells[c]), terminal->terminfo) << terminal->name;
        continue;
      }
      if (header[c] == "Esc at once / Alt unambiguous") {
        EXPECT_EQ(cells[c].substr(0, escAndAlt(*terminal).size()), escAndAlt(*terminal))
            << terminal->name << " " << header[c];
        ++cellsChecked;
        continue;
      }
      std::size_t k = 0;
      while (k < kColumnCount && header[c] != kColumns[k].header) ++k;
      ASSERT_LT(k, kColumnCount) << "unknown column " << header[c];
      const char* bytes = sends(*terminal, k);
      EXPECT_EQ(codeOf(cells[c]), bytes == nullptr ? "" : bytes)
          << terminal->name << " " << header[c];
      ++cellsChecked;
    }
  }
  // Every terminal appears in both of the users' tables, which together cover every key.
  EXPECT_EQ(rowsSeen.size(), 2 * std::size(kTerminals));
  EXPECT_EQ(cellsChecked, std::size(kTerminals) * (kColumnCount + 1));
}

}  // namespace
}  // namespace zorbix::console
