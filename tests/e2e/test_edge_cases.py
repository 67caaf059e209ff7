"""End-to-end: results at the edges of the functions, operators and modes, and F2 where the
results file is no plain file or is locked by another program. Most cases pipe a key
script into the program and read its final screen (and the results file); the lock cases
run in a real terminal (tmux), where a signal or Ctrl+C must end a save that waits for
the lock, with the terminal restored and the file untouched.

Usage: test_edge_cases.py PATH-TO-ZORBIX. Prints one line per case and "N passed, M failed".
"""

import os
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import Pane, Skipped, run_cases  # noqa: E402
from test_spine import DISPLAY, check, started  # noqa: E402

BINARY = None

# Bytes as a terminal sends the keys.
F2 = "\x1bOQ"
F7 = "\x1b[18~"
F8 = "\x1b[19~"
F10 = "\x1b[21~"

START_RECORD = (b"Deg\r\nPuffer=\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                b"y=0.000000000000000000\r\nhexb=$0\r\n\r\n")


def run_piped(keys, work, timeout=20):
    result = subprocess.run([BINARY], input=keys.encode("latin-1"), stdout=subprocess.PIPE,
                            cwd=work, timeout=timeout)
    return result.stdout.decode().split("\n"), result.returncode


def shown(rows):
    """The display field: a value, or the message that stands from its first column."""
    field = rows[DISPLAY - 1][8:71]
    return field.split("  ")[0] if "Error" in field else field.strip()


# (key script, display at the end). Each was a plainly wrong result before; the old
# result is in the comment.
DISPLAYS = [
    # The power and the roots: no infinity in a register, the result judged and not the
    # exponent, exact powers exact, negative bases only with integer exponents.
    ("0.1^4933#=", "OV Error"),        # INF
    ("0.01^2470#=", "OV Error"),       # INF
    ("0.1#^4941#=", "OV Error"),       # INF
    ("0.1^4933#=" + F8, "-4933"),      # the exponent stays in x, as after every overflow
    ("0.1^5000#=", "OV Error"),        # DIV/0 Error
    ("0^5#=", "DIV/0 Error"),
    ("1.001^5000=", "148.042836162640547"),    # OV Error
    ("1^5000=", "1"),                  # OV Error
    ("0.5^5000=", "0"),                # OV Error
    ("2^5000=", "1.41246703213942604E+1505"),  # OV Error
    ("2^16384=", "OV Error"),
    ("4931.5G", "3.16227766016837933E+4931"),  # OV Error
    ("4932G", "1.00000000000000000E+4932"),    # OV Error
    ("4933G", "OV Error"),
    ("10^12=", "1000000000000"),       # 999999999999.999999
    ("12G", "1000000000000"),          # 999999999999.999999
    ("17G", "100000000000000000"),     # 99999999999999999.9
    ("7^7=", "823543"),                # 823543.000000000001
    ("5^17=", "762939453125"),         # 762939453125.000001
    ("999970000299999H", "99999"),     # 99999.0000000000001
    ("4#^0.5#=", "<0 Error"),          # 0.5
    ("8#^1.5=", "<0 Error"),           # -22.6274169979695208
    ("2#^2.5=", "<0 Error"),           # 5.65685424949238019
    ("2#^3=", "-8"),
    ("2#^3#=", "-0.125"),
    ("8#H", "-2"),                     # 2
    ("27H", "3"),
    ("0^0=", "0"),
    # Degrees and grads reduced exactly modulo a whole turn.
    ("90t", "DIV/0 Error"),            # -39867976298117107100
    ("270t", "DIV/0 Error"),           # -5444589336769237220
    ("450t", "DIV/0 Error"),           # -58845256921584127400
    (F10 + "100t", "DIV/0 Error"),     # -39867976298117107100
    ("3630s", "0.5"),                  # 0.499999999999999998
    ("36090c", "0"),                   # -0.000000000000000037
    ("360000000000030s", "0.5"),       # 0.49999980332590799
    ("180s", "0"),                     # -0
    ("90c", "0"),                      # -0
    ("180t", "0"),
    ("450s", "1"),
    (F10 + "300s", "-1"),
    # Unchanged below a turn, and in radians.
    ("30s", "0.5"),
    ("45t", "1"),
    (F8 + "0c", "1"),
    # "#" on a shown result negates x itself.
    ("3k#*3=", "-1"),                  # -0.999999999999999999
    ("10^40=k#k", "1.00000000000000000E+0040"),   # DIV/0 Error; "#" on "0" keeps x
    ("2.5#3", "-2.53"),                # a typed entry: as before
    ("5/2=#3", "-2.53"),
    # "#" on a value shown as "0" (too small to show) changes nothing, x included; on one
    # shown as "-0" it changes the sign.
    ("40#G#", "0"),                    # -0
    ("40#G#*40G=", "1"),               # -1
    ("0-40#G=", "-0"),
    ("0-40#G=#*40G=", "1"),            # 0 (the shown "0" read back)
    # "#" makes the shown result the entry: a second point or colon is refused.
    ("1.5+1=#.5=", "-2.55"),           # 0 (the entry -2.5.5)
    (F7 + "1:30+0:15=#:=", "-1:45"),   # 0:00 (the entry -1.45:)
    # An entry longer than the field: the sign stays, "«" shows the cut.
    ("1" * 63 + "#", "-«" + "1" * 61),          # 63 ones: looked positive
    ("1" * 63 + ".", "«" + "1" * 61 + "."),     # 62 ones and the point: one lost
    # As the README says: the point counts among the 63 characters; a negative value too
    # small to show appears as -0; Ctrl+Z (byte 26) does nothing.
    ("1" * 62 + ".5", "1" * 62 + "."),
    ("1/3#^41=", "-0"),
    ("5\x1a6", "56"),
    # Time: no ":60" where the digits run out.
    (F7 + "12345678901234567:30+0:29=", "12345678901234568:00"),  # 12345678901234567:60
    (F7 + "12345678901234567:30#-0:29=", "-12345678901234568:00"),
    (F7 + "0:01+0:59=", "1:00"),
]


def display_case(keys, want):
    def case():
        with tempfile.TemporaryDirectory() as work:
            rows, status = run_piped(keys, work)
            check(status == 0, "exit status %r" % status)
            check(shown(rows) == want, "display %r, want %r" % (shown(rows), want))
    return case


# (name, old content of ERGEBNIS.TXT, content after F2). The record starts on a line of its
# own; only a run of bytes 26 that ends the file is cut.
MARK = b"\x1a"
FILES = [
    ("text after a mark stays", b"keep" + MARK + b"after-the-mark",
     b"keep" + MARK + b"after-the-mark\r\n" + START_RECORD),  # was "keep" + the record
    ("a run of marks at the end is cut", b"line\r\n" + MARK * 5, b"line\r\n" + START_RECORD),
    ("a run of 128 marks is cut", b"a" * 300 + b"\n" + MARK * 128, b"a" * 300 + b"\n" + START_RECORD),
    ("a run of 129 marks stays", b"a\n" + MARK * 129, b"a\n" + MARK * 129 + b"\r\n" + START_RECORD),
    ("a file without a line end gets one", b"no line end", b"no line end\r\n" + START_RECORD),
    ("a line feed is a line end", b"unix\n", b"unix\n" + START_RECORD),
]


def file_case(before, after):
    def case():
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "ERGEBNIS.TXT")
            with open(path, "wb") as f:
                f.write(before)
            _, status = run_piped(F2, work)
            check(status == 0, "exit status %r" % status)
            with open(path, "rb") as f:
                got = f.read()
            check(got == after, "file holds %r, want %r" % (got, after))
    return case


def no_infinity_in_the_results_file():
    # Before, F2 after 0.1 ^ 4933 # = wrote x=INF and y=INF.
    with tempfile.TemporaryDirectory() as work:
        _, status = run_piped("0.1^4933#=" + F8 + F2 + F7, work)
        check(status == 0, "exit status %r" % status)
        with open(os.path.join(work, "ERGEBNIS.TXT"), "rb") as f:
            record = f.read()
        check(b"INF" not in record and b"x=-4933.000000000000000" in record, "record %r" % record)
        rows, _ = run_piped("0.1^4933#=" + F8 + F7, work)
        check(shown(rows) == "-4933:00", "Time shows %r" % shown(rows))


def fifo_without_reader():
    # Before, F2 blocked in open for good.
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "ERGEBNIS.TXT")
        os.mkfifo(path)
        rows, status = run_piped(F2 + "5", work, timeout=5)
        check(status == 0, "exit status %r" % status)
        check(shown(rows) == "5", "display %r, want 5" % shown(rows))
        check(stat.S_ISFIFO(os.stat(path).st_mode), "the FIFO was replaced")


def fifo_with_reader():
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "ERGEBNIS.TXT")
        os.mkfifo(path)
        reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        try:
            rows, status = run_piped(F2 + "5", work, timeout=5)
            check(status == 0, "exit status %r" % status)
            check(shown(rows) == "5", "display %r, want 5" % shown(rows))
            check(os.read(reader, 100) == b"", "the FIFO got a record")
        finally:
            os.close(reader)


class OtherLockHolder:
    """flock(1) holding the lock of ERGEBNIS.TXT in dir until stopped."""

    def __init__(self, directory, content):
        self.path = os.path.join(directory, "ERGEBNIS.TXT")
        with open(self.path, "wb") as f:
            f.write(content)
        try:
            self.process = subprocess.Popen(["flock", self.path, "sh", "-c", "echo locked; exec sleep 60"],
                                            stdout=subprocess.PIPE, start_new_session=True)
        except FileNotFoundError:
            raise Skipped("flock(1) is not installed (Debian: util-linux)")
        line = self.process.stdout.readline()
        check(line == b"locked\n", "flock said %r" % line)

    def stop(self):
        # flock and the sleep it started both hold the lock: the whole group goes.
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()

    def content(self):
        with open(self.path, "rb") as f:
            return f.read()


def waiting_save_ends(how, want_status, typed="", display=None):
    """F2 waits for the lock another program holds; `how` ends the program meanwhile. The
    keys typed meanwhile show at the end (or display, where they do not all fit)."""
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            holder = OtherLockHolder(pane.dir, b"earlier\r\n")
            try:
                pane.keys("F2")
                time.sleep(0.3)  # F2 is waiting for the lock now
                check(not os.path.exists(os.path.join(pane.dir, "status")), "the program ended at F2")
                if typed:
                    pane.text(typed)
                how(pane)
                got = pane.wait_exit(timeout=5)
                check(got == want_status, "exit status %r, want %r" % (got, want_status))
                check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
                check(holder.content() == b"earlier\r\n", "file changed: %r" % holder.content())
                if typed:
                    rows = pane.screen()
                    want = display if display is not None else typed
                    check(shown(rows) == want, "display %r, want the keys typed meanwhile %r"
                          % (shown(rows), want))
            finally:
                holder.stop()
    return case


def waiting_save_goes_on_once_released():
    with Pane([BINARY]) as pane:
        started(pane)
        holder = OtherLockHolder(pane.dir, b"earlier\r\n")
        try:
            pane.keys("F2")
            time.sleep(0.3)
            check(holder.content() == b"earlier\r\n", "saved while locked")
        finally:
            holder.stop()
        deadline = time.monotonic() + 5
        while holder.content() != b"earlier\r\n" + START_RECORD:
            check(time.monotonic() < deadline, "not saved after the release: %r" % holder.content())
            time.sleep(0.05)
        pane.keys("M-x")
        check(pane.wait_exit() == 0, "Alt+X status")


CASES = ([("display: %r" % keys, display_case(keys, want)) for keys, want in DISPLAYS] +
         [("results file: " + name, file_case(before, after)) for name, before, after in FILES] + [
    ("results file: no infinity after an overflowing power", no_infinity_in_the_results_file),
    ("results file: a FIFO without a reader is skipped", fifo_without_reader),
    ("results file: a FIFO with a reader is skipped", fifo_with_reader),
    ("lock held elsewhere: SIGTERM ends the waiting save (143)",
     waiting_save_ends(lambda pane: pane.kill(signal.SIGTERM), 143)),
    ("lock held elsewhere: SIGHUP ends the waiting save (129)",
     waiting_save_ends(lambda pane: pane.kill(signal.SIGHUP), 129)),
    ("lock held elsewhere: Ctrl+C ends the waiting save (0)",
     waiting_save_ends(lambda pane: pane.keys("C-c"), 0)),
    ("lock held elsewhere: keys typed meanwhile, then Ctrl+C",
     waiting_save_ends(lambda pane: pane.keys("C-c"), 0, typed="12")),
    ("lock held elsewhere: Ctrl+\\ ends the waiting save (255)",
     waiting_save_ends(lambda pane: pane.keys("C-\\"), 255)),
    # More keys than are kept (4,096): the wait still reads, and sees the Ctrl+C or
    # Ctrl+\ after them. Before, it stopped reading, and the save was made once the lock
    # was released after all.
    ("lock held elsewhere: 5,000 keys typed meanwhile, then Ctrl+C",
     waiting_save_ends(lambda pane: pane.keys("C-c"), 0, typed="1" * 5000, display="1" * 63)),
    ("lock held elsewhere: 5,000 keys typed meanwhile, then Ctrl+\\",
     waiting_save_ends(lambda pane: pane.keys("C-\\"), 255, typed="1" * 5000, display="1" * 63)),
    ("lock held elsewhere: the save goes on once it is released", waiting_save_goes_on_once_released),
])


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_edge_cases.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
