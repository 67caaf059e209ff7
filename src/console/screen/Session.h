// The calculator's session with its user: a console to draw on, the keys to read, the wait
// while a key's handling is held up, and the way back at the end. Each back end implements
// it (console/posix, console/windows, a web page's), and main takes the platform's from
// openSession and uses nothing else of it. Nothing here waits by itself: a back end whose
// keys come one at a time from outside (a page that runs a turn of the loop per key) only
// hands out what it has.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/screen/Console.h"
#include "console/screen/KeyInput.h"

namespace zorbix::console {

class Session {
 public:
  virtual ~Session() = default;  // a back end puts its console back if finish() was not called

  // Empty when the calculator can run here; else a one-line reason (a window too small).
  virtual std::string problem() const = 0;

  virtual Console& console() = 0;
  virtual KeyInput& keys() = 0;  // for the key loop alone

  // The calculator's wait, up to milliseconds, while a key's handling is held up outside
  // (another program's lock on the results file). What the screen shows stays as it is;
  // keys that arrive are kept, in order, for the key loop. False once the program is to
  // end: an ending event came, the input hung up, or a Ctrl+C or Ctrl+Break waits among
  // the kept keys (the key loop then reads it and ends as usual).
  virtual bool waitAside(int milliseconds) = 0;

  // Shows the final screen, puts the console back, writes the console's report (if any) to
  // standard error, and gives the exit status.
  virtual int finish(int status) = 0;
};

// The platform's session on the process's standard input and output: defined once by each
// back end's folder, the one the build takes.
std::unique_ptr<Session> openSession();

// The end of a session, once its console is put back: the console's report (if any) and,
// where the screen could not be written (screenError, an errno, else 0), the line
// "zorbix: cannot write the screen: <reason>", each through writeError. Gives the exit
// status: that errno where the program was ending with 0, else status, whose earlier cause
// stands.
int reportEnd(const Console& console, int status, int screenError,
              const std::function<void(std::string_view line)>& writeError);

}  // namespace zorbix::console
