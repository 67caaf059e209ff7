// F2 through the operating system's file calls (PosixFile.cpp, Win32File.cpp); the web page
// saves through its own storage instead (results/web).
#include "results/FileCalls.h"
#include "results/ResultsFile.h"

namespace zorbix::results {

void saveResults(Calculator& calc) {
  FileCalls calls;
  calls.waitForLock = calc.waitAside;
  saveResults(calc, calls);
}

}  // namespace zorbix::results
