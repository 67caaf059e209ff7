// The web save's part that needs no page: the record handed over, the bytes appended, the
// outcome answered.
#include <cerrno>

#include "results/ResultsFile.h"
#include "results/web/WebFile.h"

namespace zorbix::results {

void saveResults(Calculator& calc, const PageCalls& calls) {
  calls.request(calc.resultsPath, resultsRecord(calc.state));
}

Append appendFor(std::string_view record, std::string_view lastBytes, std::size_t size) {
  const FileEnd end = fileEndOf(lastBytes);
  Append append;
  append.keep = size - end.padding.size();
  if (end.needsLineEnd) append.bytes = "\r\n";
  append.bytes += record;
  return append;
}

void endSave(Calculator& calc, SaveOutcome outcome) {
  int error = 0;
  switch (outcome) {
    case SaveOutcome::saved: return;
    case SaveOutcome::full: error = ENOSPC; break;
    case SaveOutcome::refused: error = EACCES; break;
    case SaveOutcome::failed: error = EIO; break;
  }
  calc.console.close(error, failureReport(calc.resultsPath, error));
}

}  // namespace zorbix::results
