// STUB: being written.
#include "results/ResultsFile.h"
std::string resultsRecord(const CalcState&) { return {}; }
void saveResults(Calculator&) {}
