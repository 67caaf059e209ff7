"""End-to-end: the program inside GNU screen, itself in tmux: the panel, the mode and angle
keys, Hex arithmetic, Del, Esc, F2 and Alt+X as screen passes them on, and both terminals
restored afterwards.

Usage: test_screen.py PATH-TO-ZORBIX. Prints one line per case and
"N passed, M failed, K skipped". Without screen the case is skipped and the script exits
with 77, which CTest shows as skipped (with CI=true in the environment it fails).
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import POLL_SECONDS, Pane, Skipped, run_cases  # noqa: E402
from test_spine import AT_START, DISPLAY, check, check_rows, started  # noqa: E402
from test_results import START_RECORD  # noqa: E402
from test_terminals import (DEG, DEZ, HEX, RAD, RESULTS, panel_with, shows,  # noqa: E402
                            wait_file, wait_markers)

BINARY = None

# GNU screen inside tmux: screen gives the program a terminal of its own (TERM=screen) and
# translates the keys of the terminal around it.

INNER_RECORDER = ('stty -g > inner-before; "$0"; echo $? > inner-status.tmp; '
                  'stty -g > inner-after; mv inner-status.tmp inner-status')


def inside_screen():
    if shutil.which("screen") is None:
        raise Skipped("GNU screen is not installed; Debian package screen")
    base = tempfile.mkdtemp(prefix="zorbix-screen-")
    try:
        sockets = os.path.join(base, "sockets")
        os.mkdir(sockets, 0o700)
        rc = os.path.join(base, "screenrc")
        with open(rc, "w") as f:
            # Esc passed on after 10 ms; and no session left detached when a failed case
            # closes the terminal around screen.
            f.write("startup_message off\nmaptimeout 10\nautodetach off\n")
        argv = ["screen", "-q", "-c", rc, "-T", "screen", "sh", "-c", INNER_RECORDER, BINARY]
        with Pane(argv, env={"SCREENDIR": sockets}) as pane:
            rows = started(pane)  # screen's window starts at its top row
            check_rows(rows, AT_START)
            pane.keys("F6")
            wait_markers(pane, {HEX, DEG}, "F6")
            pane.keys("F8")
            wait_markers(pane, {HEX, RAD}, "F8")
            pane.text("ff+1=")
            rows = pane.wait_for(shows("100"), "100 after ff+1=")
            check_rows(rows, panel_with("100", HEX, RAD))
            check(pane.cursor() == (72, DISPLAY), "cursor at %r, want (72, 4)" % (pane.cursor(),))
            pane.keys("DC")
            pane.wait_for(shows("0"), "0 after Del")
            pane.text("7")
            pane.wait_for(shows("7"), "7 typed")
            pane.keys("Escape")
            pane.wait_for(shows("0"), "0 after Esc")
            pane.keys("F5")
            wait_markers(pane, {DEZ, RAD}, "F5")
            pane.keys("F9")
            wait_markers(pane, {DEZ, DEG}, "F9")
            pane.keys("F2")
            wait_file(os.path.join(pane.dir, RESULTS), START_RECORD, "F2 inside screen")
            pane.keys("M-x")
            inner = os.path.join(pane.dir, "inner-status")
            deadline = time.monotonic() + 5.0
            while not os.path.exists(inner):
                check(time.monotonic() < deadline, "still running inside screen after Alt+X:\n"
                      + "\n".join(pane.screen()))
                time.sleep(POLL_SECONDS)
            check(pane.file("inner-status").strip() == "0",
                  "exit status %r inside screen, want 0" % pane.file("inner-status").strip())
            check(pane.file("inner-before") == pane.file("inner-after"),
                  "screen's terminal not restored: %r, then %r"
                  % (pane.file("inner-before"), pane.file("inner-after")))
            check(pane.wait_exit() == 0, "screen did not end with 0")
            check(pane.restored(), "the terminal around screen not restored")
    finally:
        shutil.rmtree(base, ignore_errors=True)


CASES = [
    ("inside GNU screen: F6, F8, ff+1=, Del, Esc, F2, Alt+X", inside_screen),
]


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_screen.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
