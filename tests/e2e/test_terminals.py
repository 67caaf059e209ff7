"""End-to-end: the program in other terminals and under input nobody types by hand. Over a
slow link that splits escape sequences and UTF-8 characters across reads; Esc pressed
several times at once; a megabyte of mixed bytes pasted in; a closed terminal that must not
leave it spinning; and the keys as the Linux console and rxvt/PuTTY send them. (Inside GNU
screen: test_screen.py.)

Usage: test_terminals.py PATH-TO-ZORBIX. Prints one line per case and
"N passed, M failed, K skipped".
"""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import POLL_SECONDS, Pane, run_cases  # noqa: E402
from test_spine import (ANGLE_CELLS, AT_START, DISPLAY, MARKER_ROW, MODE_CELLS, PANEL,  # noqa: E402
                        check, check_rows, ended, markers, process_gone, started, with_markers)
from test_results import START_RECORD  # noqa: E402

BINARY = None
RESULTS = "ERGEBNIS.TXT"
MEMORY_ROW = 9       # the panel row of the memory indicator
MEMORY_COLUMN = 71

BIN, DEZ, HEX, TIME = (MODE_CELLS[m] for m in ("Bin", "Dez", "Hex", "Time"))
RAD, DEG, GRD = (ANGLE_CELLS[a] for a in ("Rad", "Deg", "Grd"))

# The DEC line-drawing letters tmux shows for the panel's characters without UTF-8.
DEC = str.maketrans({"┌": "l", "─": "q", "┐": "k", "│": "x", "└": "m", "┘": "j", "╔": "l",
                     "═": "q", "╦": "w", "╗": "k", "║": "x", "╠": "t", "╬": "n", "╩": "v",
                     "╣": "u", "╚": "m", "╝": "j", "┼": "n", "■": "`", "·": ".", "≡": "=",
                     "ü": "u"})
DEC_MARKER = "`"


def display(text, panel=PANEL):
    """The display line showing text right-aligned in its field (columns 9 to 71)."""
    row = panel[DISPLAY - 1]
    return row[:8] + text.rjust(63) + row[71:]


def panel_with(display_text, *marker_columns):
    rows = with_markers(PANEL, *marker_columns)
    rows[DISPLAY - 1] = display(display_text)
    return rows


def shows(text, panel=PANEL):
    """A predicate: the display line is exactly the field with text, nothing stray."""
    want = display(text, panel)
    return lambda rows: rows[DISPLAY - 1] == want


def send_bytes(pane, data):
    """Writes data to the program's terminal in one write (one tmux command)."""
    pane.tmux("send-keys", "-t", "t", "-H", *("%02x" % b for b in data))


def trickle(pane, pieces, gaps):
    """Sends each piece in a write of its own, paced by the gaps (in seconds) between them,
    as a slow link delivers one key's bytes over several reads."""
    for i, piece in enumerate(pieces):
        send_bytes(pane, piece)
        if i < len(pieces) - 1:
            time.sleep(gaps[i % len(gaps)])


def wait_file(path, want, what, timeout=5.0):
    """Polls until the file holds exactly want."""
    deadline = time.monotonic() + timeout
    got = None
    while True:
        if os.path.exists(path):
            with open(path, "rb") as f:
                got = f.read()
            if got == want:
                return
        if time.monotonic() > deadline:
            raise AssertionError("%s: %s holds %r, want %r" % (what, path, got, want))
        time.sleep(POLL_SECONDS)


def wait_markers(pane, want, what, find=markers):
    return pane.wait_for(lambda rows: find(rows) == set(want),
                         "markers %s after %s" % (sorted(want), what))


def file_of(pane, name):
    path = os.path.join(pane.dir, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


# ---------------------------------------------------------------------------------------
# A slow link. The Esc of a sequence and the byte after it travel together (a lone Esc is
# the Esc key once 25 ms pass without a byte), the rest arrives a byte at a time.

GAPS = (0.03, 0.06, 0.1)


def split_f6_and_del():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("255")
        pane.wait_for(shows("255"), "255 typed")
        trickle(pane, [b"\x1b[", b"1", b"7", b"~"], GAPS)
        rows = pane.wait_for(lambda rows: markers(rows) == {HEX, DEG} and shows("FF")(rows),
                             "Hex marker and FF after a split F6")
        check_rows(rows, panel_with("FF", HEX, DEG))
        trickle(pane, [b"\x1b[", b"3", b"~"], GAPS[::-1])
        rows = pane.wait_for(shows("0"), "0 after a split Del")
        check_rows(rows, panel_with("0", HEX, DEG))
        pane.text("a")  # still in Hex: a hex digit shows
        pane.wait_for(shows("A"), "A typed in Hex")
        pane.keys("M-x")
        ended(pane, 0, display=display("A"))


def split_ss3_f2():
    # xterm's F2 (ESC O Q) split after the SS3: one record saved, nothing typed.
    with Pane([BINARY]) as pane:
        started(pane)
        trickle(pane, [b"\x1bO", b"Q"], (0.08,))
        wait_file(os.path.join(pane.dir, RESULTS), START_RECORD, "a split F2")
        pane.text("1")
        rows = pane.wait_for(shows("1"), "1 typed after F2")
        check_rows(rows, panel_with("1", DEZ, DEG))
        pane.keys("M-x")
        ended(pane, 0)
        check(file_of(pane, RESULTS) == START_RECORD, "more than one record: %r" % file_of(pane, RESULTS))


def split_utf8():
    # In Dez, text beyond ASCII does nothing; split over reads it must not show either.
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("12")
        pane.wait_for(shows("12"), "12 typed")
        trickle(pane, [b"\xc3", b"\xbc"], (0.05,))                      # ü
        trickle(pane, [b"\xe2", b"\x96", b"\xa0"], GAPS)                # ■
        trickle(pane, [b"\xf0", b"\x9f", b"\x98", b"\x80"], GAPS)       # an emoji
        pane.text("3")
        rows = pane.wait_for(shows("123"), "123: the split characters ignored")
        check_rows(rows, panel_with("123", DEZ, DEG))
        # A lead byte whose character never comes is dropped; the digit after it counts.
        trickle(pane, [b"\xc3", b"4"], (0.05,))
        trickle(pane, [b"\xe2\x96", b"5"], (0.05,))
        rows = pane.wait_for(shows("12345"), "12345: broken characters dropped")
        check_rows(rows, panel_with("12345", DEZ, DEG))
        pane.keys("M-x")
        ended(pane, 0, display=display("12345"))


def split_exit(pieces):
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            pane.text("42")
            pane.wait_for(shows("42"), "42 typed")
            trickle(pane, pieces, GAPS)
            ended(pane, 0, display=display("42"))
    return case


# ---------------------------------------------------------------------------------------
# Esc pressed quickly several times.

def escapes_in_one_write():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("123")
        pane.wait_for(shows("123"), "123 typed")
        send_bytes(pane, b"\x1b\x1b\x1b")
        rows = pane.wait_settled()
        check(rows[DISPLAY - 1] == display("0"), "display %r after three Esc, want 0" % rows[DISPLAY - 1])
        check(not pane.dead()[0], "ended by three Esc")
        pane.text("4")
        rows = pane.wait_for(shows("4"), "4 after the Esc presses")
        check_rows(rows, panel_with("4", DEZ, DEG))
        pane.keys("M-x")
        ended(pane, 0, display=display("4"))


def escapes_in_quick_writes():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("5")
        pane.wait_for(shows("5"), "5 typed")
        for _ in range(3):
            send_bytes(pane, b"\x1b")
        rows = pane.wait_settled()
        check(rows[DISPLAY - 1] == display("0"), "display %r after three Esc, want 0" % rows[DISPLAY - 1])
        pane.text("6")
        rows = pane.wait_for(shows("6"), "6 (not 56, nor nothing)")
        check_rows(rows, panel_with("6", DEZ, DEG))
        pane.keys("M-x")
        ended(pane, 0, display=display("6"))


def escape_then_alt_x():
    # Esc, then Alt+X right behind it, in one write: the entry is cleared, then it ends.
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("7")
        pane.wait_for(shows("7"), "7 typed")
        send_bytes(pane, b"\x1b\x1bx")
        ended(pane, 0, display=display("0"))


# ---------------------------------------------------------------------------------------
# A megabyte of mixed bytes. None of it can end the program: no Ctrl+C, Ctrl+Q, Ctrl+\,
# no Esc before x or X, and an Esc only in the pieces below (which leave out Alt+F4), each
# half sequence broken off by a control or non-ASCII byte. No angle key either (F8 to F10),
# so that the angle marker tells when the paste has been read to its end.

SAFE_CONTROLS = bytes(b for b in list(range(0, 32)) + [127] if b not in (3, 17, 27, 28))
HALF_SEQUENCES = [b"\x1b[1;", b"\x1bO", b"\x1b[", b"\x1b[1", b"\x1b[15", b"\x1b\x1b[",
                  b"\x1b\x1bO", b"\x1b[<0;12", b"\x1b[?", b"\x1b[200", b"\x1b",
                  b"\x1b[" + b"1;" * 30]  # the last one longer than any key
WHOLE_SEQUENCES = [b"\x1b[A", b"\x1b[B", b"\x1b[1;5C", b"\x1bOD", b"\x1b[1~", b"\x1b[2~",
                   b"\x1b[5~", b"\x1b[6~", b"\x1bOP", b"\x1bOR", b"\x1b[23~", b"\x1b[24~",
                   b"\x1b[<0;12;5M", b"\x1b[<0;12;5m", b"\x1b[M !!", b"\x1b[I", b"\x1b[O",
                   b"\x1b[200~", b"\x1b[201~", b"\x1b[12;40R", b"\x1bOp", b"\x1bOM", b"\x1b[Z",
                   b"\x1ba", b"\x1b5", b"\x1b;", b"\x1b[3~", b"\x1b[15~", b"\x1b[17~",
                   b"\x1b[18~", b"\x1bOS", b"\x1b[[D", b"\x1b[19;2~", b"\x1b[1;2P",
                   b"\x1b[99~", b"\x1b[12^", b"\x1bOQ"]
BAD_UTF8 = [b"\xc3", b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xf5", b"\xff",
            b"\xf0\x9f\x98", b"\x80", b"\xbf\xbf", b"\xfe\xfe"]
GOOD_UTF8 = ["ü", "ß", "½", "■", "♥", "€", "😀", "é"]
PRINTABLE = bytes(range(0x20, 0x7F))


def mixed_bytes(size, seed):
    rnd = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        kind = rnd.random()
        if kind < 0.45:
            out += bytes(rnd.choice(PRINTABLE) for _ in range(rnd.randint(1, 40)))
        elif kind < 0.55:
            out += bytes(rnd.choice(SAFE_CONTROLS) for _ in range(rnd.randint(1, 4)))
        elif kind < 0.62:
            out += b"\x00" * rnd.randint(1, 8)
        elif kind < 0.72:
            out += bytes(rnd.randint(0x80, 0xFF) for _ in range(rnd.randint(1, 6)))
        elif kind < 0.78:
            out += rnd.choice(BAD_UTF8)
        elif kind < 0.84:
            out += rnd.choice(GOOD_UTF8).encode()
        elif kind < 0.94:
            breaker = rnd.choice([rnd.choice(SAFE_CONTROLS), rnd.randint(0x80, 0xFF)])
            out += rnd.choice(HALF_SEQUENCES) + bytes([breaker])
        else:
            out += rnd.choice(WHOLE_SEQUENCES)
    del out[size:]
    # No sequence cut off at the end, where the keys sent after the paste would complete
    # it: the last 40 bytes hold no Esc, and a plain digit ends the paste.
    while b"\x1b" in out[-40:]:
        del out[-1]
    out += b"0"
    return bytes(out)


PASTE = None  # made once, shared by the cases


def paste_bytes():
    global PASTE
    if PASTE is None:
        PASTE = mixed_bytes(1 << 20, seed=20240517)
        assert not any(b in PASTE for b in (b"\x03", b"\x11", b"\x1c", b"\x1bx", b"\x1bX"))
    return PASTE


def frame_intact(rows, top=1):
    """The panel's rows but the display line, the markers and the memory cell as drawn."""
    for i, want in enumerate(PANEL):
        if i + 1 in (DISPLAY, MARKER_ROW):
            continue
        got = rows[top - 1 + i]
        if i + 1 == MEMORY_ROW and len(got) == len(want):
            got = got[:MEMORY_COLUMN - 1] + want[MEMORY_COLUMN - 1] + got[MEMORY_COLUMN:]
        check(got == want, "panel row %d after the paste:\n got  %r\n want %r" % (i + 1, got, want))


def megabyte_paste():
    """Returns how long the paste took to be read."""
    data = paste_bytes()
    with Pane([BINARY], env={"ASAN_OPTIONS": "detect_leaks=0"}) as pane:
        started(pane)
        pane.keys("F8")
        wait_markers(pane, {DEZ, RAD}, "F8")
        path = os.path.join(pane.dir, "paste.bin")
        with open(path, "wb") as f:
            f.write(data)
        begun = time.monotonic()
        pane.tmux("load-buffer", "-b", "mixed", path)
        pane.tmux("paste-buffer", "-d", "-r", "-b", "mixed", "-t", "t")
        # F10 behind the paste (three times: a memory key or an error message left waiting
        # at the end of the paste takes one key): Grd shows once all of it has been read.
        for _ in range(3):
            pane.keys("F10")
        pane.wait_for(lambda rows: GRD in markers(rows), "the Grd marker after the paste", timeout=90)
        settled = time.monotonic() - begun
        check(not pane.dead()[0], "ended by the paste")
        pane.keys("F5")
        wait_markers(pane, {DEZ, GRD}, "F5 after the paste")
        for _ in range(2):
            pane.keys("Escape")
            pane.wait_settled()
        pane.keys("DC")
        pane.text("2+3=")
        rows = pane.wait_for(shows("5"), "2+3= after the paste")
        frame_intact(rows)
        check(pane.cursor() == (72, DISPLAY), "cursor at %r, want (72, 4)" % (pane.cursor(),))
        records = file_of(pane, RESULTS)
        check(records is None or records.endswith(b"\r\n\r\n"),
              "a record cut short: %r" % (records or b"")[-80:])
        pane.keys("M-x")
        got = pane.wait_exit()
        check(got == 0, "exit status %r, want 0" % got)
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        frame_intact(pane.screen())
    return "%d bytes read in %.2f s" % (len(data), settled)


def megabyte_from_a_pipe():
    # The same bytes from a pipe, screen to a pipe: read to the end (F10 last shows Grd).
    data = paste_bytes() + b"\x1b[21~" * 3
    begun = time.monotonic()
    # F2 keys among the bytes save into the working directory: one of its own.
    scratch = tempfile.mkdtemp(prefix="zorbix-e2e-pipe-")
    try:
        result = subprocess.run([BINARY], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=60, cwd=scratch, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    took = time.monotonic() - begun
    check(result.returncode == 0, "exit status %r, stderr %r" % (result.returncode, result.stderr[-200:]))
    check(result.stderr == b"", "complaints on standard error: %r" % result.stderr[-200:])
    rows = result.stdout.decode("utf-8").split("\n")
    check(len(rows) >= 23, "screen of %d rows:\n%s" % (len(rows), result.stdout.decode()))
    frame_intact([r.rstrip() for r in rows])
    check(GRD in markers([r.rstrip() for r in rows]),
          "not read to the end: no Grd marker in %r" % rows[MARKER_ROW - 1])
    return "read in %.2f s" % took


# ---------------------------------------------------------------------------------------
# A closed terminal, SIGHUP ignored: the program must see the hang-up on reading, end, and
# not burn CPU meanwhile. A shell around it reports the CPU time it used (`times`).

def cpu_seconds(times_output):
    """Children's user + system time from the shell's `times` (its second line)."""
    lines = times_output.strip().split("\n")
    total = 0.0
    for minutes, seconds in re.findall(r"(\d+)m([\d.]+)s", lines[-1]):
        total += int(minutes) * 60 + float(seconds)
    return total


def proc_cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def closed_terminal_cpu(reopen_stdin):
    def case():
        redirect = ' < "$(tty)"' if reopen_stdin else ""
        inner = ("trap '' HUP; sh -c 'echo $$ > zpid; exec \"$0\"' \"$0\"%s; "
                 "times > cpu.tmp; mv cpu.tmp cpu" % redirect)
        with Pane(["sh", "-c", inner, BINARY], env={"ASAN_OPTIONS": "detect_leaks=0"}) as pane:
            started(pane)
            with open(os.path.join(pane.dir, "zpid")) as f:
                pid = int(f.read())
            pane.tmux("kill-server")
            deadline = time.monotonic() + 1.0
            used = 0.0
            while not process_gone(pid):
                try:
                    used = proc_cpu_seconds(pid)
                except (FileNotFoundError, ProcessLookupError):
                    break
                if time.monotonic() > deadline:
                    os.kill(pid, signal.SIGKILL)
                    raise AssertionError("still running a second after its terminal closed, "
                                         "%.2f s of CPU used" % used)
                time.sleep(0.01)
            path = os.path.join(pane.dir, "cpu")
            deadline = time.monotonic() + 5.0
            while not os.path.exists(path):
                check(time.monotonic() < deadline, "the shell around it reported no CPU time")
                time.sleep(POLL_SECONDS)
            seconds = cpu_seconds(pane.file("cpu"))
            check(seconds < 0.3, "%.2f s of CPU used, the terminal closed under it" % seconds)
    return case


# ---------------------------------------------------------------------------------------
# Key dialects: the Linux console (TERM=linux, no UTF-8) and rxvt/PuTTY.

def dec_markers(rows):
    row = rows[MARKER_ROW - 1]
    cells = list(MODE_CELLS.values()) + list(ANGLE_CELLS.values())
    return {col for col in cells if len(row) >= col and row[col - 1] == DEC_MARKER}


def linux_console_keys():
    dec_panel = [row.translate(DEC) for row in PANEL]
    with Pane(["env", "TERM=linux", BINARY], env={"LANG": "C"}) as pane:
        want = [row.translate(DEC) for row in AT_START]
        pane.wait_for(lambda rows: rows[:23] == want, "the panel in the DEC line-drawing set")
        for name, sequence, after in [
            ("F4", b"\x1b[[D", {BIN, DEG}),
            ("F6", b"\x1b[17~", {HEX, DEG}),
            ("F5", b"\x1b[[E", {DEZ, DEG}),
            ("F7", b"\x1b[18~", {TIME, DEG}),
            ("F5", b"\x1b[[E", {DEZ, DEG}),
            ("F8", b"\x1b[19~", {DEZ, RAD}),
            ("F10", b"\x1b[21~", {DEZ, GRD}),
            ("F9", b"\x1b[20~", {DEZ, DEG}),
        ]:
            send_bytes(pane, sequence)
            wait_markers(pane, after, name, find=dec_markers)
        # F1 and F3 of the console do nothing, and leave nothing on the display line.
        send_bytes(pane, b"\x1b[[A")
        send_bytes(pane, b"\x1b[[C")
        pane.text("9")
        rows = pane.wait_for(shows("9", dec_panel), "9 after F1 and F3")
        check(rows[:23] == [row.translate(DEC) for row in panel_with("9", DEZ, DEG)],
              "panel after F1, F3 and 9:\n" + "\n".join(rows[:23]))
        send_bytes(pane, b"\x1b[3~")
        pane.wait_for(shows("0", dec_panel), "0 after Del")
        send_bytes(pane, b"\x1b[[B")
        wait_file(os.path.join(pane.dir, RESULTS), START_RECORD, "the console's F2")
        send_bytes(pane, b"\x1bx")
        got = pane.wait_exit()
        check(got == 0, "exit status %r, want 0" % got)
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))


def rxvt_putty_keys():
    with Pane(["env", "TERM=putty", BINARY]) as pane:
        started(pane)
        send_bytes(pane, b"\x1b[12~")  # F2
        wait_file(os.path.join(pane.dir, RESULTS), START_RECORD, "F2 as ESC [ 1 2 ~")
        send_bytes(pane, b"\x1b[14~")  # F4
        wait_markers(pane, {BIN, DEG}, "F4 as ESC [ 1 4 ~")
        pane.text("101")
        pane.wait_for(shows("101"), "101 in Bin")
        send_bytes(pane, b"\x1b[15~")  # F5: 101 in binary is 5
        wait_markers(pane, {DEZ, DEG}, "F5")
        pane.wait_for(shows("5"), "5 after Bin to Dez")
        # F1 and F3 in this form, rxvt's Ctrl+F2 and Shift+F4: none of them acts (typed
        # as text they would show digits, as F4 they would leave Dez).
        for sequence in (b"\x1b[11~", b"\x1b[13~", b"\x1b[12^", b"\x1b[14$"):
            send_bytes(pane, sequence)
        pane.text("7")
        rows = pane.wait_for(shows("7"), "7 after keys that do nothing")
        check_rows(rows, panel_with("7", DEZ, DEG))
        check(file_of(pane, RESULTS) == START_RECORD, "Ctrl+F2 saved: %r" % file_of(pane, RESULTS))
        send_bytes(pane, b"\x1b[3~")  # Del
        pane.wait_for(shows("0"), "0 after Del")
        send_bytes(pane, b"\x1b[14~")
        wait_markers(pane, {BIN, DEG}, "F4 again")
        send_bytes(pane, b"\x1bx")
        ended(pane, 0, display=display("0"))


CASES = [
    ("slow link: F6 and Del split byte by byte", split_f6_and_del),
    ("slow link: F2 (ESC O Q) split", split_ss3_f2),
    ("slow link: UTF-8 characters split", split_utf8),
    ("slow link: Alt+F4 (ESC [ 1 ; 3 S) split ends with 0",
     split_exit([b"\x1b[", b"1", b";", b"3", b"S"])),
    ("slow link: rxvt Alt+F4 (ESC ESC [ 1 4 ~) split ends with 0",
     split_exit([b"\x1b\x1b[", b"1", b"4", b"~"])),
    ("Terminology's Alt+F4 (ESC [ O 3 S) ends with 0", split_exit([b"\x1b[O3S"])),
    ("slow link: Terminology's Alt+F4 split ends with 0", split_exit([b"\x1b[", b"O", b"3", b"S"])),
    ("three Esc in one write", escapes_in_one_write),
    ("three Esc in quick writes", escapes_in_quick_writes),
    ("Esc and Alt+X in one write", escape_then_alt_x),
    ("a megabyte of mixed bytes pasted", megabyte_paste),
    ("a megabyte of mixed bytes from a pipe", megabyte_from_a_pipe),
    ("closed terminal, SIGHUP ignored: no spinning", closed_terminal_cpu(False)),
    ("closed terminal, SIGHUP ignored, input reopened: no spinning", closed_terminal_cpu(True)),
    ("Linux console keys with LANG=C", linux_console_keys),
    ("rxvt/PuTTY function keys", rxvt_putty_keys),
]


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_terminals.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    paste_bytes()  # made before the cases start, not inside one's deadline
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
