// The results file tests' shared fixture.
#include "support/ResultsFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "results/ResultsFile.h"

namespace testing_support {

namespace fs = std::filesystem;

// Sets up a results file and a calculator for each test, then compares the bytes on disk, the
// screen and the state around a save. SetUp must run first, because it points the calculator at a
// file in a new directory that the checks write, save to and read back. For concurrent saves,
// concurrentRecords predicts the records through markConcurrentSave and expectWholeRecords ticks
// them off against the file.
const std::string kStartRecord =
    "Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
    "y=0.000000000000000000\r\nhexb=$0\r\n\r\n";
const std::string kMark(1, '\x1a');

// Binary mode keeps CR LF and the mark byte as they are. A file that can't be opened reads as an
// empty string, just like an empty file.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string screenImage(const zorbix::console::ScreenModel& screen) {
  std::string image;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int col = 1; col <= screen.columns(); ++col) {
      image += static_cast<char>(screen.cell(col, row).ch);
      image += static_cast<char>(screen.cell(col, row).colour);
    }
  }
  image += std::to_string(screen.whereX());
  // The comma keeps cursor positions distinct: without it, column 1 row 12 and column 11 row 2
  // would both end in 112.
  image += ',';
  image += std::to_string(screen.whereY());
  return image;
}

// Entries stay in the iterator's order, unsorted. A regular file gets a colon even when empty.
std::vector<std::string> contents(const std::string& dir) {
  std::vector<std::string> listing;
  for (auto& entry : fs::recursive_directory_iterator(dir)) {
    listing.push_back(entry.path().string());
    if (entry.is_regular_file()) {
      listing.back() += ':';
      listing.back() += readBytes(entry.path().string());
    }
  }
  return listing;
}

std::vector<std::string> splitRecords(const std::string& bytes, std::string& rest) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n\r\n", start)) != std::string::npos;) {
    // The four separator bytes stay with the record, so "a\r\n\r\nb" gives one five-byte record
    // and the rest "b".
    records.push_back(bytes.substr(start, end + 4 - start));
    start = end + 4;
  }
  rest = bytes.substr(start);
  return records;
}

void markConcurrentSave(zorbix::CalcState& state, int saver, int save) {
  state.puffer = std::to_string(saver) + "." + std::to_string(save);
  // Saver 2, save 3 gives x 2003; x alone tells saves apart only while save stays below 1000.
  state.x = saver * 1000 + save;
  state.hexa = saver;
  state.hexb = -save;
}

std::map<std::string, int> concurrentRecords(const zorbix::CalcState& start, int savers,
                                             int savesEach) {
  std::map<std::string, int> records;
  for (int saver = 0; saver < savers; ++saver) {
    for (int save = 0; save < savesEach; ++save) {
      zorbix::CalcState s = start;
      markConcurrentSave(s, saver, save);
      records[zorbix::results::resultsRecord(s)] += 1;
    }
  }
  return records;
}

void expectWholeRecords(const std::string& bytes, std::map<std::string, int> expected) {
  // ASSERT stops here on a missing prefix, before substr(9) skips its nine bytes.
  ASSERT_EQ(bytes.rfind("earlier\r\n", 0), 0u);
  std::string rest;
  const std::vector<std::string> records = splitRecords(bytes.substr(9), rest);
  EXPECT_EQ(rest, "");
  std::size_t total = 0;
  for (const auto& [record, count] : expected) total += static_cast<std::size_t>(count);
  // Equal totals matter because the loop below only catches surplus records; together they also
  // rule out missing ones.
  EXPECT_EQ(records.size(), total);
  int unknown = 0;
  for (const std::string& r : records) {
    auto found = expected.find(r);
    // A count used down to 0 means the record appears more often than expected. The map is a
    // by-value copy, so the caller's counts survive.
    if (found == expected.end() || found->second == 0) {
      ++unknown;
    } else {
      --found->second;
    }
  }
  EXPECT_EQ(unknown, 0) << "records that are torn, interleaved or repeated";
}

void ResultsFileTest::SetUp() {
  // A name no other test process takes: create_directory fails on one that exists.
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
    const fs::path candidate = fs::path(testing::TempDir()) / ("zorbix-results-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(candidate, error)) dir = candidate.generic_string();
  }
  ASSERT_FALSE(dir.empty()) << "no fresh directory under " << testing::TempDir();
  path = dir + "/ERGEBNIS.TXT";
  calc.calc.resultsPath = path;
}

void ResultsFileTest::TearDown() {
  std::error_code ignored;
  for (auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
    // Opening a directory here, before the iterator advances, lets the iterator descend into it.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir, ignored);
}

void ResultsFileTest::expectNothingSaved(const std::string& savePath) {
  calc.calc.resultsPath = savePath;
  const std::string image = screenImage(calc.screen);
  // A copy, so the save can't alter the values compared afterwards.
  const zorbix::CalcState before = calc.state();
  const std::vector<std::string> listing = contents(dir);
  zorbix::results::saveResults(calc.calc);
  EXPECT_EQ(contents(dir), listing);
  EXPECT_FALSE(calc.console.closed());
  EXPECT_EQ(screenImage(calc.screen), image);
  EXPECT_TRUE(stateFields(calc.state()) == stateFields(before));
}

void ResultsFileTest::expectFaultLeavesEarlierBytes(const FaultCase& fault,
                                                    zorbix::results::FileCalls& calls) {
  // A whole record, an unfinished line and a mark: cutting off the mark or leaving part of a new
  // record would show in the final comparison.
  const std::string earlier = "earlier\r\n" + kStartRecord + "tail" + kMark;
  writeBytes(path, earlier);
  fault.inject(calls);
  zorbix::results::saveResults(calc.calc, calls);
  // Exit status and report are only checked once the program has ended.
  ASSERT_TRUE(calc.console.closed());
  EXPECT_EQ(calc.console.exitStatus(), fault.status);
  EXPECT_NE(calc.console.report().find(path), std::string::npos) << calc.console.report();
  EXPECT_EQ(readBytes(path), earlier);
}

std::string ResultsFileTest::record() const { return zorbix::results::resultsRecord(calc.calc.state); }

}  // namespace testing_support
