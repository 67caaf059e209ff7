"""End-to-end: a terminal that never answers the cursor position query. The program must
still start (after its wait) and draw the whole panel correctly, here on a pseudo-terminal
whose other end this test plays itself, without answering. Not knowing where the cursor
is, the program goes to the bottom row first, so the panel ends two rows above the bottom
(on a 24-row terminal, where the screen is 25 rows, on rows 1 to 23).

Usage: test_no_cursor_answer.py PATH-TO-ZORBIX. Prints one line per case and
"N passed, M failed".
"""

import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_spine import AT_START  # noqa: E402
from vtscreen import Screen  # noqa: E402


def run(binary, rows, lines_before):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
    screen = Screen(rows, 80)
    screen.feed("".join("line %d\r\n" % i for i in range(1, lines_before + 1)).encode())
    proc = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave,
                            start_new_session=True, close_fds=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    started = time.monotonic()
    data = b""
    try:
        while time.monotonic() - started < 5:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                data += os.read(master, 65536)
            text = "".join(screen_text(data, rows, lines_before))
            if AT_START[3] in text and AT_START[22] in text:
                break
        waited = time.monotonic() - started
        screen.feed(data)
        shown = ["".join(ch for ch, _ in row).rstrip() for row in screen.cells]
        os.write(master, b"\x03")
        status = proc.wait(timeout=5)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
    return shown, status, waited


def screen_text(data, rows, lines_before):
    s = Screen(rows, 80)
    s.feed(data)
    return ["".join(ch for ch, _ in row) for row in s.cells]


def main():
    binary = os.path.abspath(sys.argv[1])
    failed = 0
    for rows, lines in [(25, 0), (25, 9), (24, 3), (40, 12)]:
        name = "no cursor answer, %d rows, cursor on row %d" % (rows, lines + 1)
        shown, status, waited = run(binary, rows, lines)
        want = [row.rstrip() for row in AT_START]
        top = max(rows, 25) - 25  # 0-based row of the panel's first row
        problems = []
        if shown[top:top + 23] != want:
            problems.append("panel not on rows %d to %d:\n%s" % (top + 1, top + 23, "\n".join(shown)))
        if status != 0:
            problems.append("exit status %r" % status)
        if problems:
            failed += 1
            print("FAIL  " + name + "\n      " + "\n".join(problems).replace("\n", "\n      "))
        else:
            print("ok    %s (panel after %.2f s)" % (name, waited))
    print("%d passed, %d failed" % (4 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
