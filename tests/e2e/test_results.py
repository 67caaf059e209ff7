"""End-to-end: F2 in a real terminal (tmux). Records appended byte for byte in the working
directory, and a results file on a full disk (a file size limit the record does not fit
in): the program ends with status 27 (EFBIG), one line of report on standard error, the
terminal restored and the panel kept. A device such as /dev/full is no results file: F2
skips it silently, as a file that cannot be opened. The final screen written to an output
that fails (/dev/full, a file beyond a size limit) ends the program the same way: the
errno as the status, with one line on standard error.

Usage: test_results.py PATH-TO-ZORBIX. Prints one line per case and "N passed, M failed".
"""

import errno
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import PROMPT, Pane, run_cases  # noqa: E402
from test_spine import DISPLAY, MARKER_ROW, PANEL, check, check_rows, started  # noqa: E402

BINARY = None

START_RECORD = (b"Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                b"y=0.000000000000000000\r\nhexb=$0\r\n\r\n")
ENTRY_RECORD = (b"Deg\r\nPuffer=12.5\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                b"y=0.000000000000000000\r\nhexb=$0\r\n\r\n")
REPORT = "zorbix: cannot save to ERGEBNIS.TXT: " + os.strerror(errno.EFBIG)

# Runs the rest of its arguments with a file size limit of `limit` bytes (70 by default:
# the start record, 82 bytes, does not fit; the report on standard error does) and SIGXFSZ
# at its default disposition, as a shell leaves it (Python itself ignores it, and an
# ignored signal stays ignored across exec).
SIZE_LIMIT = ("import os, resource, signal, sys; signal.signal(signal.SIGXFSZ, signal.SIG_DFL); "
              "limit = int(sys.argv[1]); resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)); "
              "os.execvp(sys.argv[2], sys.argv[2:])")


def file_bytes(pane):
    with open(os.path.join(pane.dir, "ERGEBNIS.TXT"), "rb") as f:
        return f.read()


def on_full_disk(argv, limit=70):
    return [sys.executable, "-c", SIZE_LIMIT, str(limit)] + argv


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


def full_disk_report_on_stderr():
    # Standard error to a file of its own: exactly the one line, nothing else.
    with Pane(on_full_disk(["sh", "-c", 'exec "$0" 2>stderr.txt', BINARY])) as pane:
        started(pane)
        pane.keys("F2")
        got = pane.wait_exit()
        check(got == errno.EFBIG, "exit status %r, want %d" % (got, errno.EFBIG))
        # The save that would have created the file leaves none behind.
        check(not os.path.exists(os.path.join(pane.dir, "ERGEBNIS.TXT")),
              "a failed first save left an ERGEBNIS.TXT")
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        report = pane.file("stderr.txt")
        check(report == REPORT + "\n", "standard error %r, want %r" % (report, REPORT + "\n"))
        rows = pane.screen()
        check_rows(rows, PANEL, skip=(DISPLAY, MARKER_ROW))
        check(rows[23].startswith(PROMPT), "prompt not below the panel:\n" + "\n".join(rows))


def full_disk_report_below_panel():
    # Standard error on the terminal: the report shows once the terminal is back, below the
    # panel, and the prompt follows it.
    with Pane(on_full_disk([BINARY])) as pane:
        started(pane)
        pane.keys("F2")
        got = pane.wait_exit()
        check(got == errno.EFBIG, "exit status %r, want %d" % (got, errno.EFBIG))
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        rows = pane.screen()
        check_rows(rows, PANEL, skip=(DISPLAY, MARKER_ROW))
        check(rows[23] == REPORT, "row 24 %r, want the report %r" % (rows[23], REPORT))
        check(rows[24].startswith(PROMPT), "prompt not below the report:\n" + "\n".join(rows))


def file_near_the_limit_kept_whole():
    # The record only partly fits below the limit: the write fails with EFBIG (no signal
    # ends the program in the middle of it), the file is as it was, the terminal restored.
    earlier = START_RECORD[:-2] + b"Puffer=7\r\n"
    with Pane(on_full_disk(["sh", "-c", 'exec "$0" 2>stderr.txt', BINARY],
                           limit=len(earlier) + 40)) as pane:
        with open(os.path.join(pane.dir, "ERGEBNIS.TXT"), "wb") as f:
            f.write(earlier)
        started(pane)
        pane.keys("F2")
        got = pane.wait_exit()
        check(got == errno.EFBIG, "exit status %r, want %d" % (got, errno.EFBIG))
        check(file_bytes(pane) == earlier, "file holds %r, want %r" % (file_bytes(pane), earlier))
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        check(pane.file("stderr.txt") == REPORT + "\n", "standard error %r" % pane.file("stderr.txt"))


def device_is_skipped():
    with Pane([BINARY]) as pane:
        started(pane)
        os.symlink("/dev/full", os.path.join(pane.dir, "ERGEBNIS.TXT"))
        pane.keys("F2")
        pane.text("5")
        pane.wait_for(lambda rows: rows[DISPLAY - 1].rstrip().endswith("5 │ │"), "the digit after F2")
        pane.keys("M-x")
        got = pane.wait_exit()
        check(got == 0, "exit status %r, want 0" % got)


SCREEN_REPORT = "zorbix: cannot write the screen: "


def screen_not_written(argv, keys, stdout_path, want_status, want_report):
    """Runs argv on piped keys with standard output to stdout_path: (status, stderr)."""
    def case():
        with tempfile.TemporaryDirectory() as work:
            path = stdout_path if os.path.isabs(stdout_path) else os.path.join(work, stdout_path)
            with open(path, "wb") as out:
                result = subprocess.run(argv(), input=keys.encode(), stdout=out,
                                        stderr=subprocess.PIPE, cwd=work, timeout=20)
            check(result.returncode == want_status,
                  "exit status %r, want %r" % (result.returncode, want_status))
            report = result.stderr.decode()
            check(report == want_report + "\n", "standard error %r, want %r" % (report, want_report))
    return case


CASES = [
    ("two saves append two records", two_saves_append_two_records),
    ("full disk: status 27, one line on stderr", full_disk_report_on_stderr),
    ("full disk: report below the panel", full_disk_report_below_panel),
    ("file size limit inside the record: status 27, file unchanged", file_near_the_limit_kept_whole),
    ("a device is skipped silently", device_is_skipped),
    # Before, each of these ended with 0 (or 255) and said nothing.
    ("screen to /dev/full: status 28, one line on stderr",
     screen_not_written(lambda: [BINARY], "2+3=", "/dev/full", errno.ENOSPC,
                        SCREEN_REPORT + os.strerror(errno.ENOSPC))),
    ("direct-mode message to /dev/full: status 28",
     screen_not_written(lambda: [BINARY, "x"], "", "/dev/full", errno.ENOSPC,
                        SCREEN_REPORT + os.strerror(errno.ENOSPC))),
    ("screen beyond a file size limit: status 27",
     screen_not_written(lambda: on_full_disk([BINARY], limit=100), "2+3=", "screen.txt",
                        errno.EFBIG, SCREEN_REPORT + os.strerror(errno.EFBIG))),
    ("Ctrl+\\, screen to /dev/full: status 255 stays, one line on stderr",
     screen_not_written(lambda: [BINARY], "7\x1c", "/dev/full", 255,
                        SCREEN_REPORT + os.strerror(errno.ENOSPC))),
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
