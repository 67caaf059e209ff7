// F2 on the web page: the results file lives in the page's storage, which answers only
// after the call that handles the key has returned. The save hands the record to the page
// (storage.js); the page, holding the browser's lock on the file, reads the file's last
// bytes, writes the bytes it keeps and then what appendFor gives in one transaction, and
// answers with endSave. Until then the session keeps the keys that follow, so that they
// find the save done, as a save on disk is done before the next key is read. As on disk,
// a lock found free is taken at once; only a save that finds it taken waits, and a Ctrl+C
// or Ctrl+Break handed in during that wait gives the save up (WebSession::waitForLock).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "results/SaveSteps.h"
#include "state/Calculator.h"

namespace zorbix::results {

// The calls through which a save reaches the page, so that a test can stand in for it.
struct FileCalls {
  // Hands the record for the file at path to the page, which saves it and calls endSave.
  std::function<void(const std::string& path, const std::string& record)> request;
  // The wait for the page's answer, begun before the record goes: the session's waitAside.
  // False gives the save up, and nothing goes to the page. Empty: no wait.
  std::function<bool(int milliseconds)> waitForPage;
};

// What a save changes in the file's old content.
struct Append {
  std::size_t keep = 0;  // the old bytes that stay: all but a run of end-of-file marks cut
  std::string bytes;     // what follows them: a line end where one is needed, then the record
};

// size: the old content's length; lastBytes: its last kMarkWindow + 1 bytes (all of a
// shorter file), as fileEndOf reads them.
Append appendFor(std::string_view record, std::string_view lastBytes, std::size_t size);

// What the page's storage answered.
enum class SaveOutcome : int {
  saved = 0,
  full = 1,     // over the storage's quota
  refused = 2,  // the browser gives the page no storage
  failed = 3,   // any other error of the storage
  givenUp = 4,  // an ending key came while the save waited for the lock: nothing written
};

// The page's answer. A save that did not go in ends the calculator as a failed write ends
// the program: with the storage's error as an errno, and the report naming the file. The
// file is as it was: the page writes in one transaction. A save given up changes nothing,
// as a native save given up while it waits; the ending key kept then ends the calculator.
void endSave(Calculator& calc, SaveOutcome outcome);

}  // namespace zorbix::results
