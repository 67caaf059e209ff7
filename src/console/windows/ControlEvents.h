// The console's control events on Windows: Ctrl+C, Ctrl+Break, the console closed, logoff
// and shutdown. The handler records the first one and wakes every wait on wakeEvent(); the
// program then ends through its key loop as on a terminating signal. For the close, logoff
// and shutdown events, after which Windows ends the process once the handler returns, the
// handler waits (up to 4 s) for finished() and ends the process with the status given there.
#pragma once

#include <windows.h>

namespace zorbix::console::control {

enum class Event { None, CtrlC, CtrlBreak, Close, Logoff, Shutdown };

// Installs the handler (once). Ctrl+C and Ctrl+Break no longer end the process at once.
void install();

// The first event that came, or None.
Event first();

// A manual-reset event object, set when a control event comes.
HANDLE wakeEvent();

// The program has put the console back and ends with status: a handler that waits may now
// end the process with it. Only the first call counts.
void finished(int status);

}  // namespace zorbix::console::control
