// The start-up queries' exchange with a terminal on POSIX descriptors (what is asked and
// what the answers say: console/terminal/TerminalQueries.h).
#pragma once

#include <string>

#include "console/terminal/TerminalQueries.h"

namespace zorbix::console {

// Sends the start-up queries on outFd in one write and waits up to timeoutMs for their
// answers on inFd (which must be in raw mode), which end with the cursor position. Every
// other byte that arrives meanwhile (type-ahead) is appended to typeAhead, in order; so is
// everything when no cursor answer came, and then false is returned.
bool queryTerminal(int inFd, int outFd, int timeoutMs, TerminalAnswers& answers,
                   std::string& typeAhead);

}  // namespace zorbix::console
