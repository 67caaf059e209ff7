"""End-to-end: a terminal taller than 255 rows (a tall tmux window, a small font on a
portrait screen) with the prompt on its last row. The panel must be drawn above that row
and every typed digit must land in its display field, never in the user's scrollback.
The test plays the terminal itself on a pseudo-terminal of 300 rows, answering the cursor
position query with row 300.

Usage: test_tall_terminal.py PATH-TO-ZORBIX. Prints one line per case and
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

ROWS = 300


def read_until(master, data, done, timeout=5):
    deadline = time.monotonic() + timeout
    while not done(data) and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
    return data


def shown(data):
    screen = Screen(ROWS, 80)
    screen.feed(data)
    return ["".join(ch for ch, _ in row).rstrip() for row in screen.cells], screen


def main():
    binary = os.path.abspath(sys.argv[1])
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, 80, 0, 0))
    # The terminal's own content: a line on every row, the cursor at the start of the last.
    before = "".join("scrollback %d\r\n" % i for i in range(1, ROWS)).encode()
    proc = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave,
                            start_new_session=True, close_fds=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    problems = []
    try:
        data = read_until(master, b"", lambda d: b"\x1b[6n" in d)
        os.write(master, b"\x1b[%d;1R" % ROWS)
        data = read_until(master, data, lambda d: b"0" in d.split(b"\x1b[6n", 1)[1])
        os.write(master, b"12+3=")
        time.sleep(0.3)
        data = read_until(master, data, lambda d: False, timeout=0.3)
        rows, _ = shown(before + data.split(b"\x1b[6n", 1)[1])
        os.write(master, b"\x03")
        status = proc.wait(timeout=5)
        data = read_until(master, data, lambda d: False, timeout=0.3)
        final, screen = shown(before + data.split(b"\x1b[6n", 1)[1])
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)

    # Drawn from the last row, the panel scrolls the terminal up and ends two rows above
    # the bottom, with the line for the prompt below it.
    top = ROWS - 25  # 0-based row of the panel's first row
    want = [row.rstrip() for row in AT_START]
    want[3] = want[3].replace("  0 │ │", " 15 │ │")
    if rows[top:top + 23] != want:
        problems.append("panel not on rows %d to %d:\n%s" % (top + 1, top + 23, "\n".join(rows[top - 2:])))
    stray = [i + 1 for i, row in enumerate(rows) if row and not row.startswith("scrollback")
             and not top <= i < top + 23]
    if stray:
        problems.append("text outside the panel on rows %r" % stray[:5])
    if status != 0:
        problems.append("exit status %r" % status)
    if screen.row != top + 23:
        problems.append("cursor on row %d at the end, want %d" % (screen.row + 1, top + 24))
    if final[top + 3] != want[3]:
        problems.append("display line at the end %r" % final[top + 3])
    name = "panel, digits and result on a 300-row terminal with the prompt on row 300"
    if problems:
        print("FAIL  " + name + "\n      " + "\n".join(problems).replace("\n", "\n      "))
    else:
        print("ok    " + name)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
