// F2: a snapshot of the registers appended to the results file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "state/Calculator.h"

namespace zorbix::results {

// The record's bytes: its lines with CR LF, and the empty line that ends it.
std::string resultsRecord(const CalcState& state);

// Appends the record to calc.resultsPath. A file that cannot be opened or created is
// skipped silently; a failed write ends the program with the error code as its status.
// On the web page the record goes to the page's storage (results/web).
void saveResults(Calculator& calc);

// --- Shared by every platform's save (ResultsFile.cpp) -------------------------------------

constexpr char kEndOfFileMark = 26;
constexpr std::size_t kMarkWindow = 128;  // marks are cut only where they begin in the last 128 bytes

// What the end of the old content asks of a save: the run of end-of-file marks that ends
// the file, cut before the record (DOS and CP/M pad a file's last block with them), and
// whether the content kept ends inside a line, so that the record needs a line end first.
// A mark followed by any other byte is the user's text and stays.
struct FileEnd {
  std::string padding;        // the bytes 26 to cut, at most 128 of them
  bool needsLineEnd = false;  // the kept content ends with a byte other than LF
};

// From the file's last kMarkWindow + 1 bytes (all of a shorter file): the one before the
// window tells whether a run of marks over the whole window began before it.
FileEnd fileEndOf(std::string_view lastBytes);

// The one line the user sees once the console is back: which file, and why (an errno).
std::string failureReport(const std::string& path, int error);

}  // namespace zorbix::results
