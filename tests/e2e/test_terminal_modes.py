"""End-to-end: the key modes the program asks of a terminal, on a pseudo-terminal whose other
end this test plays itself, answering the start-up queries as a given terminal does.

- A terminal with progressive keyboard enhancement (it answers "ESC [ ? u") gets the push
  "ESC [ > 1 u" once, after its answer, and the pop "ESC [ < u" on every way out: the quit
  keys in their enhanced forms, Ctrl+\\, the terminating signals, a crash, a closed terminal;
  a stop pops and the continue pushes again. Its Esc ("ESC [ 2 7 u") answers without the
  wait a lone Esc needs, and Esc with "x" right behind it in one write clears and then
  applies x (exclusive or) instead of ending the program.
- xterm (known by its XTVERSION answer) and mlterm (by its secondary device attributes) get
  modifyOtherKeys level 2 and its reset; "ESC x" is then Esc and x, not Alt+X.
- st (TERM=st-256color) gets the keypad-transmit mode and its reset; its "ESC [ P" is Del.
- A terminal that answers nothing but the cursor query gets none of these, and "ESC x" in
  one write stays Alt+X.
- Answers that come after the cursor wait, split over several writes, are dropped and
  never typed into the entry.

Usage: test_terminal_modes.py PATH-TO-ZORBIX. Prints one line per case and
"N passed, M failed, K skipped".
"""

import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import JOBSHELL, run_cases  # noqa: E402
from vtscreen import Screen  # noqa: E402

BINARY = None
ROWS = 25
DISPLAY = 4  # the panel row of the display line

# The start-up queries the program may send, and the mode changes it may make.
QUERY = re.compile(rb"\x1b\[>0?q|\x1b\[>0?c|\x1b\[\?u|\x1b\[6n")
MODE = re.compile(rb"\x1b\[>(\d+)u|\x1b\[<(\d*)u|\x1b\[>4;(\d+)m|\x1b\[>4m|\x1b=|\x1b>|\x1b\[\?25([lh])")

# What each terminal answers: XTVERSION, secondary device attributes, and whether it has
# the enhanced keyboard (then it answers "ESC [ ? flags u" with the flags in force).
TERMINALS = {
    "kitty": {"xtversion": b"\x1bP>|kitty(0.26.5)\x1b\\", "da2": b"\x1b[>1;4000;26c",
              "enhanced": True, "term": "xterm-kitty"},
    "xterm": {"xtversion": b"\x1bP>|XTerm(379)\x1b\\", "da2": b"\x1b[>41;379;0c",
              "enhanced": False, "term": "xterm-256color"},
    "mlterm": {"xtversion": None, "da2": b"\x1b[>24;279;0c", "enhanced": False, "term": "mlterm"},
    # st takes "ESC [ ? u" for "ESC [ u", a cursor restore.
    "st": {"xtversion": None, "da2": None, "enhanced": False, "term": "st-256color",
           "restores_on_u": True},
    "plain": {"xtversion": None, "da2": None, "enhanced": False, "term": "xterm-256color"},
    "rxvt-unicode": {"xtversion": None, "da2": b"\x1b[>85;95;0c", "enhanced": False,
                     "term": "rxvt-unicode-256color"},
}


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class StScreen(Screen):
    """The screen of st, which takes a private "ESC [ ? u" for a cursor restore."""

    def csi(self, params, final):
        if final == "u":
            self.row, self.col = self.saved
        else:
            super().csi(params, final)


class FakeTerminal:
    """The program on a pseudo-terminal; this object answers its queries as `kind` does and
    follows the key modes it sets. With split_input, its standard input is a terminal of
    its own, so that the input can be closed while the output is still read. The cursor
    stands on row `top` of a terminal of `rows` rows when the program starts. With job, the
    program runs as a job of its own (jobshell.py), which a stop can be continued from;
    otherwise it leads its own session, where nobody could continue a stop."""

    def __init__(self, kind, late=False, split_input=False, rows=ROWS, top=1, job=False):
        self.profile = TERMINALS[kind]
        self.late = late
        self.top = top if rows > ROWS else 1  # on 25 rows the panel always ends on row 23
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        if split_input:
            self.input, in_slave = os.openpty()
        else:
            self.input, in_slave = self.master, slave
        env = dict(os.environ, TERM=self.profile["term"], LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        self.dir = tempfile.mkdtemp(prefix="zorbix-modes-")
        self.pidfile = os.path.join(self.dir, "pid")
        argv = [sys.executable, JOBSHELL, self.pidfile, BINARY] if job else [BINARY]
        self.proc = subprocess.Popen(
            argv, stdin=in_slave, stdout=slave, stderr=slave, env=env,
            start_new_session=True, close_fds=True,
            preexec_fn=lambda: fcntl.ioctl(1, termios.TIOCSCTTY, 0))
        os.close(slave)
        if split_input:
            os.close(in_slave)
        self.output = b""
        self.first_read = b""     # what the program sent before any answer
        self.scanned = 0          # output looked at for queries and modes
        self.stack = []           # the enhanced-keyboard flags pushed
        self.modify_other = None  # the modifyOtherKeys level set, None when reset
        self.keypad = False       # keypad-transmit mode
        self.events = []          # every mode change, in order
        self.late_answers = []
        self.screen = (StScreen if self.profile.get("restores_on_u") else Screen)(rows, 80)
        self.screen.feed(b"line\r\n" * (top - 1))

    # -- the terminal's side ------------------------------------------------------------

    def pump(self, timeout):
        """Reads what the program wrote within timeout seconds; answers and follows it."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        if not self.output:
            self.first_read = data
        self.output += data
        self.screen.feed(data)
        self.follow()
        return True

    def follow(self):
        text = self.output
        start = self.scanned
        # Keep an unfinished sequence at the end for the next read.
        end = len(text)
        last_esc = text.rfind(b"\x1b", start)
        if last_esc >= 0 and end - last_esc < 16 and not re.match(
                rb"\x1b(\[[0-9;?<>=]*[A-Za-z~]|[^\[])", text[last_esc:]):
            end = last_esc
        chunk = text[start:end]
        answers = b""
        late = []
        events = sorted([(m.start(), "q", m) for m in QUERY.finditer(chunk)] +
                        [(m.start(), "m", m) for m in MODE.finditer(chunk)], key=lambda e: e[0])
        for _, kind, m in events:
            seq = m.group(0)
            if kind == "q":
                answer = self.answer(seq)
                if seq == b"\x1b[6n" or not self.late:
                    answers += answer
                else:
                    late.append(answer)
            else:
                self.apply_mode(m)
        self.scanned = end
        if late:
            self.late_answers.append(b"".join(late))
        if answers:
            os.write(self.input, answers)

    def answer(self, seq):
        if seq == b"\x1b[6n":  # where the cursor is after what the program wrote so far
            return b"\x1b[%d;%dR" % (self.screen.row + 1, self.screen.col + 1)
        if seq.endswith(b"q"):
            return self.profile["xtversion"] or b""
        if seq.endswith(b"c"):
            return self.profile["da2"] or b""
        if self.profile["enhanced"]:
            return b"\x1b[?%du" % (self.stack[-1] if self.stack else 0)
        return b""

    def apply_mode(self, m):
        seq = m.group(0)
        if m.group(1) is not None:
            self.stack.append(int(m.group(1)))
            self.events.append("push")
        elif seq.startswith(b"\x1b[<"):
            for _ in range(int(m.group(2) or 1)):
                if self.stack:
                    self.stack.pop()
            self.events.append("pop")
        elif m.group(3) is not None:
            self.modify_other = int(m.group(3))
            self.events.append("modifyOtherKeys %s" % m.group(3).decode())
        elif seq == b"\x1b[>4m":
            self.modify_other = None
            self.events.append("modifyOtherKeys reset")
        elif m.group(4) is not None:
            self.events.append("cursor hidden" if m.group(4) == b"l" else "cursor shown")
        elif seq == b"\x1b=":
            self.keypad = True
            self.events.append("keypad on")
        else:
            self.keypad = False
            self.events.append("keypad off")

    # -- the test's side ----------------------------------------------------------------

    def send(self, data):
        os.write(self.input, data)

    def pid(self, timeout=5.0):
        """The program's pid (with job, not that of jobshell.py around it)."""
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.pidfile):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                return self.proc.pid
            time.sleep(0.01)
        with open(self.pidfile) as f:
            return int(f.read())

    def kill(self, signo):
        os.kill(self.pid(), signo)

    def display(self):
        row = "".join(ch for ch, _ in self.screen.cells[self.top + DISPLAY - 2])
        return row[8:71].strip()

    def wait_for(self, predicate, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; display %r, events %r"
                                     % (what, self.display(), self.events))
            self.pump(0.01)

    def wait_display(self, text, timeout=5.0):
        self.wait_for(lambda: self.display() == text, "display %r" % text, timeout)

    def started(self):
        self.wait_for(lambda: self.display() == "0" and b"\xe2\x94\x98" in self.output,
                      "the started panel")
        # A push is sent before the first render; let anything in flight arrive.
        while self.pump(0.05):
            pass

    def wait_exit(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end; events %r" % self.events)
            self.pump(0.01)
        while self.pump(0.05):
            pass
        return self.proc.returncode

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in {self.master, self.input}:
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---------------------------------------------------------------------------------------
# Cases.

def type_seven(term):
    term.send(b"7")
    term.wait_display("7")


def key_way_out(keys, status):
    def act(term):
        term.send(keys)
        return status
    return act


def signal_way_out(signo, status):
    def act(term):
        term.proc.send_signal(signo)
        return status
    return act


def closed_input(term):
    os.close(term.input)
    term.input = term.master
    return 129  # a hang-up, though no SIGHUP comes: this terminal is not the controlling one


WAYS_OUT = [
    ("Alt+X", key_way_out(b"\x1b[120;3u", 0)),
    ("Alt+X with Num Lock and Caps Lock", key_way_out(b"\x1b[120;195u", 0)),
    ("Alt+Shift+X", key_way_out(b"\x1b[120;4u", 0)),
    ("Alt+F4", key_way_out(b"\x1b[1;3S", 0)),
    ("Ctrl+C", key_way_out(b"\x1b[99;5u", 0)),
    ("Ctrl+C with Num Lock", key_way_out(b"\x1b[99;133u", 0)),
    ("Ctrl+Q", key_way_out(b"\x1b[113;5u", 0)),
    ("Ctrl+\\", key_way_out(b"\x1b[92;5u", 255)),
    ("SIGTERM", signal_way_out(signal.SIGTERM, 143)),
    ("SIGHUP", signal_way_out(signal.SIGHUP, 129)),
    ("SIGINT", signal_way_out(signal.SIGINT, 130)),
    ("SIGQUIT", signal_way_out(signal.SIGQUIT, 131)),
    ("a crash (SIGSEGV)", signal_way_out(signal.SIGSEGV, -signal.SIGSEGV)),
    ("closed terminal", closed_input),
]


def enhanced_way_out(act, split_input=False):
    def case():
        with FakeTerminal("kitty", split_input=split_input) as term:
            term.started()
            check(term.events == ["push"] and term.stack == [1],
                  "after start: events %r, stack %r, want one push of 1" % (term.events, term.stack))
            type_seven(term)
            want = act(term)
            status = term.wait_exit()
            check(status == want, "exit status %r, want %r" % (status, want))
            check(term.events == ["push", "pop"] and term.stack == [],
                  "events %r, stack %r: want the push popped once" % (term.events, term.stack))
    return case


def stop_and_continue():
    with FakeTerminal("kitty", job=True) as term:
        term.started()
        term.kill(signal.SIGTSTP)
        term.wait_for(lambda: term.events[-1:] == ["pop"], "the pop on the stop")
        check(term.stack == [], "stopped with flags %r pushed" % term.stack)
        term.kill(signal.SIGCONT)
        term.wait_for(lambda: term.events[-1:] == ["push"], "the push on the continue")
        check(term.stack == [1], "continued with flags %r" % term.stack)
        type_seven(term)
        term.send(b"\x1b[120;3u")
        check(term.wait_exit() == 0, "exit status %r after Alt+X" % term.proc.returncode)
        check(term.events == ["push", "pop", "push", "pop"] and term.stack == [],
              "events %r, stack %r" % (term.events, term.stack))


def rxvt_cursor(act):
    # rxvt-unicode's own cursor is hidden while the program runs (the program shows it as
    # the reversed cell) and shown again on every way out.
    def case():
        with FakeTerminal("rxvt-unicode") as term:
            term.started()
            check(term.events == ["cursor hidden"], "after start: events %r" % term.events)
            type_seven(term)
            want = act(term)
            status = term.wait_exit()
            check(status == want, "exit status %r, want %r" % (status, want))
            check(term.events == ["cursor hidden", "cursor shown"], "events %r" % term.events)
    return case


def stop_nobody_can_continue():
    # The program leads its session: a stop would be discarded, so it is ignored, and the
    # key modes stay as they are.
    with FakeTerminal("kitty") as term:
        term.started()
        term.kill(signal.SIGTSTP)
        deadline = time.monotonic() + 0.3
        while time.monotonic() < deadline:
            term.pump(0.01)
        check(term.events == ["push"] and term.stack == [1],
              "events %r, stack %r after the stop: want the push untouched" % (term.events, term.stack))
        type_seven(term)
        term.send(b"\x1b[120;3u")
        check(term.wait_exit() == 0, "exit status %r after Alt+X" % term.proc.returncode)
        check(term.events == ["push", "pop"], "events %r" % term.events)


def esc_round_trip(term, esc):
    """Seconds from sending esc until the display shows the cleared entry."""
    type_seven(term)
    t0 = time.perf_counter()
    term.send(esc)
    term.wait_display("0")
    return time.perf_counter() - t0


def esc_without_wait():
    # The lone Esc of a terminal without the enhancement is only known after the decoder's
    # 25 ms; the enhanced Esc is a sequence of its own and is taken at once. The fastest of
    # several tries is compared, so that a busy moment of the machine does not count.
    with FakeTerminal("plain") as term:
        term.started()
        legacy = min(esc_round_trip(term, b"\x1b") for _ in range(3))
    with FakeTerminal("kitty") as term:
        term.started()
        enhanced = min(esc_round_trip(term, b"\x1b[27u") for _ in range(5))
    check(legacy >= 0.020, "a lone Esc took only %.1f ms: the measurement shows nothing" % (legacy * 1e3))
    check(enhanced < 0.015, "the enhanced Esc took %.1f ms, want no wait" % (enhanced * 1e3))
    return "enhanced Esc %.2f ms, lone Esc %.2f ms" % (enhanced * 1e3, legacy * 1e3)


def esc_then_x(kind, esc, want_events):
    # 7, then Esc and x in one write, then 3 =: the Esc clears, x is the exclusive or, so
    # 0 XOR 3 shows 3 (had the Esc been lost, 7 XOR 3 would show 4).
    def case():
        with FakeTerminal(kind) as term:
            term.started()
            check(term.events == want_events[:1], "after start: events %r, want %r"
                  % (term.events, want_events[:1]))
            type_seven(term)
            term.send(esc + b"x")
            term.send(b"3=")
            term.wait_display("3")
            check(term.proc.poll() is None, "the program ended on Esc and x")
            term.send(b"\x1b[120;3u" if kind == "kitty" else b"\x03")
            check(term.wait_exit() == 0, "exit status %r" % term.proc.returncode)
            check(term.events == want_events, "events %r, want %r" % (term.events, want_events))
    return case


def modify_other_keys(kind, level):
    # Alt+X and a shifted key in xterm's modified-key form; the reset at exit.
    def case():
        with FakeTerminal(kind) as term:
            term.started()
            check(term.modify_other == level, "modifyOtherKeys %r, want %d" % (term.modify_other, level))
            term.send(b"4")
            term.wait_display("4")
            term.send(b"\x1b[27;2;35~")  # Shift+3: "#", the sign
            term.wait_display("-4")
            term.send(b"\x1b[27;3;120~")
            check(term.wait_exit() == 0, "exit status %r after Alt+X" % term.proc.returncode)
            check(term.modify_other is None and
                  term.events == ["modifyOtherKeys %d" % level, "modifyOtherKeys reset"],
                  "events %r" % term.events)
    return case


def st_delete():
    # On a tall terminal, started on row 10: the panel is drawn there, so the query for the
    # enhanced keyboard, which st takes for a cursor restore, moved nothing.
    with FakeTerminal("st", rows=40, top=10) as term:
        term.started()
        check(term.events == ["keypad on"], "after start: events %r" % term.events)
        type_seven(term)
        term.send(b"\x1b[P")
        term.wait_display("0")
        term.send(b"\x1b[3~")  # the same key once keypad-transmit is on
        term.send(b"5")
        term.wait_display("5")
        term.send(b"\x1b[3~")
        term.wait_display("0")
        term.send(b"\x03")
        check(term.wait_exit() == 0, "exit status %r" % term.proc.returncode)
        check(term.events == ["keypad on", "keypad off"], "events %r" % term.events)


def plain_terminal():
    # No answer but the cursor's: nothing is asked of the terminal, and Esc x in one write
    # is Alt+X as ever.
    with FakeTerminal("plain") as term:
        term.started()
        type_seven(term)
        term.send(b"\x1bx")
        check(term.wait_exit() == 0, "exit status %r" % term.proc.returncode)
        check(term.events == [], "events %r, want none" % term.events)
        # All the queries in one write, which the cursor query ends: one round trip.
        check(b"\x1b[?u" in term.first_read and term.first_read.endswith(b"\x1b[6n"),
              "the queries came as %r" % term.first_read)


def late_split_answers(kind):
    # The cursor answer comes at once, the other answers after the wait, each in pieces.
    def case():
        with FakeTerminal(kind, late=True) as term:
            term.started()
            time.sleep(0.6)
            late = b"".join(term.late_answers)
            check(late, "no query to answer late")
            for i in range(0, len(late), 5):
                term.send(late[i:i + 5])
                time.sleep(0.03)
            term.send(b"5")
            term.wait_display("5")
            while term.pump(0.1):
                pass
            check(term.display() == "5", "display %r after the late answers" % term.display())
            check(term.events == [], "events %r: a late answer changed the modes" % term.events)
            term.send(b"\x03")
            check(term.wait_exit() == 0, "exit status %r" % term.proc.returncode)
    return case


CASES = ([("enhanced keyboard, out by " + name, enhanced_way_out(act, name == "closed terminal"))
          for name, act in WAYS_OUT] + [
    ("enhanced keyboard, stop and continue", stop_and_continue),
    ("enhanced keyboard, a stop nobody can continue is ignored", stop_nobody_can_continue),
    ("rxvt-unicode: cursor hidden and shown again, out by Alt+X",
     rxvt_cursor(key_way_out(b"\x1bx", 0))),
    ("rxvt-unicode: cursor hidden and shown again, out by SIGTERM",
     rxvt_cursor(signal_way_out(signal.SIGTERM, 143))),
    ("enhanced Esc without the wait", esc_without_wait),
    ("enhanced Esc and x in one write", esc_then_x("kitty", b"\x1b[27u", ["push", "pop"])),
    ("xterm: Esc and x in one write", esc_then_x(
        "xterm", b"\x1b", ["modifyOtherKeys 2", "modifyOtherKeys reset"])),
    ("xterm: modifyOtherKeys", modify_other_keys("xterm", 2)),
    ("mlterm: modifyOtherKeys", modify_other_keys("mlterm", 1)),
    ("st: keypad-transmit and Delete", st_delete),
    ("no answer: nothing asked, Esc x is Alt+X", plain_terminal),
    ("late and split answers (kitty)", late_split_answers("kitty")),
    ("late and split answers (xterm)", late_split_answers("xterm")),
])


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_terminal_modes.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
