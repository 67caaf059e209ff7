// What the helpers of tests/windows/test_console.py that run a program on their console
// share: starting it there, and outliving the Ctrl+C and Ctrl+Break that wine gives every
// process on the console as events.
#pragma once

#include <windows.h>

#include <string>

namespace child_program {

// A handler, not the inherited flag that ignores Ctrl+C: that would keep the event from the
// program too.
inline BOOL WINAPI keepRunning(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Starts the program argv[first] with the arguments after it, each quoted, on this console
// (the handles inherited). False when it could not be started.
inline bool start(int argc, char** argv, int first, PROCESS_INFORMATION& process) {
  std::string line;
  for (int i = first; i < argc; ++i) {
    if (i > first) line += ' ';
    line += '"';
    line += argv[i];
    line += '"';
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0;
}

// The exit status of a program that ended, or 2 when it cannot be read.
inline int exitStatus(HANDLE process) {
  DWORD status = 2;
  GetExitCodeProcess(process, &status);
  return static_cast<int>(status);
}

}  // namespace child_program
