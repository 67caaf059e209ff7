"""End-to-end: the program in a real terminal (tmux). The panel as drawn at start, its
colours, the markers following the mode and angle keys, every way out with its exit status,
the terminal left in cooked mode with the prompt on the line below the panel, a terminal
too small, and a start lower on the screen.

Usage: test_spine.py PATH-TO-ZORBIX. Prints one line per case and "N passed, M failed".
"""

import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import PROMPT, Pane, Skipped, run_cases  # noqa: E402

BINARY = None
DEFAULT_WAIT = 5.0

# The panel as the program draws it, 23 rows of 75 columns.
PANEL = [
    "     ┌────────────────────────────────────────────────────────────────────┐",
    "     │                     " + "·-=*≡~\\\\\\ ZORBIX ///~≡*=-·" + "                     │",
    "     │ ┌────────────────────────────────────────────────────────────────┐ │",
    "     │ │                                                              0 │ │",
    "     │ └────────────────────────────────────────────────────────────────┘ │",
    "     │ ╔════════╦════════╦════════╦═════════╦════════╦════════╦═════════╗ │",
    "     │ ║ Bin<F4>║ Dez<F5>║ Hex<F6>║ Time<F7>║ Rad<F8>║ Deg<F9>║ Grd<F10>║ │",
    "     │ ╠════════╬════════╬════════╬═════════╬════════╩════════╬═════╦═══╣ │",
    "     │ ║Save<F2>║        ║ <ENTF> ║ <Alt+X> ║   <Rücktaste>   ║<ESC>║ M ║ │",
    "     │ ╚════════╩════════╩════════╩═════════╩═════════════════╩═════╩═══╝ │",
    "     │ ┌──────────                              ╔═══════════════════════╗ │",
    "     │ │ 1/x<K>        sin<S>        OR<O>      ║ A │ B │ C │ D │ E │ F ║ │",
    "     │                 cos<C>       AND<&>      ║───┼───┼───╔═══════╦═══╣ │",
    "     │   SQR<R>        tan<T>       XOR<X>      ║ 7 │ 8 │ 9 ║ / │ % ║ MX║ │",
    "     │                              DIV<\\>      ║───┼───┼───║───┼───║───║ │",
    "     │   x^2<Q>                     MOD<;>      ║ 4 │ 5 │ 6 ║ * │ n!║ MR║ │",
    "     │                                          ║───┼───┼───║───┼───║───║ │",
    "     │   x^3<H>        log<G>       NOT<N>      ║ 1 │ 2 │ 3 ║ - │ pi║ MC║ │",
    "     │                  ln<L>       LSH(<)      ║───┼───┼───║───┼───║───║ │",
    "     │   x^y<^>        e^x<E>       INT<I>      ║ 0 │ , │+#-║ + │ = ║ M+║ │",
    "     │                                          ╚═══════════╩═══════╩═══╝ │",
    "     │" + "       Der Quellantra-Calculator" + "                           ────────┘│",
    "     └────────────────────────────────────────────────────────────────────┘",
]
assert len(PANEL) == 23 and all(len(row) == 75 for row in PANEL), "panel rows must be 75 wide"

DISPLAY = 4          # the display line's panel row
MARKER_ROW = 7       # the markers' panel row
MODE_CELLS = {"Bin": 9, "Dez": 18, "Hex": 27, "Time": 36}
ANGLE_CELLS = {"Rad": 46, "Deg": 55, "Grd": 64}
MARKER = "■"

# SGR foregrounds of the colours in use.
LIGHT_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, YELLOW = 37, 94, 92, 96, 93


def with_markers(panel, *columns):
    rows = list(panel)
    row = list(rows[MARKER_ROW - 1])
    for col in columns:
        row[col - 1] = MARKER
    rows[MARKER_ROW - 1] = "".join(row)
    return rows


AT_START = with_markers(PANEL, MODE_CELLS["Dez"], ANGLE_CELLS["Deg"])


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_rows(rows, expected, top=1, skip=()):
    for i, want in enumerate(expected):
        if i + 1 in skip:
            continue
        got = rows[top - 1 + i]
        check(got == want, "panel row %d (screen row %d):\n got  %r\n want %r" % (i + 1, top + i, got, want))


def started(pane, top=1):
    """Waits for the started panel: "0" in column 71 of the display line, cursor just right."""
    display_row = top + DISPLAY - 1
    pane.wait_for(lambda rows: rows[display_row - 1][:75] == AT_START[DISPLAY - 1]
                  and rows[top + MARKER_ROW - 2] == AT_START[MARKER_ROW - 1], "the started panel")
    deadline_rows = pane.screen()
    check(pane.cursor() == (72, display_row), "cursor at %r, want column 72 of row %d" % (pane.cursor(), display_row))
    return deadline_rows


def markers(rows, top=1):
    row = rows[top + MARKER_ROW - 2]
    cells = list(MODE_CELLS.values()) + list(ANGLE_CELLS.values())
    return {col for col in cells if len(row) >= col and row[col - 1] == MARKER}


def ended(pane, status, top=1, display=None, timeout=5.0):
    """The program ended with status: terminal restored, prompt below the panel, panel kept."""
    got = pane.wait_exit(timeout)
    check(got == status, "exit status %r, want %r" % (got, status))
    check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
    rows = pane.screen()
    below = top + 23
    check(rows[below - 1].startswith(PROMPT), "prompt not on row %d:\n%s" % (below, "\n".join(rows)))
    check_rows(rows, PANEL, top, skip=(DISPLAY, MARKER_ROW))
    if display is not None:
        check(rows[top + DISPLAY - 2] == display, "display line %r, want %r" % (rows[top + DISPLAY - 2], display))


# ---------------------------------------------------------------------------------------
# Cases. Each runs in a tmux server of its own.

def start_case(width, height):
    def case():
        with Pane([BINARY], width, height) as pane:
            rows = started(pane)
            check_rows(rows, AT_START)
            check(all(r == "" for r in rows[23:]), "rows below the panel not blank: %r" % rows[23:])
            cells = pane.cells()
            for name, (col, row, char, fg) in {
                "frame": (6, 1, "┌", LIGHT_GREY),
                "title": (28, 2, "·", LIGHT_BLUE),
                "title end": (53, 2, "·", LIGHT_BLUE),
                "maker line": (14, 22, "D", LIGHT_CYAN),
                "Dez marker": (18, 7, MARKER, YELLOW),
                "Deg marker": (55, 7, MARKER, YELLOW),
                "zero": (71, 4, "0", LIGHT_GREEN),
                "memory indicator": (71, 9, "M", LIGHT_GREY),
            }.items():
                cell = cells[row - 1][col - 1]
                check(cell.char == char and cell.fg == fg and cell.bg == 40,
                      "%s at %d,%d: %r, want %r in %d on black" % (name, col, row, cell, char, fg))
            pane.keys("M-x")
            ended(pane, 0)
    return case


def markers_follow_keys():
    with Pane([BINARY]) as pane:
        started(pane)
        for key, want in [("F8", {18, 46}), ("F10", {18, 64}), ("F9", {18, 55}),
                          ("F4", {9, 55}), ("F6", {27, 55}), ("F7", {36, 55}), ("F5", {18, 55}),
                          ("F6", {27, 55}), ("F8", {27, 46})]:
            pane.keys(key)
            pane.wait_for(lambda rows: markers(rows) == want, "markers %s after %s" % (sorted(want), key))
        cells = pane.cells()
        check(cells[6][26].fg == YELLOW and cells[6][45].fg == YELLOW, "markers not yellow")
        pane.keys("M-x")
        ended(pane, 0)


def digits_on_the_display_line():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("123")
        pane.wait_for(lambda rows: rows[3].endswith("123 │ │"), "123 on the display line")
        check(pane.cursor() == (72, 4), "cursor at %r after digits" % (pane.cursor(),))
        check(pane.cells()[3][70].fg == LIGHT_GREEN, "digits not light green")
        pane.keys("Escape")
        pane.wait_for(lambda rows: rows[3] == PANEL[3], "0 after Esc")
        pane.keys("M-x")
        ended(pane, 0, display=PANEL[3])


def exit_case(pre_text, pre_keys, exit_keys, status, display_end):
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            if pre_text:
                pane.text(pre_text)
                pane.wait_for(lambda rows: rows[3].endswith(pre_text + " │ │"), "the typed digits")
            for key in pre_keys:
                pane.keys(key)
            pane.keys(*exit_keys)
            ended(pane, status)
            display = pane.screen()[3]
            check(display.endswith(display_end), "display line %r, want it to end %r" % (display, display_end))
    return case


def break_case(height, typed, value, message=None):
    """Ctrl+\\ (Ctrl+Break) after typed keys: status 255, the panel whole with its display
    line as it stood, "^C" on the line below it and the prompt on the line after that. On
    24 rows the terminal scrolls by one line for the prompt: the panel's first row goes
    into the scrollback."""
    def case():
        with Pane([BINARY], 80, height) as pane:
            started(pane)
            pane.text(typed)
            pane.wait_settled()
            pane.keys("C-\\")
            got = pane.wait_exit()
            check(got == 255, "exit status %r, want 255" % got)
            check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
            rows = pane.history()
            first = next(i for i, row in enumerate(rows) if row == PANEL[0])
            picture = rows[first:first + 25]
            check_rows(picture, PANEL, skip=(DISPLAY, MARKER_ROW))
            display = picture[DISPLAY - 1]
            check(display.endswith(value + " │ │"), "display line %r" % display)
            if message:
                check(display[8:8 + len(message)] == message, "message gone: %r" % display)
            check(picture[23] == "^C", "line below the panel %r, want '^C'" % picture[23])
            check(picture[24].startswith(PROMPT), "prompt line %r" % picture[24])
    return case


def ctrl_q_outside_dez_does_nothing():
    with Pane([BINARY]) as pane:
        started(pane)
        for key, mode in [("F4", "Bin"), ("F6", "Hex"), ("F7", "Time")]:
            pane.keys(key)
            pane.wait_for(lambda rows: MODE_CELLS[mode] in markers(rows), mode + " marker")
            pane.keys("C-q")
            pane.text("1")  # shows only if the program is still running
            pane.wait_for(lambda rows: rows[3].endswith("1 │ │"), "1 after Ctrl+Q in " + mode)
            pane.keys("Escape")
            pane.wait_for(lambda rows: rows[3].endswith(" 0 │ │") or rows[3].endswith("0:00 │ │")
                          or rows[3].endswith("0 │ │"), "cleared")
        check(not pane.dead()[0], "ended by Ctrl+Q outside Dez")
        pane.keys("C-c")
        ended(pane, 0)


def signal_case(signo, status):
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            pane.kill(signo)
            ended(pane, status, display=AT_START[DISPLAY - 1])
    return case


def crash_case(signo):
    # A crash leaves the cursor where it was, but the terminal is restored and the process
    # dies of the signal.
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            pane.kill(signo)
            got = pane.wait_exit()
            check(got == 128 + signo, "exit status %r, want %r" % (got, 128 + signo))
            check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
    return case


def direct_mode():
    with Pane([BINARY, "x"]) as pane:
        got = pane.wait_exit()
        check(got == 0, "exit status %r" % got)
        rows = pane.screen()
        check(rows[0] == "Direktmode noch ohne Funktion!", "first row %r" % rows[0])
        check(rows[1].startswith(PROMPT), "prompt not below the message: %r" % rows[1])
        check(not any("┌" in r or "═" in r for r in rows), "a panel was drawn")
        check(pane.restored(), "terminal not restored")


def too_small(width, height):
    def case():
        with Pane([BINARY], width, height) as pane:
            got = pane.wait_exit()
            check(got == 2, "exit status %r, want 2" % got)
            rows = pane.screen()
            message = [r for r in rows if "terminal too small" in r]
            check(len(message) == 1, "no one-line message:\n" + "\n".join(rows))
            check("%dx%d" % (width, height) in message[0], "size not named: %r" % message[0])
            check(not any("┌" in r for r in rows), "a panel was drawn")
            check(pane.restored(), "terminal not restored")
    return case


def started_lower(width, height, lines):
    def case():
        with Pane([BINARY], width, height, lines_before=lines) as pane:
            rows = started(pane)
            check_rows(rows, AT_START)
            history = pane.history()
            top = history.index(PANEL[0])
            before = history[top - lines:top]
            want = ["line %d" % i for i in range(1, lines + 1)]
            check(before == want, "scrollback before the panel %r, want %r" % (before, want))
            pane.keys("C-c")
            ended(pane, 0)
    return case


def line_drawing_without_utf8():
    dec = str.maketrans({"┌": "l", "─": "q", "┐": "k", "│": "x", "└": "m", "┘": "j", "╔": "l",
                         "═": "q", "╦": "w", "╗": "k", "║": "x", "╠": "t", "╬": "n", "╩": "v",
                         "╣": "u", "╚": "m", "╝": "j", "┼": "n", "■": "`", "·": ".", "≡": "=",
                         "ü": "u"})
    with Pane([BINARY], env={"LANG": "C"}) as pane:
        want = [row.translate(dec) for row in AT_START]
        pane.wait_for(lambda rows: rows[:23] == want, "the panel in the DEC line-drawing set")
        check("\x0e" in pane.raw_colours(), "box cells not in the line-drawing set")
        pane.keys("M-x")
        got = pane.wait_exit()
        check(got == 0 and pane.restored(), "status %r, restored %r" % (got, pane.restored()))
        # Back in ASCII: the wrapper's prompt marker is no line drawing.
        prompt_row = pane.raw_colours().split("\n")[23]
        check(PROMPT in prompt_row and "\x0e" not in prompt_row, "prompt after the panel: %r" % prompt_row)


def resize_while_running():
    with Pane([BINARY]) as pane:
        started(pane)
        for width, height in [(100, 30), (76, 24), (80, 25)]:
            pane.tmux("resize-window", "-t", "t", "-x", str(width), "-y", str(height))
            pane.text("5")
            rows = pane.wait_for(lambda rows: rows[3].endswith("5 │ │"), "a digit after the resize")
            check_rows(rows, AT_START, skip=(DISPLAY,))
            pane.keys("Escape")
            pane.wait_for(lambda rows: rows[3] == AT_START[3], "0 after Esc")
        pane.keys("M-x")
        got = pane.wait_exit()
        check(got == 0 and pane.restored(), "status %r, restored %r" % (got, pane.restored()))


def resize_pulling_scrollback():
    # With lines in the scrollback, a taller tmux window pulls them down and pushes the
    # panel down with them; the repainted panel must leave no pieces of the old one below.
    with Pane([BINARY], lines_before=9) as pane:
        started(pane)
        pane.tmux("resize-window", "-t", "t", "-x", "80", "-y", "32")
        pane.text("5")
        rows = pane.wait_for(lambda rows: rows[3].endswith("5 │ │"), "a digit after the resize")
        check_rows(rows, AT_START, skip=(DISPLAY,))
        below = [r for r in rows[23:] if r.strip()]
        check(not below, "left below the panel: %r" % below)
        pane.keys("M-x")
        ended(pane, 0)


TOO_SMALL = "zorbix: window too small, 75x24 needed"


def too_small_and_back(width, height):
    # Made too small while running (tmux reflows its lines, as many terminals do): only the
    # message shows, the keys keep working; back at 80x25 the whole panel is there again
    # and nothing of it is left anywhere else on the screen.
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            pane.text("12")
            pane.wait_for(lambda rows: rows[3].endswith("12 │ │"), "12 typed")
            pane.tmux("resize-window", "-t", "t", "-x", str(width), "-y", str(height))
            message = TOO_SMALL[:width - 1].rstrip()  # cut to fit the row
            rows = pane.wait_for(lambda rows: rows[0] == message, "the message")
            check(not any(r.strip() for r in rows[1:]), "left on the screen:\n" + "\n".join(rows))
            check(pane.cursor() == (1, 2), "cursor at %r, want the row below the message" % (pane.cursor(),))
            pane.text("3")
            pane.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
            # The whole panel, not only its display row: the repaint may still be arriving.
            rows = pane.wait_for(lambda rows: rows[3].endswith("123 │ │") and all(
                rows[i] == want for i, want in enumerate(AT_START) if i + 1 != DISPLAY),
                "the panel back, with 123")
            check_rows(rows, AT_START, skip=(DISPLAY,))
            check(not any(r.strip() for r in rows[23:]), "left below the panel: %r" % rows[23:])
            check(all(len(r) <= 75 for r in rows), "left beside the panel:\n" + "\n".join(rows))
            check(pane.cursor() == (72, 4), "cursor at %r" % (pane.cursor(),))
            pane.keys("M-x")
            ended(pane, 0)
    return case


def exit_while_too_small():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.tmux("resize-window", "-t", "t", "-x", "60", "-y", "25")
        pane.wait_for(lambda rows: rows[0] == TOO_SMALL, "the message")
        pane.keys("M-x")
        got = pane.wait_exit()
        check(got == 0, "exit status %r" % got)
        check(pane.restored(), "terminal not restored:\n" + pane.file("stty"))
        rows = pane.screen()
        check(rows[0] == TOO_SMALL and rows[1].startswith(PROMPT),
              "want the message and the prompt below it:\n" + "\n".join(rows))


def process_gone(pid):
    """True once pid has ended (gone, or a zombie nobody reaped yet)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):  # gone, even while being read
        return True


def closed_terminal(ignore_hangup):
    # With SIGHUP ignored the shell around the program outlives the terminal and records
    # its exit status: a hang-up is 129 even where no signal says so.
    def case():
        argv = [BINARY] if not ignore_hangup else [
            "sh", "-c", "trap '' HUP; \"$0\"; echo $? > hup.tmp; mv hup.tmp hup", BINARY]
        # LeakSanitizer's check at exit can hang in a process whose terminal hung up (in a
        # sanitizer build); this case is about ending, not about leaks.
        with Pane(argv, env={"ASAN_OPTIONS": "detect_leaks=0"}) as pane:
            started(pane)
            pid = pane.pid()
            pane.tmux("kill-server")  # the terminal goes away under the program
            deadline = time.monotonic() + 1.0
            while not process_gone(pid):
                check(time.monotonic() < deadline, "still running a second after its terminal closed")
                time.sleep(0.01)
            if ignore_hangup:
                path = os.path.join(pane.dir, "hup")
                while not os.path.exists(path):
                    check(time.monotonic() < deadline + 4, "the shell around it recorded no status")
                    time.sleep(0.01)
                status = pane.file("hup").strip()
                check(status == "129", "exit status %s after the terminal closed, want 129" % status)
    return case


def type_ahead_before_start():
    with Pane([BINARY], hold=True) as pane:
        pane.text("123")
        pane.release()
        pane.wait_for(lambda rows: rows[3].endswith("123 │ │"), "the keys typed before the start")
        check(pane.cursor() == (72, 4), "cursor at %r" % (pane.cursor(),))
        pane.keys("M-x")
        got = pane.wait_exit()
        check(got == 0, "exit status %r" % got)
        check(pane.file("stty-before") == pane.file("stty-after"), "terminal settings not restored")


def keys_from_a_pipe_screen_on_the_terminal():
    # Standard input a pipe: no raw mode and no cursor query; at the end of the keys the
    # program ends with status 0 and the terminal was never changed.
    with Pane(["sh", "-c", 'printf "12+3=" | exec "$0"', BINARY], lines_before=3) as pane:
        got = pane.wait_exit()
        check(got == 0, "exit status %r" % got)
        rows = pane.screen()
        check_rows(rows, PANEL, skip=(DISPLAY, MARKER_ROW))
        check(rows[3].endswith("15 │ │"), "display line %r" % rows[3])
        check(rows[23].startswith(PROMPT), "prompt not below the panel:\n" + "\n".join(rows))
        check(pane.restored(), "terminal settings changed")


def process_state(pid):
    """The state letter of /proc/pid/stat: "T" while stopped."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def stop_and_continue():
    # As a job of a shell with job control, which can continue it.
    with Pane([BINARY], job=True) as pane:
        started(pane)
        pane.kill(signal.SIGTSTP)
        deadline = time.monotonic() + DEFAULT_WAIT
        while "icanon" not in pane.settings_now() or process_state(pane.pid()) != "T":
            check(time.monotonic() < deadline, "terminal not cooked, or the program not stopped")
            time.sleep(0.01)
        check("echo" in pane.settings_now(), "no echo while stopped")
        pane.kill(signal.SIGCONT)
        deadline = time.monotonic() + DEFAULT_WAIT
        while "-icanon" not in pane.settings_now():
            check(time.monotonic() < deadline, "raw mode not back after continue")
            time.sleep(0.01)
        pane.text("5")
        pane.wait_for(lambda rows: rows[3].endswith("5 │ │"), "a digit after continuing")
        pane.keys("M-x")
        ended(pane, 0)


def children(pid):
    """The pids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found.append(int(entry))
            except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
                pass  # gone while being read
    return found


def stop_under_bash():
    # A stop from outside under bash: the shell's "Stopped" line and its prompt come below
    # the panel, which stays whole; after fg the program goes on. Before, the cursor stayed
    # in the display line, and bash wrote over the panel rows below it.
    if shutil.which("bash") is None:
        raise Skipped("bash is not installed")

    def stopped_then_prompt(rows):
        lines = [i for i, row in enumerate(rows) if "Stopped" in row]
        return bool(lines) and any(row.startswith(prompt) for row in rows[lines[0] + 1:])

    # No history: the commands typed here are not written to the user's.
    with Pane(["bash", "--norc", "--noprofile", "+o", "history", "-i"], height=40) as pane:
        prompt = pane.wait_for(lambda rows: rows[0].strip() != "", "bash's prompt")[0]
        pane.text(BINARY)
        pane.keys("Enter")
        rows = pane.wait_for(lambda rows: PANEL[0] in rows, "the panel")
        top = rows.index(PANEL[0]) + 1  # below the command line, however long it is
        rows = started(pane, top)
        panel = rows[top - 1:top + 22]
        program = children(pane.pid())
        check(len(program) == 1, "bash's children %r" % program)
        os.kill(program[0], signal.SIGTSTP)
        rows = pane.wait_for(stopped_then_prompt, "bash's Stopped line and prompt")
        stopped = next(i + 1 for i, row in enumerate(rows) if "Stopped" in row)
        check(stopped >= top + 23, "the Stopped line on row %d, within the panel:\n%s"
              % (stopped, "\n".join(rows)))
        for i, (got, want) in enumerate(zip(rows[top - 1:top + 22], panel)):
            check(got == want, "panel row %d overwritten while stopped:\n got  %r\n want %r"
                  % (i + 1, got, want))
        pane.text("fg")
        pane.keys("Enter")
        pane.text("5")
        rows = pane.wait_for(lambda rows: rows[top + DISPLAY - 2].endswith("5 │ │"), "a digit after fg")
        check_rows(rows, AT_START, top, skip=(DISPLAY,))
        pane.keys("M-x")
        pane.wait_for(lambda rows: rows[top + 22] == prompt, "bash's prompt below the panel")
        pane.text("echo status=$?")
        pane.keys("Enter")
        pane.wait_text("status=0")


def stop_nobody_can_continue():
    # Straight in the pane's session leader's process group: nobody could continue a stop,
    # so the program ignores it, and the terminal stays in raw mode.
    with Pane([BINARY]) as pane:
        started(pane)
        pane.kill(signal.SIGTSTP)
        time.sleep(0.3)
        words = pane.settings_now()
        check("-icanon" in words and "-echo" in words, "terminal given back for a stop: %s"
              % " ".join(sorted(w for w in words if w.endswith(("icanon", "echo")))))
        check(process_state(pane.pid()) != "T", "stopped, where nobody can continue it")
        pane.text("5")
        rows = pane.wait_for(lambda rows: rows[3].endswith("5 │ │"), "a digit after the stop")
        check_rows(rows, AT_START, skip=(DISPLAY,))
        pane.keys("M-x")
        ended(pane, 0)


CASES = [
    ("panel at 80x25", start_case(80, 25)),
    ("panel at 80x24", start_case(80, 24)),
    ("panel at 100x40", start_case(100, 40)),
    ("markers follow F4..F10", markers_follow_keys),
    ("digits on the display line", digits_on_the_display_line),
    ("Alt+X ends with 0", exit_case("", [], ["M-x"], 0, "0 │ │")),
    ("Alt+F4 ends with 0", exit_case("", [], ["M-F4"], 0, "0 │ │")),
    ("Ctrl+C ends with 0", exit_case("42", [], ["C-c"], 0, "42 │ │")),
    ("Ctrl+Q in Dez ends with 0", exit_case("", [], ["C-q"], 0, "0 │ │")),
    ("Ctrl+Break ends with 255, ^C below the panel", break_case(25, "7", "7")),
    ("Ctrl+Break during an error message", break_case(25, "9#r", "-9", "<0 Error")),
    ("Ctrl+Break during the memory command", break_case(25, "5M", "5")),
    ("Ctrl+Break on 80x24", break_case(24, "7", "7")),
    ("Ctrl+Q outside Dez does nothing", ctrl_q_outside_dez_does_nothing),
    ("SIGTERM ends with 143", signal_case(signal.SIGTERM, 143)),
    ("SIGHUP ends with 129", signal_case(signal.SIGHUP, 129)),
    ("SIGINT from outside ends with 130", signal_case(signal.SIGINT, 130)),
    ("SIGQUIT from outside ends with 131", signal_case(signal.SIGQUIT, 131)),
    ("a crash (SIGABRT) still restores the terminal", crash_case(signal.SIGABRT)),
    ("a parameter prints the direct-mode message", direct_mode),
    ("60x20 is too small", too_small(60, 20)),
    ("74x30 is too small", too_small(74, 30)),
    ("80x23 is too small", too_small(80, 23)),
    ("started on row 10 of 25", started_lower(80, 25, 9)),
    ("started on row 10 of 24", started_lower(80, 24, 9)),
    ("started on the last row", started_lower(80, 25, 24)),
    ("DEC line drawing without UTF-8", line_drawing_without_utf8),
    ("window resized while running", resize_while_running),
    ("window grown over scrollback", resize_pulling_scrollback),
    ("window too narrow, then wide again", too_small_and_back(60, 25)),
    ("window too low, then high again", too_small_and_back(80, 20)),
    ("window far too narrow, then wide again", too_small_and_back(20, 25)),
    ("ended while the window is too small", exit_while_too_small),
    ("closed terminal ends the program", closed_terminal(False)),
    ("closed terminal ends it with SIGHUP ignored", closed_terminal(True)),
    ("keys typed before the start are kept", type_ahead_before_start),
    ("keys from a pipe, screen on the terminal", keys_from_a_pipe_screen_on_the_terminal),
    ("stopped and continued from outside", stop_and_continue),
    ("stopped under bash: its lines come below the panel", stop_under_bash),
    ("a stop nobody can continue is ignored", stop_nobody_can_continue),
]


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_spine.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
