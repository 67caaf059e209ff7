"""End-to-end: F2 in a real terminal (tmux). Records appended byte for byte in the working
directory, and a results file on a full device: the program ends with status 28 (ENOSPC),
one line of report on standard error, the terminal restored and the panel kept.

Usage: test_results.py PATH-TO-ZORBIX. Prints one line per case and "N passed, M failed".
"""

import errno
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import PROMPT, Pane, run_cases  # noqa: E402
from test_spine import DISPLAY, MARKER_ROW, PANEL, check, check_rows, started  # noqa: E402

BINARY = None

START_RECORD = (b"Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                b"y=0.000000000000000000\r\nhexb=$0\r\n\r\n")
ENTRY_RECORD = (b"Deg\r\nPuffer=12.5\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                b"y=0.000000000000000000\r\nhexb=$0\r\n\r\n")
REPORT = "zorbix: cannot save to ERGEBNIS.TXT: " + os.strerror(errno.ENOSPC)


def file_bytes(pane):
    with open(os.path.join(pane.dir, "ERGEBNIS.TXT"), "rb") as f:
        return f.read()


def to_full_device(pane):
    os.symlink("/dev/full", os.path.join(pane.dir, "ERGEBNIS.TXT"))


# ---------------------------------------------------------------------------------------
# Cases. Each runs in a tmux server of its own, in a directory of its own.

def two_saves_append_two_records():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.keys("F2")
        pane.text("12.5")
        pane.wait_for(lambda rows: rows[DISPLAY - 1].rstrip().endswith("12.5 │ │"), "the entry")
        pane.keys("F2", "M-x")
        got = pane.wait_exit()
        check(got == 0, "exit status %r, want 0" % got)
        check(file_bytes(pane) == START_RECORD + ENTRY_RECORD, "file holds %r" % file_bytes(pane))


def full_device_report_on_stderr():
    # Standard error to a file of its own: exactly the one line, nothing else.
    with Pane(["sh", "-c", 'exec "$0" 2>stderr.txt', BINARY]) as pane:
        started(pane)
        to_full_device(pane)
        pane.keys("F2")
        got = pane.wait_exit()
        check(got == errno.ENOSPC, "exit status %r, want %d" % (got, errno.ENOSPC))
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        report = pane.file("stderr.txt")
        check(report == REPORT + "\n", "standard error %r, want %r" % (report, REPORT + "\n"))
        rows = pane.screen()
        check_rows(rows, PANEL, skip=(DISPLAY, MARKER_ROW))
        check(rows[23].startswith(PROMPT), "prompt not below the panel:\n" + "\n".join(rows))


def full_device_report_below_panel():
    # Standard error on the terminal: the report shows once the terminal is back, below the
    # panel, and the prompt follows it.
    with Pane([BINARY]) as pane:
        started(pane)
        to_full_device(pane)
        pane.keys("F2")
        got = pane.wait_exit()
        check(got == errno.ENOSPC, "exit status %r, want %d" % (got, errno.ENOSPC))
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        rows = pane.screen()
        check_rows(rows, PANEL, skip=(DISPLAY, MARKER_ROW))
        check(rows[23] == REPORT, "row 24 %r, want the report %r" % (rows[23], REPORT))
        check(rows[24].startswith(PROMPT), "prompt not below the report:\n" + "\n".join(rows))


CASES = [
    ("two saves append two records", two_saves_append_two_records),
    ("full device: status 28, one line on stderr", full_device_report_on_stderr),
    ("full device: report below the panel", full_device_report_below_panel),
]


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_results.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES, workers=4)


if __name__ == "__main__":
    sys.exit(main())
