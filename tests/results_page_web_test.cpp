// The web page's results file, the calculator's side: the record handed to the page, the
// bytes the page writes by the end-of-file rules of every platform's save, and the page's
// answer.
#include "results/web/WebFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "results/ResultsFile.h"
#include "support/CalcHarness.h"
#include "support/FileEnds.h"

using namespace zorbix;
using namespace zorbix::results;
using namespace testing_support;

namespace {

// The page's save: the old bytes kept, then the calculator's bytes for the record.
std::string saved(const std::string& old, const std::string& record) {
  const std::size_t window = kMarkWindow + 1;
  const std::string last = old.size() > window ? old.substr(old.size() - window) : old;
  const Append append = appendFor(record, last, old.size());
  return old.substr(0, append.keep) + append.bytes;
}

class PageAppend : public testing::TestWithParam<MarkCase> {};

TEST_P(PageAppend, CutsOnlyARunOfMarksThatEndsTheFile) {
  const std::string once = saved(GetParam().existing, kStartRecord);
  EXPECT_EQ(once, GetParam().keptBeforeRecord + kStartRecord);
  EXPECT_EQ(saved(once, kStartRecord), GetParam().keptBeforeRecord + kStartRecord + kStartRecord);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageAppend, testing::ValuesIn(markCases()),
    [](const testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

TEST(PageSave, AnEmptyFileGetsTheRecordAlone) {
  EXPECT_EQ(saved("", kStartRecord), kStartRecord);
}

// The record goes to the page once the wait for its answer has begun; a wait that says the
// program is to end gives the save up, and nothing goes.
TEST(PageSave, HandsTheRecordToThePageAndChangesNothing) {
  for (const bool goOn : {true, false}) {
    CalcHarness calc;
    calc.press("12");
    const std::string screen = calc.rowText(calc.displayRow());
    std::vector<std::string> steps;
    std::string record;
    FileCalls calls;
    calls.request = [&](const std::string& path, const std::string& r) {
      steps.push_back("request " + path);
      record = r;
    };
    calls.waitForPage = [&](int) {
      steps.push_back("wait");
      return goOn;
    };
    saveResults(calc.calc, calls);
    if (goOn) {
      EXPECT_EQ(steps, (std::vector<std::string>{"wait", "request ERGEBNIS.TXT"}));
      EXPECT_EQ(record, resultsRecord(calc.state()));
    } else {
      EXPECT_EQ(steps, (std::vector<std::string>{"wait"}));
    }
    EXPECT_EQ(calc.rowText(calc.displayRow()), screen);
    EXPECT_FALSE(calc.console.closed());
  }
}

struct AnswerCase {
  const char* name;
  SaveOutcome outcome;
  int error;  // 0: the calculator goes on
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class PageAnswer : public testing::TestWithParam<AnswerCase> {};

// A save the storage did not take ends the calculator as a failed write to a file does; a
// save given up while it waited for the lock ends nothing by itself.
TEST_P(PageAnswer, EndsOnlyAFailedSave) {
  CalcHarness calc;
  endSave(calc.calc, GetParam().outcome);
  const int error = GetParam().error;
  EXPECT_EQ(calc.console.closed(), error != 0);
  if (error == 0) return;
  EXPECT_EQ(calc.console.exitStatus(), error);
  EXPECT_EQ(calc.console.report(),
            std::string("zorbix: cannot save to ERGEBNIS.TXT: ") + std::strerror(error));
  EXPECT_FALSE(calc.press("1")) << "no key after the end";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PageAnswer,
    testing::Values(AnswerCase{"Saved", SaveOutcome::saved, 0},
                    AnswerCase{"GivenUp", SaveOutcome::givenUp, 0},
                    AnswerCase{"StorageFull", SaveOutcome::full, ENOSPC},
                    AnswerCase{"StorageRefused", SaveOutcome::refused, EACCES},
                    AnswerCase{"StorageFailed", SaveOutcome::failed, EIO}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
