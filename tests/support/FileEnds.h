// What the results file tests of every platform and of the web page share: the record of
// a calculator just started, the end-of-file mark, and old contents with what of them a save
// keeps before its record.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

// The record of a calculator just started: Dez, Deg, nothing typed, all registers 0.
extern const std::string kStartRecord;
extern const std::string kMark;  // one end-of-file mark, byte 26

// Old content before a save, and what of it stays, with the line end the save adds before
// its record: the end-of-file mark and line end rules of every platform's save.
struct MarkCase {
  const char* name;
  std::string existing;
  std::string keptBeforeRecord;
};
inline void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
const std::vector<MarkCase>& markCases();

}  // namespace testing_support
