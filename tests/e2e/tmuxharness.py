"""Runs a program in a real terminal emulator: a tmux server of its own, one pane.

The program runs under a small shell wrapper inside the pane, which optionally prints some
lines first (so the program starts lower on the screen), records the program's pid, and
after the program ends records its exit status and the terminal settings (``stty -a``)
and prints a prompt marker where the cursor was left. Screens are read with
``capture-pane``; waiting always polls the screen until it matches, with a deadline.

Python 3 standard library only.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import uuid
from concurrent.futures import ThreadPoolExecutor

PROMPT = "PROMPT>"
JOBSHELL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "jobshell.py")
POLL_SECONDS = 0.01
DEFAULT_TIMEOUT = 5.0


class Cell:
    """One character cell as tmux reports it: the glyph and its SGR colour numbers."""

    __slots__ = ("char", "fg", "bg")

    def __init__(self, char, fg, bg):
        self.char = char
        self.fg = fg  # an SGR number (30-37, 90-97) or None for the default
        self.bg = bg  # 40-47, 100-107 or None

    def __repr__(self):
        return "Cell(%r, %r, %r)" % (self.char, self.fg, self.bg)


def parse_colours(text):
    """The cells of ``capture-pane -p -e`` output, row by row (attributes carry over rows)."""
    rows = []
    fg = bg = None
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b" and line[i + 1:i + 2] == "[":
                end = i + 2
                while end < len(line) and (line[end].isdigit() or line[end] in ";:"):
                    end += 1
                if end < len(line) and line[end] == "m":
                    params = [int(p) if p.isdigit() else 0 for p in line[i + 2:end].split(";")]
                    k = 0
                    while k < len(params):
                        p = params[k]
                        if p == 0:
                            fg = bg = None
                        elif 30 <= p <= 37 or 90 <= p <= 97:
                            fg = p
                        elif p == 39:
                            fg = None
                        elif 40 <= p <= 47 or 100 <= p <= 107:
                            bg = p
                        elif p == 49:
                            bg = None
                        elif p in (38, 48):
                            k += 2 if params[k + 1:k + 2] == [5] else 4
                        k += 1
                i = end + 1
            elif ch in "\x0e\x0f":  # tmux's shift out / in around line-drawing cells
                i += 1
            else:
                cells.append(Cell(ch, fg, bg))
                i += 1
        rows.append(cells)
    return rows


class Pane:
    """A tmux server with one pane running ``argv`` under the recording wrapper.

    Use as a context manager; the server is always killed at the end.
    """

    def __init__(self, argv, width=80, height=25, lines_before=0, env=None, hold=False, job=False,
                 shell="sh"):
        """hold: the wrapper waits for release() before it starts the program, with echo
        off, so that keys sent meanwhile are type-ahead the program finds waiting.
        job: the program runs as a job of its own (jobshell.py), as under a shell with job
        control, so that a stop of it can be continued; otherwise it runs in the process
        group of the pane's shell, which leads the session: a group nobody can continue.
        shell: what runs the wrapper. A program that leaves the terminal's signal keys on
        and takes SIGINT itself (wine does) needs "bash", which goes on after a Ctrl+C
        that its child survived, where dash ends at once."""
        self.job = job
        self.socket = "zorbix-e2e-%d-%s" % (os.getpid(), uuid.uuid4().hex[:10])
        self.dir = tempfile.mkdtemp(prefix="zorbix-e2e-")
        self.width = width
        self.height = height
        if hold:
            os.mkfifo(os.path.join(self.dir, "go"))
        self._write_wrapper(argv, lines_before, hold)
        environment = {"LANG": "C.UTF-8", "LC_ALL": "", "LC_CTYPE": ""}
        environment.update(env or {})
        command = ["start-server", ";",
                   "set-option", "-g", "remain-on-exit", "on", ";",
                   "set-option", "-g", "remain-on-exit-format", "", ";",
                   "set-option", "-g", "status", "off", ";",
                   "set-option", "-g", "history-limit", "2000", ";",
                   "new-session", "-d", "-s", "t", "-x", str(width), "-y", str(height)]
        for key, value in environment.items():
            command += ["-e", "%s=%s" % (key, value)]
        command += [shell + " " + shlex.quote(self.wrapper)]
        self.tmux(*command)

    def _write_wrapper(self, argv, lines_before, hold):
        self.wrapper = os.path.join(self.dir, "wrapper.sh")
        d = shlex.quote(self.dir)
        program = " ".join(shlex.quote(a) for a in argv)
        script = [
            "cd %s || exit 99" % d,
            "stty -echo" if hold else ":",
            "stty -g > stty-before",
            "i=1",
            "while [ $i -le %d ]; do echo \"line $i\"; i=$((i+1)); done" % lines_before,
            "read go < go" if hold else ":",
            # The program runs in the foreground; a child shell records its pid and execs it
            # (or jobshell.py records it and runs the program as a job of its own).
            ("%s %s %s %s" % (shlex.quote(sys.executable), shlex.quote(JOBSHELL),
                              shlex.quote(os.path.join(self.dir, "pid")), program)
             if self.job else
             "sh -c 'echo $$ > \"$0\"; exec \"$@\"' %s %s" % (shlex.quote(os.path.join(self.dir, "pid")), program)),
            "status=$?",
            "stty -g > stty-after",
            "stty -a > stty.tmp 2>&1; mv stty.tmp stty",
            "echo $status > status.tmp; mv status.tmp status",
            "printf '%s'" % PROMPT,
            "exit $status",
        ]
        with open(self.wrapper, "w") as f:
            f.write("\n".join(script) + "\n")

    # -- tmux ----------------------------------------------------------------------------

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        if result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    def close(self):
        """Kills the server (closing the pane's terminal) and removes the files."""
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # -- input ---------------------------------------------------------------------------

    def keys(self, *names):
        """Sends tmux key names (F8, M-x, C-c, Escape, DC, ...)."""
        self.tmux("send-keys", "-t", "t", *names)

    def text(self, literal):
        self.tmux("send-keys", "-t", "t", "-l", literal)

    def release(self):
        """Lets a held wrapper start the program."""
        with open(os.path.join(self.dir, "go"), "w") as f:
            f.write("go\n")

    def tty(self):
        """The pane's terminal device."""
        return self.tmux("display-message", "-p", "-t", "t", "#{pane_tty}").strip()

    def settings_now(self):
        """The pane terminal's settings right now (stty -a), as a set of words."""
        out = subprocess.run(["stty", "-a", "-F", self.tty()], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=10).stdout.decode(errors="replace")
        return set(re.split(r"[\s;]+", out))

    # -- output --------------------------------------------------------------------------

    def screen(self):
        """The visible rows as text, trailing blanks trimmed, always ``height`` rows."""
        rows = self.tmux("capture-pane", "-p", "-t", "t").split("\n")[:self.height]
        return rows + [""] * (self.height - len(rows))

    def history(self):
        """Scrollback and visible rows, oldest first."""
        return self.tmux("capture-pane", "-p", "-t", "t", "-S", "-").split("\n")

    def cells(self):
        return parse_colours(self.tmux("capture-pane", "-p", "-e", "-t", "t"))

    def raw_colours(self):
        return self.tmux("capture-pane", "-p", "-e", "-t", "t")

    def cursor(self):
        """The cursor as 1-based (column, row)."""
        x, y = self.tmux("display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}").split()
        return int(x) + 1, int(y) + 1

    def dead(self):
        """(dead, status): whether the pane's process ended, and its exit status once tmux
        has reaped it (None before; tmux 3.3 can show a pane dead some time before that)."""
        words = self.tmux("display-message", "-p", "-t", "t", "#{pane_dead} #{pane_dead_status}").split()
        status = int(words[1]) if len(words) == 2 else None
        return words[:1] == ["1"], status

    # -- waiting -------------------------------------------------------------------------

    def wait_for(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        """Polls the screen until predicate(rows) holds; fails with the last screen."""
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, "\n".join(rows)))
            time.sleep(POLL_SECONDS)

    def wait_text(self, text, timeout=DEFAULT_TIMEOUT):
        return self.wait_for(lambda rows: any(text in r for r in rows), repr(text), timeout)

    def wait_settled(self, quiet=0.15, timeout=DEFAULT_TIMEOUT):
        """Polls until the screen and cursor stayed the same for ``quiet`` seconds."""
        deadline = time.monotonic() + timeout
        last = None
        since = time.monotonic()
        while True:
            now = (tuple(self.screen()), self.cursor())
            if now != last:
                last = now
                since = time.monotonic()
            elif time.monotonic() - since >= quiet:
                return list(now[0])
            if time.monotonic() > deadline:
                raise AssertionError("screen never settled")
            time.sleep(POLL_SECONDS)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end; gives its exit status."""
        path = os.path.join(self.dir, "status")
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise AssertionError("program did not end; screen:\n" + "\n".join(self.screen()))
            time.sleep(POLL_SECONDS)
        with open(path) as f:
            status = int(f.read().strip())
        # The wrapper prints the prompt marker and exits last; once the pane is dead its
        # output has all been read and the screen is final.
        while True:
            dead, pane_status = self.dead()
            if dead:
                break
            if time.monotonic() > deadline:
                raise AssertionError("wrapper did not end; screen:\n" + "\n".join(self.screen()))
            time.sleep(POLL_SECONDS)
        if pane_status is not None and pane_status != status:
            raise AssertionError("pane status %r, recorded status %r" % (pane_status, status))
        return status

    def pid(self, timeout=DEFAULT_TIMEOUT):
        path = os.path.join(self.dir, "pid")
        deadline = time.monotonic() + timeout
        while True:
            if os.path.exists(path):
                with open(path) as f:
                    content = f.read().strip()
                if content:
                    return int(content)
            if time.monotonic() > deadline:
                raise AssertionError("no pid recorded")
            time.sleep(POLL_SECONDS)

    def kill(self, signo):
        os.kill(self.pid(), signo)

    def stty(self):
        """The terminal settings recorded after the program ended (stty -a), as a set of words."""
        with open(os.path.join(self.dir, "stty")) as f:
            return set(re.split(r"[\s;]+", f.read()))

    def restored(self):
        """True when the terminal settings after the program are those from before it, and
        cooked: line editing, echo and signal keys on."""
        words = self.stty()
        cooked = all(flag in words for flag in ("icanon", "echo", "isig", "icrnl", "opost"))
        return cooked and self.file("stty-before") == self.file("stty-after")

    def file(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()



# -- running cases ----------------------------------------------------------------------

class Skipped(Exception):
    """The case cannot run here (a program it needs is missing)."""


SKIPPED = 77  # the exit status CTest reads as "skipped" (SKIP_RETURN_CODE)
IN_CI = os.environ.get("CI", "").lower() == "true"


def _run(named):
    name, case = named
    try:
        note = case()  # a case may return a note for its line, such as a timing
        return name, "ok", note
    except Skipped as e:
        if IN_CI:
            return name, "fail", "would be skipped, but CI=true: %s" % e
        return name, "skip", str(e)
    except Exception as e:  # a failed case is reported, the others go on
        detail = str(e) if isinstance(e, AssertionError) else traceback.format_exc()
        return name, "fail", detail


def outcome_status(counts):
    """The exit status for the counts: 1 on any failure, else SKIPPED when any case was
    skipped (a script that left something out is not reported as passed), else 0."""
    if counts["fail"]:
        return 1
    return SKIPPED if counts["skip"] else 0


def run_cases(cases, workers=None):
    """Runs (name, case) pairs in parallel, each normally in tmux servers of its own; prints
    a line per case and the closing line "N passed, M failed, K skipped"; gives the exit
    status (see outcome_status). By default as many cases run at once as the machine has
    processors (at least 2, at most 8). Under CI=true a skipped case fails."""
    if workers is None:
        workers = min(8, max(2, len(os.sched_getaffinity(0))))
    with ThreadPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(_run, cases))
    counts = {"ok": 0, "fail": 0, "skip": 0}
    for name, outcome, detail in results:
        counts[outcome] += 1
        if outcome == "ok":
            print("ok    " + name + (" (%s)" % detail if detail else ""))
        elif outcome == "skip":
            print("skip  " + name + " (" + detail + ")")
        else:
            print("FAIL  " + name + "\n      " + detail.replace("\n", "\n      "))
    print("%d passed, %d failed, %d skipped" % (counts["ok"], counts["fail"], counts["skip"]))
    return outcome_status(counts)
