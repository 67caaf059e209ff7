"""End-to-end: the keys that answer a wait. An error message waits for one key, and the
memory command for its second; that key is used up whatever it is (extended keys whole),
and the calculator then finishes the key it was handling. Most cases pipe a key script
into the program and read its final screen and exit status; a few run in a real terminal
(tmux) for the colours and the signals. A terminating signal ends the wait for piped keys
even where the pipe is closed right after it.

Usage: test_waits.py PATH-TO-ZORBIX. Prints one line per case and "N passed, M failed".
"""

import fcntl
import os
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import Pane, run_cases  # noqa: E402
from test_spine import DISPLAY, MARKER, MARKER_ROW, MODE_CELLS, check, process_state, started  # noqa: E402

BINARY = None

# Bytes as a terminal sends the keys.
ALT_X = "\x1bx"
F2 = "\x1bOQ"
F6 = "\x1b[17~"
DEL = "\x1b[3~"
CTRL_C = "\x03"
CTRL_Q = "\x11"
CTRL_BACKSLASH = "\x1c"

MEMORY_ROW = DISPLAY + 5
WHITE, LIGHT_RED, LIGHT_GREY = 97, 91, 37


def piped(keys):
    """Runs the program on a key script in a fresh directory: (screen rows, status, files)."""
    with tempfile.TemporaryDirectory() as work:
        result = subprocess.run([BINARY], input=keys.encode(), stdout=subprocess.PIPE,
                                cwd=work, timeout=20)
        rows = result.stdout.decode().split("\n")
        return rows, result.returncode, sorted(os.listdir(work))


def shown(rows):
    return rows[DISPLAY - 1][8:71].strip()


def mode_marker(rows):
    row = rows[MARKER_ROW - 1]
    return [name for name, col in MODE_CELLS.items() if row[col - 1:col] == MARKER]


# (name, key script, display at the end, exit status, number mode marked at the end)
PIPED = [
    # "<0 Error" keeps x = -9; the dismissing key does nothing else, and 5 is typed after it.
    ("Alt+X dismisses without quitting", "9#r" + ALT_X + "5", "5", 0, "Dez"),
    ("F2 dismisses without saving", "9#r" + F2 + "5", "5", 0, "Dez"),
    ("F6 dismisses without switching", "9#r" + F6 + "5", "5", 0, "Dez"),
    ("Del dismisses without clearing", "9#r" + DEL, "-9", 0, "Dez"),
    ("Ctrl+Q dismisses without quitting", "9#r" + CTRL_Q + "5", "5", 0, "Dez"),
    ("Ctrl+C dismisses and then quits", "9#r" + CTRL_C + "5", "-9", 0, "Dez"),
    ("F6 as the memory key does not switch", "5m" + F6 + "3", "3", 0, "Dez"),
    ("Alt+X as the memory key does not quit", "5m" + ALT_X + "3", "3", 0, "Dez"),
    ("Ctrl+C as the memory key quits after the value", "5m" + CTRL_C + "3", "5", 0, "Dez"),
    # The key that dismisses an operator's message becomes the pending operator: "*" with
    # y = 0 gives 0; Del is no operator, so nothing is pending and 4 stays.
    ("a dismissing + becomes pending", "5/0=+4=", "4", 0, "Dez"),
    ("a dismissing * becomes pending", "5/0=*4=", "0", 0, "Dez"),
    ("a dismissing Del leaves nothing pending", "5/0=" + DEL + "4=", "4", 0, "Dez"),
    ("Bin: a dismissing F6 does not switch", "\x1b[14~1/0=" + F6 + "1", "1", 0, "Bin"),
    ("Time: the memory key's F2 does not save", "\x1b[18~5m" + F2 + "3", "3", 0, "Time"),
    # Input that ends during a wait leaves the message on the screen.
    ("end of input during an error message", "9#r", "<0 Error", 0, "Dez"),
    ("end of input during the memory command", "12.m", "12.", 0, "Dez"),
    ("Ctrl+\\ during an error message", "9#r" + CTRL_BACKSLASH, None, 255, "Dez"),
    ("Ctrl+\\ during the memory command", "5m" + CTRL_BACKSLASH, None, 255, "Dez"),
]


def piped_case(keys, display, status, mode):
    def case():
        rows, got, files = piped(keys)
        check(got == status, "exit status %r, want %r" % (got, status))
        if display is not None:
            # The message stands from column 9, over the value's field: compare its start.
            text = rows[DISPLAY - 1][8:8 + len(display)] if "Error" in display else shown(rows)
            check(text == display, "display %r, want %r" % (text, display))
        check(mode_marker(rows) == [mode], "marked %r, want %r" % (mode_marker(rows), mode))
        check(files == [], "files written: %r" % files)
    return case


def memory_overflow_then_key():
    # About 1.1E+4932 twice into the memory overflows: "OV Error" after the second key; the
    # key after that (F8) only dismisses it, and the memory keeps the first value.
    big = "4931G*11="
    rows, _, _ = piped(big)
    value = shown(rows)
    check(value.endswith("E+4932"), "the large value %r" % value)
    rows, status, _ = piped(big + "m+m+")
    check(status == 0 and rows[DISPLAY - 1][8:16] == "OV Error", "message %r" % rows[DISPLAY - 1])
    rows, status, _ = piped(big + "m+m+" + "\x1b[19~" + "mr")
    check(status == 0, "exit status %r" % status)
    check(shown(rows) == value, "recalled %r, want %r" % (shown(rows), value))
    row = rows[MARKER_ROW - 1]
    check(row[54] == MARKER and row[45] != MARKER, "F8 switched the angle unit: %r" % row)


def pending_indicator_keeps_the_entry():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("12.m")
        pane.wait_for(lambda rows: pane.cells()[MEMORY_ROW - 1][70].fg == WHITE, "M white")
        check(shown(pane.screen()) == "12.", "display %r while waiting" % shown(pane.screen()))
        pane.text("+")
        pane.wait_for(lambda rows: pane.cells()[MEMORY_ROW - 1][70].fg == LIGHT_RED, "M light red")
        check(shown(pane.screen()) == "12", "display %r after M+" % shown(pane.screen()))
        pane.keys("M-x")
        check(pane.wait_exit() == 0, "Alt+X status")


def ctrl_c_after_the_message():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("9#r")
        pane.wait_for(lambda rows: rows[DISPLAY - 1][8:16] == "<0 Error", "the message")
        pane.keys("C-q")
        pane.wait_for(lambda rows: shown(rows) == "-9", "the value shown again")
        pane.text("9#r")
        pane.wait_for(lambda rows: rows[DISPLAY - 1][8:16] == "<0 Error", "the message again")
        pane.keys("C-c")
        check(pane.wait_exit() == 0, "Ctrl+C status")
        check(shown(pane.screen()) == "-9", "value shown before the end: %r" % shown(pane.screen()))


def break_during_the_memory_command():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("5M")
        pane.wait_for(lambda rows: pane.cells()[MEMORY_ROW - 1][70].fg == WHITE, "M white")
        pane.keys("C-\\")
        check(pane.wait_exit() == 255, "Ctrl+\\ status")
        check(pane.restored(), "terminal restored")


def asleep_with_all_read(proc, writer, timeout=20.0):
    """Blocks until the program has read all that was written to its input and sleeps: in
    its wait for more keys, the one place it sleeps with keys from a pipe and the screen
    going to one. (The limit only keeps a broken program from hanging the test.)"""
    deadline = time.monotonic() + timeout
    while True:
        unread = struct.unpack("i", fcntl.ioctl(writer, termios.FIONREAD, b"\0" * 4))[0]
        if unread == 0 and process_state(proc.pid) == "S":
            return
        check(proc.poll() is None, "ended before the signal, with %r" % proc.returncode)
        check(time.monotonic() < deadline, "never waited for more keys")
        time.sleep(0.001)


def signal_then_end_of_input(signo, status):
    # The signal comes while the program waits for keys, and the pipe closes right after:
    # woken by the signal, the program often finds the end of the input too when it next
    # runs, and the signal must win over that end. Before, it ended with 0 in most runs
    # (the wait reported the end, and the signal stayed pending). Each run goes through
    # the same steps; how soon the program runs after the signal varies, so a few runs.
    def case():
        for run in range(6):
            with tempfile.TemporaryDirectory() as work:
                proc = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        cwd=work)
                try:
                    proc.stdin.write(b"12")
                    proc.stdin.flush()
                    asleep_with_all_read(proc, proc.stdin.fileno())
                    os.kill(proc.pid, signo)
                    proc.stdin.close()
                    rows = proc.stdout.read().decode().split("\n")
                    got = proc.wait(timeout=20)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait()
                check(got == status, "run %d: exit status %r, want %r" % (run + 1, got, status))
                check(shown(rows) == "12", "run %d: display %r, want the keys before the signal"
                      % (run + 1, shown(rows)))
    return case


CASES = [(name, piped_case(keys, display, status, mode))
         for name, keys, display, status, mode in PIPED] + [
    ("memory overflow waits, then its key is used up", memory_overflow_then_key),
    ("the pending M keeps the entry on the display", pending_indicator_keeps_the_entry),
    ("Ctrl+Q dismisses, Ctrl+C dismisses and quits (tmux)", ctrl_c_after_the_message),
    ("Ctrl+\\ during the memory command (tmux)", break_during_the_memory_command),
    ("SIGINT, then the end of piped keys: 130", signal_then_end_of_input(signal.SIGINT, 130)),
    ("SIGTERM, then the end of piped keys: 143", signal_then_end_of_input(signal.SIGTERM, 143)),
]


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_waits.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
