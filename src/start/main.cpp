// zorbix: a keyboard-driven desk calculator for the text console.
#include <cstdio>
#include <memory>
#include <string>

#include "console/screen/ExitStatus.h"
#include "console/screen/Session.h"
#include "loop/KeyLoop.h"

int main(int argc, char** argv) {
  using namespace zorbix;
  // The platform's session: a terminal or pipe on POSIX, the Windows console or a pipe there.
  const std::unique_ptr<console::Session> session = console::openSession();
  if (std::string problem = session->problem(); !problem.empty()) {
    session->finish(0);
    std::fprintf(stderr, "zorbix: %s\n", problem.c_str());
    return console::kExitStartProblem;
  }
  Calculator calc(session->console());
  // A save waiting for another program's lock still ends on a signal or a typed Ctrl+C.
  calc.waitAside = [&session](int milliseconds) { return session->waitAside(milliseconds); };
  const int status = shell::run(calc, session->keys(), argc > 1 ? argv[1] : "");
  return session->finish(status);
}
