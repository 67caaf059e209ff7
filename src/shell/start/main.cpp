// zorbix: a keyboard-driven desk calculator for the text console.
#include <cstdio>

#include "console/terminal/TerminalSession.h"
#include "shell/loop/KeyLoop.h"

int main(int argc, char** argv) {
  using namespace zorbix;
  console::TerminalSession terminal;
  if (std::string problem = terminal.problem(); !problem.empty()) {
    terminal.finish(0);
    std::fprintf(stderr, "zorbix: %s\n", problem.c_str());
    return 2;
  }
  Calculator calc(terminal.console());
  // A save waiting for another program's lock still ends on a signal or a typed Ctrl+C.
  calc.waitAside = [&terminal](int milliseconds) { return terminal.waitAside(milliseconds); };
  const int status = shell::run(calc, terminal.keys(), argc > 1 ? argv[1] : "");
  return terminal.finish(status);
}
