// F2 on the web page: the record goes to the page through a function of its script
// (storage.js, linked in by library.js), which answers later.
#include "results/web/WebFile.h"

#include <cerrno>

#include "results/ResultsFile.h"

extern "C" void zorbix_page_save(const char* path, const char* record, std::size_t size);

namespace zorbix::results {

void saveResults(Calculator& calc) {
  FileCalls calls;
  calls.request = [](const std::string& path, const std::string& record) {
    zorbix_page_save(path.c_str(), record.data(), record.size());
  };
  calls.waitForPage = calc.waitAside;
  saveResults(calc, calls);
}

void saveResults(Calculator& calc, const FileCalls& calls) {
  // As a save that waits for another program's lock, one given up writes nothing.
  if (calls.waitForPage && !calls.waitForPage(0)) return;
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
    case SaveOutcome::saved:
    case SaveOutcome::givenUp: return;
    case SaveOutcome::full: error = ENOSPC; break;
    case SaveOutcome::refused: error = EACCES; break;
    case SaveOutcome::failed: error = EIO; break;
  }
  calc.console.close(error, failureReport(calc.resultsPath, error));
}

}  // namespace zorbix::results
