"""End-to-end under wine: zorbix.exe on wine's console in a tmux pane that is cleared first.
The whole panel with its colours, digits and operators, Backspace, Del, Esc, F2 with its
file, F4 to F10 with the markers, function keys, every way out with its status (Alt+X,
Alt+F4, Ctrl+Q, and Ctrl+C through the control handler, the path wine gives it), a save
waiting for another program's lock, the console's modes, cursor and code page put back,
also on a close, logoff or shutdown event (handed to the handler by control_event, as wine
sends none), keys from a pipe with the final screen on the console (and on a full disk,
whose failed write is reported), and the panel drawn
below what cmd wrote before it, also where the console has to scroll.

wine's console knows nothing of the pane's contents: it starts with its cursor at the top
left, which is why the pane is cleared first. Nor does it follow the pane's size: the cases
of a resized window have resize_console set the console's own size, which wine then gives
the program as a buffer-size record. A program that wine's cmd runs after its own
output starts where that output left the cursor.

Usage: test_console.py PATH-TO-ZORBIX.EXE HELPERS-DIRECTORY (where console_state.exe,
hold_lock.exe, control_event.exe and resize_console.exe are), with WINEPREFIX set to a
prefix made beforehand. Prints one line per case and "N passed, M failed, K skipped".
Without wine the cases are skipped (exit status 77), unless CI is "true": then they fail.
"""

import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from tmuxharness import PROMPT, Pane, Skipped, run_cases  # noqa: E402
from test_results import START_RECORD  # noqa: E402
from test_spine import (ANGLE_CELLS, AT_START, DISPLAY, MARKER, MARKER_ROW, MODE_CELLS,  # noqa: E402
                        TOO_SMALL, check, check_rows, markers)
from test_spine import ended as spine_ended  # noqa: E402
from test_terminals import display, panel_with, wait_file  # noqa: E402

BINARY = None
CONSOLE_STATE = None
HOLD_LOCK = None
CONTROL_EVENT = None
RESIZE_CONSOLE = None
SKIPPED = 77
RESULTS = "ERGEBNIS.TXT"
START_TIMEOUT = 20.0  # wine starts in under a second with its prefix made, slower under load

BIN, DEZ, HEX, TIME = (MODE_CELLS[m] for m in ("Bin", "Dez", "Hex", "Time"))
RAD, DEG, GRD = (ANGLE_CELLS[a] for a in ("Rad", "Deg", "Grd"))

# wine shows the console's default attribute, light grey on black, in the pane's own
# colours; the other colours as their bright SGR foregrounds on the pane's background.
DEFAULT, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, YELLOW = None, 94, 92, 96, 91, 93


def wine_argv(*program, piped=None):
    """The program under wine, in a pane cleared first; with piped (printf's escapes
    allowed), those bytes through a pipe as its standard input."""
    clear = 'printf "\\033[H\\033[2J"; '
    if piped is None:
        return ["sh", "-c", clear + 'exec wine "$@"', "sh"] + list(program)
    return ["sh", "-c", clear + 'keys=$1; shift; printf "%b" "$keys" | wine "$@"', "sh", piped] + list(program)


def windows_path(path):
    """A path as the programs under wine name it: the root is drive Z:."""
    return "Z:" + path.replace("/", "\\")


def wine_pane(program=None, height=25, width=80, piped=None, **kwargs):
    if shutil.which("wine") is None:
        check(os.environ.get("CI") != "true", "wine is not installed")
        raise Skipped("wine is not installed")
    env = {"WINEDEBUG": "-all", "WINEPREFIX": os.environ["WINEPREFIX"]}
    return Pane(wine_argv(*(program or [BINARY]), piped=piped), width, height, env=env, shell="bash",
                **kwargs)


def started(pane, top=1):
    """Waits for the started panel with the cursor right of the "0"."""
    display_row = top + DISPLAY - 1
    rows = pane.wait_for(lambda rows: rows[display_row - 1][:75] == AT_START[DISPLAY - 1]
                         and rows[top + MARKER_ROW - 2] == AT_START[MARKER_ROW - 1],
                         "the started panel", START_TIMEOUT)
    pane.wait_for(lambda rows: pane.cursor() == (72, display_row), "the cursor right of the 0")
    return rows


def shows(text):
    want = display(text)
    return lambda rows: rows[DISPLAY - 1] == want


def ended(pane, status, top=1):
    """The program ended with status: the pane's terminal restored (wine's work), the panel
    kept, the prompt on the line below it."""
    spine_ended(pane, status, top, timeout=10.0)


# ---------------------------------------------------------------------------------------

def panel_and_colours():
    with wine_pane() as pane:
        rows = started(pane)
        check_rows(rows, AT_START)
        check(all(r == "" for r in rows[23:]), "rows below the panel not blank: %r" % rows[23:])
        cells = pane.cells()
        for name, (col, row, char, fg) in {
            "frame": (6, 1, "┌", DEFAULT),
            "frame's corner": (75, 23, "┘", DEFAULT),
            "title": (28, 2, "·", LIGHT_BLUE),
            "title's Z": (38, 2, "Z", LIGHT_BLUE),
            "title end": (53, 2, "·", LIGHT_BLUE),
            "frame after the title": (75, 2, "│", DEFAULT),
            "maker line": (14, 22, "D", LIGHT_CYAN),
            "frame after the maker line": (74, 22, "┘", DEFAULT),
            "Dez marker": (18, 7, MARKER, YELLOW),
            "Deg marker": (55, 7, MARKER, YELLOW),
            "zero": (71, 4, "0", LIGHT_GREEN),
            "memory indicator": (71, 9, "M", DEFAULT),
            "label": (11, 12, "/", DEFAULT),
        }.items():
            cell = cells[row - 1][col - 1]
            check(cell.char == char and cell.fg == fg and cell.bg is None,
                  "%s at %d,%d: %r, want %r in %r" % (name, col, row, cell, char, fg))
        pane.keys("M-x")
        ended(pane, 0)


def on_24_rows():
    """A window of 24 rows holds the panel on rows 1 to 23 and the prompt on row 24."""
    with wine_pane(height=24) as pane:
        rows = started(pane)
        check_rows(rows, AT_START)
        pane.text("7")
        pane.wait_for(shows("7"), "7 typed")
        pane.keys("M-x")
        ended(pane, 0)


def digits_operators_and_editing():
    with wine_pane() as pane:
        started(pane)
        for keys, want in [("12+30=", "42"), ("*2=", "84"), ("*1-4/8=", "10"), ("1.5#*2=", "-3")]:
            pane.text(keys)
            pane.wait_for(shows(want), "%s after %s" % (want, keys))
        check(pane.cursor() == (72, DISPLAY), "cursor at %r after a result" % (pane.cursor(),))
        check(pane.cells()[DISPLAY - 1][70].fg == LIGHT_GREEN, "the result not light green")
        pane.text("123")
        pane.wait_for(shows("123"), "123 typed")
        pane.keys("BSpace")
        pane.wait_for(shows("12"), "12 after Backspace")
        pane.keys("DC")
        pane.wait_for(shows("0"), "0 after Del")
        pane.text("7")
        pane.wait_for(shows("7"), "7 typed")
        pane.keys("Escape")
        pane.wait_for(shows("0"), "0 after Esc")
        pane.text("5+3")
        pane.wait_for(shows("3"), "3 typed")
        pane.keys("DC")
        pane.text("4=")
        pane.wait_for(shows("9"), "9 after Del inside a chain")
        pane.keys("C-c")
        ended(pane, 0)


def function_keys():
    with wine_pane() as pane:
        started(pane)
        for keys, want in [("9r", "3"), ("+2q=", "7"), ("30s", "0.5"), ("10!", "3628800"),
                           ("2K", "0.5")]:
            pane.text(keys)
            pane.wait_for(shows(want), "%s after %s" % (want, keys))
        pane.text("0K")
        rows = pane.wait_for(lambda rows: rows[DISPLAY - 1][8:19] == "DIV/0 Error", "the error line")
        check(pane.cells()[DISPLAY - 1][8].fg == LIGHT_RED, "the error not light red")
        check(pane.cursor() == (19, DISPLAY), "cursor at %r on the message" % (pane.cursor(),))
        pane.text("1")  # dismisses the message
        pane.wait_for(shows("0"), "the display shown again")
        pane.keys("M-F4")
        ended(pane, 0)


def modes_and_angles():
    with wine_pane() as pane:
        started(pane)
        for key, want in [("F8", {DEZ, RAD}), ("F10", {DEZ, GRD}), ("F9", {DEZ, DEG}),
                          ("F4", {BIN, DEG}), ("F6", {HEX, DEG}), ("F7", {TIME, DEG}),
                          ("F5", {DEZ, DEG}), ("F6", {HEX, DEG})]:
            pane.keys(key)
            pane.wait_for(lambda rows: markers(rows) == want, "markers %s after %s" % (sorted(want), key))
        cells = pane.cells()
        check(cells[MARKER_ROW - 1][HEX - 1].fg == YELLOW, "marker not yellow")
        pane.text("ff+1=")
        rows = pane.wait_for(shows("100"), "100 after ff+1= in Hex")
        check_rows(rows, panel_with("100", HEX, DEG))
        pane.keys("C-q")  # nothing outside Dez
        pane.text("a")
        pane.wait_for(shows("A"), "A typed after Ctrl+Q in Hex")
        pane.keys("F7")
        pane.text("1:30+0:45=")
        pane.wait_for(shows("2:15"), "2:15 in Time")
        pane.keys("F4")
        pane.text("101")
        pane.wait_for(shows("101"), "101 typed in Bin")
        pane.keys("F5")
        pane.wait_for(lambda rows: markers(rows) == {DEZ, DEG} and shows("5")(rows), "5 in Dez")
        pane.keys("C-q")
        ended(pane, 0)


def f2_with_its_file():
    with wine_pane() as pane:
        started(pane)
        pane.keys("F2")
        wait_file(os.path.join(pane.dir, RESULTS), START_RECORD, "F2")
        pane.text("12.5")
        pane.wait_for(shows("12.5"), "12.5 typed")
        pane.keys("F2")
        entry = START_RECORD.replace(b"Puffer=\r\n", b"Puffer=12.5\r\n")
        wait_file(os.path.join(pane.dir, RESULTS), START_RECORD + entry, "F2 with an entry")
        pane.keys("M-x")
        ended(pane, 0)


def set_size(pane, columns, rows):
    """Has resize_console give its console this size."""
    path = os.path.join(pane.dir, "size")
    with open(path + ".tmp", "w") as f:
        f.write("%d %d\n" % (columns, rows))
    os.rename(path + ".tmp", path)


def shows_too_small(columns, rows):
    """A predicate: the console's window (the pane's top left columns x rows) shows the
    message alone on its first row."""
    def predicate(screen):
        return (screen[0][:columns].rstrip() == TOO_SMALL
                and all(r[:columns].strip() == "" for r in screen[1:rows]))
    return predicate


def resized(quit_small):
    """The console made smaller than 75x24 while the calculator runs: the message alone,
    the keys still taken; big enough again, the whole panel with what was typed; or, with
    quit_small, Alt+X while it is small leaves the message with the prompt below it."""
    def case():
        with wine_pane([RESIZE_CONSOLE, "size", windows_path(BINARY)]) as pane:
            started(pane)
            set_size(pane, 70, 20)
            pane.wait_for(shows_too_small(70, 20), "the message in a window of 70x20")
            pane.wait_for(lambda rows: pane.cursor() == (1, 2), "the cursor below the message")
            if quit_small:
                pane.keys("M-x")
                check(pane.wait_exit(timeout=10.0) == 0, "exit status not 0")
                rows = pane.screen()
                check(rows[0][:70].rstrip() == TOO_SMALL, "first row %r" % rows[0])
                check(rows[1].startswith(PROMPT), "prompt not below the message:\n%s" % "\n".join(rows))
                return
            pane.text("12+30=")
            time.sleep(0.5)
            check(shows_too_small(70, 20)(pane.screen()), "drawn while too small:\n%s" % "\n".join(pane.screen()))
            set_size(pane, 80, 25)
            rows = pane.wait_for(shows("42"), "42 once the window is big enough again")
            check_rows(rows, panel_with("42", DEZ, DEG))
            pane.keys("M-x")
            ended(pane, 0)
    return case


def too_small():
    with wine_pane(height=20, width=70) as pane:
        got = pane.wait_exit(timeout=START_TIMEOUT)
        check(got == 2, "exit status %r, want 2" % got)
        rows = pane.screen()
        want = "zorbix: console window too small: 75x24 needed, this one is 70x20"
        check(rows[0] == want, "first row %r, want %r" % (rows[0], want))
        check(not any("┌" in r for r in rows), "a panel was drawn")


def direct_mode():
    with wine_pane([BINARY, "x"]) as pane:
        got = pane.wait_exit(timeout=START_TIMEOUT)
        check(got == 0, "exit status %r" % got)
        rows = pane.screen()
        check(rows[0] == "Direktmode noch ohne Funktion!", "first row %r" % rows[0])
        check(rows[1].startswith(PROMPT), "prompt not below the message: %r" % rows[1])


def piped_keys_on_the_console():
    """Keys from a pipe, the console as output (the pipe mode): the final screen's text shows
    on the console as on a terminal, one cell a character, and the prompt comes below it,
    whether Alt+X or the end of the input ends it."""
    for keys in ["2+3=\\033x", "2+3="]:
        with wine_pane(piped=keys) as pane:
            got = pane.wait_exit(timeout=START_TIMEOUT)
            check(got == 0, "exit status %r after %r, want 0" % (got, keys))
            rows = pane.screen()
            check_rows(rows, panel_with("5", DEZ, DEG))
            check(rows[23].startswith(PROMPT), "prompt not below the panel:\n%s" % "\n".join(rows))


def screen_not_written():
    """Keys from a pipe, the output a full disk (/dev/full, which wine gives the program as a
    file whose writes fail): the failure is reported as on POSIX, with its errno (ENOSPC)
    as the status."""
    if not os.path.exists("/dev/full"):
        raise Skipped("no /dev/full")
    env = dict(os.environ, WINEDEBUG="-all")
    with open("/dev/full", "wb") as full:
        run = subprocess.run(["wine", BINARY], input=b"12", stdout=full, stderr=subprocess.PIPE, env=env,
                             timeout=START_TIMEOUT)
    check(run.returncode == 28, "exit status %r, want 28 (ENOSPC)" % run.returncode)
    want = b"zorbix: cannot write the screen: No space left on device\n"
    check(run.stderr == want, "standard error %r, want %r" % (run.stderr, want))


class LockHeld:
    """Another program holding the results file's lock (hold_lock.exe under wine) until
    release()."""

    def __init__(self, directory):
        self.directory = directory
        env = dict(os.environ, WINEDEBUG="-all")
        self.process = subprocess.Popen(["wine", HOLD_LOCK, RESULTS, "locked", "release"], cwd=directory,
                                        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + START_TIMEOUT
        while not os.path.exists(os.path.join(directory, "locked")):
            check(self.process.poll() is None, "hold_lock ended with %r" % self.process.returncode)
            check(time.monotonic() < deadline, "hold_lock did not lock the file")
            time.sleep(0.01)

    def release(self):
        open(os.path.join(self.directory, "release"), "w").close()
        check(self.process.wait(timeout=10) == 0, "hold_lock failed")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.release()
        return False


def save_waits_for_the_lock():
    """F2 while another program holds the lock: the save waits, the keys typed meanwhile
    are kept and handled once it is done."""
    with wine_pane() as pane:
        started(pane)
        with LockHeld(pane.dir) as lock:
            pane.keys("F2")
            pane.text("12")
            time.sleep(0.5)
            check(pane.screen()[DISPLAY - 1] == display("0"), "keys handled during the save")
            lock.release()
            rows = pane.wait_for(shows("12"), "12 after the save")
        wait_file(os.path.join(pane.dir, RESULTS), START_RECORD, "the save after the lock")
        check_rows(rows, panel_with("12", DEZ, DEG))
        pane.keys("M-x")
        ended(pane, 0)


def ctrl_c_ends_the_wait():
    with wine_pane() as pane:
        started(pane)
        with LockHeld(pane.dir):
            pane.keys("F2")
            time.sleep(0.3)
            pane.keys("C-c")
            ended(pane, 0)
        with open(os.path.join(pane.dir, RESULTS), "rb") as f:
            check(f.read() == b"", "a record was saved after all")


def state_kept(exit_keys, status):
    """The console's modes, cursor and code page as they were, after an end by exit_keys:
    console_state sets them, runs the calculator on its console and records them before and
    after it."""
    def case():
        with wine_pane([CONSOLE_STATE, "before.txt", "after.txt", windows_path(BINARY)]) as pane:
            started(pane)
            pane.keys(*exit_keys)
            got = pane.wait_exit(timeout=15.0)
            check(got == status, "exit status %r, want %r" % (got, status))
            before, after = pane.file("before.txt"), pane.file("after.txt")
            check("code page 850" in before and "visible 0" in before, "the state not set: %r" % before)
            check(before == after, "console not put back:\n before %r\n after  %r" % (before, after))
    return case


def console_event(event, held, status):
    """A close, logoff or shutdown event (control_event hands it to the program's handler:
    wine sends none of them): the console's modes, cursor and code page as they were, and
    the event's status, whether the key loop ends the program or the program is held up
    and the handler ends it after its wait."""
    def case():
        argv = [CONSOLE_STATE, "before.txt", "after.txt", windows_path(CONTROL_EVENT), event]
        with wine_pane(argv + (["held"] if held else [])) as pane:
            got = pane.wait_exit(timeout=START_TIMEOUT)
            check(got == status, "exit status %r, want %r" % (got, status))
            before, after = pane.file("before.txt"), pane.file("after.txt")
            check("code page 850" in before and "visible 0" in before, "the state not set: %r" % before)
            check(before == after, "console not put back:\n before %r\n after  %r" % (before, after))
    return case


def below_cmd_output(lines, height, top):
    """cmd writes lines first; the panel starts on the row below them, or, where it does not
    fit below, the console scrolls so that the panel ends on the bottom rows but one."""
    def case():
        echoes = " & ".join("echo line %d" % i for i in range(1, lines + 1))
        with wine_pane(["cmd", "/c", echoes + " & " + windows_path(BINARY)], height) as pane:
            rows = started(pane, top)
            check_rows(rows, AT_START, top)
            history = pane.history()
            for i in range(1, lines + 1):
                check("line %d" % i in history, "line %d lost:\n%s" % (i, "\n".join(history)))
            pane.text("6*7=")
            want = display("42")
            pane.wait_for(lambda rows: rows[top + DISPLAY - 2] == want, "42 on the display line")
            pane.keys("M-x")
            ended(pane, 0, top)
    return case


CASES = [
    ("the whole panel with its colours; Alt+X", panel_and_colours),
    ("a window of 24 rows", on_24_rows),
    ("digits, operators, Backspace, Del, Esc; Ctrl+C through the handler", digits_operators_and_editing),
    ("function keys and the error line; Alt+F4", function_keys),
    ("F4 to F10 with the markers; Ctrl+Q in Hex and in Dez", modes_and_angles),
    ("F2 with its file", f2_with_its_file),
    ("a save waits for another program's lock, keys kept", save_waits_for_the_lock),
    ("Ctrl+C ends the wait for the lock", ctrl_c_ends_the_wait),
    ("the window made too small and big enough again, keys typed meanwhile", resized(False)),
    ("Alt+X while the window is too small", resized(True)),
    ("a window too small", too_small),
    ("the direct-mode message", direct_mode),
    ("keys from a pipe, the final screen on the console", piped_keys_on_the_console),
    ("keys from a pipe, the final screen not written: reported, status 28", screen_not_written),
    ("console put back after Alt+X", state_kept(["M-x"], 0)),
    ("console put back after Ctrl+C", state_kept(["C-c"], 0)),
    ("the console closed: put back, status 129", console_event("close", False, 129)),
    ("logoff: put back, status 143", console_event("logoff", False, 143)),
    ("the console closed, the program held up: put back by the handler, status 129",
     console_event("close", True, 129)),
    ("shutdown, the program held up: put back by the handler, status 143",
     console_event("shutdown", True, 143)),
    ("panel below cmd's output", below_cmd_output(2, 30, 3)),
    ("panel below cmd's output, the console scrolled", below_cmd_output(10, 25, 1)),
]


def main():
    global BINARY, CONSOLE_STATE, HOLD_LOCK, CONTROL_EVENT, RESIZE_CONSOLE
    if len(sys.argv) != 3:
        print("usage: test_console.py PATH-TO-ZORBIX.EXE HELPERS-DIRECTORY", file=sys.stderr)
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    CONSOLE_STATE = os.path.join(os.path.abspath(sys.argv[2]), "console_state.exe")
    HOLD_LOCK = os.path.join(os.path.abspath(sys.argv[2]), "hold_lock.exe")
    CONTROL_EVENT = os.path.join(os.path.abspath(sys.argv[2]), "control_event.exe")
    RESIZE_CONSOLE = os.path.join(os.path.abspath(sys.argv[2]), "resize_console.exe")
    if shutil.which("wine") is None and os.environ.get("CI") != "true":
        print("skip: wine is not installed")
        return SKIPPED
    check("WINEPREFIX" in os.environ, "WINEPREFIX must name the wine prefix to use")
    workers = int(os.environ.get("JOBS", "4"))
    return run_cases(CASES, workers=max(1, min(workers, 8)))


if __name__ == "__main__":
    sys.exit(main())
