// The exit statuses the program ends with, each named once. A failed save of the results
// file ends with the errno of its cause instead. On Windows the console's control events
// take the signals' places (the window closed: the hang-up; logoff and shutdown: SIGTERM).
#pragma once

namespace zorbix::console {

constexpr int kExitNormal = 0;        // Alt+X, Alt+F4, Ctrl+C, Ctrl+Q, the end of piped input
constexpr int kExitReadError = 1;     // reading the keys failed
constexpr int kExitStartProblem = 2;  // the program could not start (a terminal too small)
constexpr int kExitHangUp = 129;      // the terminal hung up, or SIGHUP (128 + 1)
constexpr int kExitInterrupt = 130;   // SIGINT (128 + 2)
constexpr int kExitQuit = 131;        // SIGQUIT (128 + 3)
constexpr int kExitTerminate = 143;   // SIGTERM (128 + 15)
constexpr int kExitBreak = 255;       // Ctrl+Break

// The status of an end a POSIX signal asked for: 128 + its number, as a shell reports it.
constexpr int exitStatusOfSignal(int signo) { return 128 + signo; }

}  // namespace zorbix::console
