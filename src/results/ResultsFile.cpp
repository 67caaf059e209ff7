// F2: the record of the registers, and what the POSIX and the Win32 append of it share: the
// end-of-file marks and line end before it, the lock's wait, the failure's report.
#include "results/ResultsFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "text/NumberText.h"
#include "math/integer/IntegerText.h"
#include "results/SaveSteps.h"

namespace zorbix::results {
namespace {

constexpr int kLongestLockStepMs = 32;

void addLine(std::string& record, std::string_view line) {
  record += line;
  record += "\r\n";
}

// Registers are written in full: 18 decimals, the zeros the display drops included.
std::string realText(Real v) { return entry::formatReal(v, 0, 20); }

}  // namespace

std::string resultsRecord(const CalcState& state) {
  std::string record;
  if (state.binMode) addLine(record, "Bin");
  if (state.hexMode) addLine(record, "Hex");
  if (state.timeMode) addLine(record, "Time");
  if (state.degMode) addLine(record, "Deg");
  if (state.grdMode) addLine(record, "Grd");
  addLine(record, "Puffer=" + state.puffer);
  if (state.mem != 0) addLine(record, "Mem=" + realText(state.mem));  // -0 == 0: no line
  addLine(record, "x=" + realText(state.x));
  addLine(record, "hexa=$" + integer::toHexText(state.hexa));
  addLine(record, "y=" + realText(state.y));
  addLine(record, "hexb=$" + integer::toHexText(state.hexb));
  addLine(record, "");
  return record;
}

FileEnd fileEndOf(std::string_view lastBytes) {
  const std::size_t got = lastBytes.size();
  const std::size_t lastOther = lastBytes.find_last_not_of(kEndOfFileMark);
  const std::size_t run = lastOther == std::string_view::npos ? got : got - lastOther - 1;
  FileEnd end;
  if (run > 0 && run <= kMarkWindow) end.padding.assign(run, kEndOfFileMark);
  const std::size_t kept = got - end.padding.size();
  end.needsLineEnd = kept > 0 && lastBytes[kept - 1] != '\n';
  return end;
}

bool waitForLockStep(const std::function<bool(int milliseconds)>& waitForLock, int& step) {
  if (waitForLock) {
    if (!waitForLock(step)) return false;
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
  }
  step = std::min(2 * step, kLongestLockStepMs);
  return true;
}

std::string failureReport(const std::string& path, int error) {
  std::string shown;
  for (char c : path) shown += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
  return "zorbix: cannot save to " + shown + ": " + std::strerror(error);
}

}  // namespace zorbix::results
