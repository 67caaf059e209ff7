// The console's control events on Windows: Ctrl+C, Ctrl+Break, the console closed, logoff
// and shutdown. The handler records the first one and wakes every wait on wakeEvent(); the
// program then ends through its key loop as on a terminating signal. For the close, logoff
// and shutdown events, after which Windows ends the process once the handler returns, the
// handler waits (up to 4 s) for finished() and ends the process with the status given there;
// where finished() does not come in time (the program is held up, in a write to a console
// that is going away, say), it puts the console back itself (win32::restoreConsole) and
// ends the process with the event's status.
#pragma once

#include <windows.h>

namespace zorbix::console::control {

enum class Event { None, CtrlC, CtrlBreak, Close, Logoff, Shutdown };

// Installs the handler (once). Ctrl+C and Ctrl+Break no longer end the process at once.
void install();

// The first event that came, or None.
Event first();

// The exit status for an event, as the POSIX signal with the same cause gives: Ctrl+C 130
// (SIGINT), the console closed 129 (SIGHUP), logoff and shutdown 143 (SIGTERM); Ctrl+Break
// 255, as the key gives; None 0.
int statusOf(Event event);

// A manual-reset event object, set when a control event comes.
HANDLE wakeEvent();

// The program has put the console back and ends with status: a handler that waits may now
// end the process with it. Only the first call counts.
void finished(int status);

// The handler install() registers, as the console calls it with an event's type. A test
// calls it itself: wine sends no close, logoff or shutdown event.
BOOL WINAPI handle(DWORD type);

}  // namespace zorbix::console::control
