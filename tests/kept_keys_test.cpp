// The keys kept for the key loop: in order, and beyond the limit only those that end the
// program, which a wait aside must still see.
#include "console/screen/KeptKeys.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PrintKey.h"

namespace zorbix::console {
namespace {

constexpr Key kCtrlC{Key::Kind::Char, 3};
constexpr Key kBreak{Key::Kind::Break, 0};
constexpr Key character(char c) { return {Key::Kind::Char, static_cast<std::uint8_t>(c)}; }
constexpr Key extended(std::uint8_t scan) { return {Key::Kind::Extended, scan}; }

std::vector<Key> takeAll(KeptKeys& kept) {
  std::vector<Key> keys;
  for (Key key; kept.take(key);) keys.push_back(key);
  return keys;
}

TEST(KeptKeys, BeyondTheLimitOnlyTheEndingKeysAreKeptInOrder) {
  struct Case {
    const char* name;
    std::vector<Key> typed;
    std::vector<Key> kept;
    bool ending;  // what holdsEndingKey says before any is taken
  };
  const Case cases[] = {
      {"none", {}, {}, false},
      {"within the limit", {character('1'), extended(60)}, {character('1'), extended(60)}, false},
      {"beyond it", {character('1'), character('2'), character('3'), character('4')},
       {character('1'), character('2'), character('3')}, false},
      {"Ctrl+C beyond it", {character('1'), character('2'), character('3'), character('4'), kCtrlC},
       {character('1'), character('2'), character('3'), kCtrlC}, true},
      {"Ctrl+Break beyond it", {character('1'), character('2'), character('3'), kBreak, character('5')},
       {character('1'), character('2'), character('3'), kBreak}, true},
      {"Alt+C is no Ctrl+C", {extended(46)}, {extended(46)}, false},
  };
  for (const Case& c : cases) {
    KeptKeys kept(3);
    for (const Key& key : c.typed) kept.keep(key);
    EXPECT_EQ(kept.holdsEndingKey(), c.ending) << c.name;
    EXPECT_EQ(takeAll(kept), c.kept) << c.name;
    EXPECT_FALSE(kept.holdsEndingKey()) << c.name << ": all taken";
  }
}

// The console's Ctrl+Break overtakes the keys typed before it, full or not; once it is
// taken, no ending key waits any more.
TEST(KeptKeys, AKeyKeptFirstComesFirstAndTheEndingKeyIsCountedUntilTaken) {
  KeptKeys kept(2);
  kept.keep(character('1'));
  kept.keep(character('2'));
  kept.keepFirst(kBreak);
  ASSERT_TRUE(kept.holdsEndingKey());
  Key key;
  ASSERT_TRUE(kept.take(key));
  EXPECT_EQ(key, kBreak);
  EXPECT_FALSE(kept.holdsEndingKey());
  EXPECT_EQ(takeAll(kept), (std::vector<Key>{character('1'), character('2')}));
  EXPECT_FALSE(kept.take(key));
}

}  // namespace
}  // namespace zorbix::console
