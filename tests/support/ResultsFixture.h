// What the results file tests share on every platform: the record of a calculator just
// started, the file's bytes, what a save must leave alone, and a fresh directory per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "results/SaveSteps.h"
#include "state/CalcState.h"
#include "support/CalcHarness.h"

namespace testing_support {

// The record of a calculator just started: Dez, Deg, nothing typed, all registers 0.
extern const std::string kStartRecord;
extern const std::string kMark;  // one end-of-file mark, byte 26

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// Everything a save must leave alone: the state record, and every cell and the cursor.
inline auto stateFields(const zorbix::CalcState& s) {
  return std::tie(s.x, s.y, s.mem, s.scratch, s.hexa, s.hexb, s.puffer, s.sepAllowed,
                  s.valCode, s.binMode, s.hexMode, s.timeMode, s.degMode, s.grdMode, s.key,
                  s.lastFunc, s.pendingOp, s.displayRow, s.savedCol);
}
std::string screenImage(const zorbix::console::ScreenModel& screen);

// Every entry under dir with the bytes of the regular files among them.
std::vector<std::string> contents(const std::string& dir);

// Splits the file into records at their empty lines; rest gets whatever follows the last.
std::vector<std::string> splitRecords(const std::string& bytes, std::string& rest);

// Many savers at once: save number `save` of saver `saver` gives the state a record of its
// own (the entry names both); concurrentRecords gives every record of savers x savesEach
// such saves from the state start, each counted once.
void markConcurrentSave(zorbix::CalcState& state, int saver, int save);
std::map<std::string, int> concurrentRecords(const zorbix::CalcState& start, int savers,
                                             int savesEach);

// Checks a file that many saves went into at once after "earlier\r\n": nothing after the
// last record, and each record one of expected (record: how many times), none left over.
void expectWholeRecords(const std::string& bytes, std::map<std::string, int> expected);

// Faults that a real disk gives rarely: each call of the save made to fail in turn, and
// the status the program then ends with.
struct FaultCase {
  const char* name;
  std::function<void(zorbix::results::FileCalls&)> inject;
  int status;
};

inline void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A fresh directory per test; the results file goes inside it (no change of the current
// directory: tests run in parallel). Permissions are opened up again before removal.
class ResultsFileTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string record() const;
  // Saves to the path given, which takes no save: nothing changes, nothing is said.
  void expectNothingSaved(const std::string& savePath);
  // Saves with the fault injected into calls (the platform's own, as a platform's test makes
  // them) over earlier content that ends in a mark: the program ends with the fault's
  // status, names the file in its report, and the bytes stay.
  void expectFaultLeavesEarlierBytes(const FaultCase& fault, zorbix::results::FileCalls& calls);

  std::string dir;
  std::string path;
  CalcHarness calc;
};

}  // namespace testing_support
