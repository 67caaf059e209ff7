// F2: a snapshot of the registers appended to the results file.
#pragma once

#include <string>

#include "state/Calculator.h"

namespace zorbix::results {

// The record's bytes: its lines with CR LF, and the empty line that ends it.
std::string resultsRecord(const CalcState& state);

// Appends the record to calc.resultsPath. A file that cannot be opened or created is
// skipped silently; a failed write ends the program with the error code as its status.
void saveResults(Calculator& calc);

}  // namespace zorbix::results
