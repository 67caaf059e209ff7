"""End-to-end: the program in real terminal emulators on a virtual X display (Xvfb), typed
at with xdotool as a user types: xterm with its default settings (whose Alt sets the
eighth bit), st, mlterm under LANG=C (DEC line drawing) and kitty (with Mesa's software
renderer).

In each: Delete, Esc and the function keys do what the README says (checked by the records
F2 saves, against the records of the same keys typed on a pseudo-terminal), Alt+X ends the
program with status 0, a screenshot shows exactly two yellow glyphs (the markers) and a
display line with nothing but its value in green (a blank drawn as a box would add more),
and after the program the terminal sends Esc, Alt+x and Delete as it did before it
(`cat -v` of the bytes, before and after).

In rxvt-unicode, which rewraps its lines when the window narrows, a window made too narrow
for the panel and widened again shows exactly the screen it showed before; its cursor can
be seen on the panel.

The terminals and tools come from Debian packages: xvfb, xdotool, x11-apps (xwd), xterm,
stterm, mlterm, kitty, rxvt-unicode. A case whose programs are missing is skipped, with the
packages to install; with CI=true in the environment a skip is a failure. A run that
skipped a case exits with 77, which CTest shows as skipped.

Usage: test_real_terminals.py PATH-TO-ZORBIX [TERMINAL...] (xterm, st, mlterm, kitty,
rxvt-unicode; all by default). Prints one line per case and "N passed, M failed, K skipped".
"""

import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import Skipped, run_cases  # noqa: E402

BINARY = None

# Keys typed into the calculator: each F2 saves a record, against which the terminal is
# checked; the last key leaves "5" on the display.
KEYS = ["7", "Delete", "F2", "1", "2", "Escape", "F2", "F6", "F2", "F4", "F2", "F7", "F2",
        "F5", "F8", "F2", "F10", "F2", "F9", "4", "F2", "Escape", "5"]
SAVES = KEYS.count("F2")
# The same keys as xterm sends them, for the reference run on a pseudo-terminal.
XTERM_BYTES = {"Delete": b"\x1b[3~", "Escape": b"\x1b", "F2": b"\x1bOQ", "F4": b"\x1bOS",
               "F5": b"\x1b[15~", "F6": b"\x1b[17~", "F7": b"\x1b[18~", "F8": b"\x1b[19~",
               "F9": b"\x1b[20~", "F10": b"\x1b[21~"}
# Typed before and after the program, into `cat -v`.
PLAIN_KEYS = ["Escape", "alt+x", "Delete", "Return"]

WRAPPER = """cd "$1"
head -n 1 | cat -v > before.tmp; mv before.tmp before
"$2"; echo $? > status.tmp; mv status.tmp status
head -n 1 | cat -v > after.tmp; mv after.tmp after
sleep 60
"""

TERMINALS = {
    # name: (package, argv before the command, environment)
    "xterm": ("xterm", ["xterm", "-geometry", "80x25+0+0", "-e"], {"LANG": "C.UTF-8"}),
    "st": ("stterm", ["st", "-g", "80x25+0+0", "-e"], {"LANG": "C.UTF-8"}),
    "mlterm": ("mlterm", ["mlterm", "-g", "80x25+0+0", "-e"], {"LANG": "C"}),
    "kitty": ("kitty", ["kitty", "--config", "NONE", "-o", "remember_window_size=no",
                        "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
                        "-o", "confirm_os_window_close=0"],
              {"LANG": "C.UTF-8", "LIBGL_ALWAYS_SOFTWARE": "1"}),
}
TOOLS = [("Xvfb", "xvfb"), ("xdotool", "xdotool"), ("xwd", "x11-apps")]


def check(condition, message):
    if not condition:
        raise AssertionError(message)


# -- the X display --------------------------------------------------------------------------

class Display:
    """A virtual X server of its own."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        check(number.strip().isdigit(), "Xvfb did not start")
        self.name = ":" + number.strip().decode()
        self.window = None  # the terminal's, once known: screenshots show only it

    def env(self, extra):
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("LC_ALL", None)
        env.pop("TERM", None)
        env.update(extra)
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env({}), capture_output=True,
                              text=True, timeout=10).stdout

    def screenshot(self):
        target = ["-id", self.window] if self.window else ["-root"]
        data = subprocess.run(["xwd", *target, "-silent"], env=self.env({}),
                              capture_output=True, timeout=20).stdout
        return Image(data)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Image:
    """A true-colour XWD screenshot."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, self.stride = fields[7], fields[11], fields[12]
        self.masks = fields[14:17]
        ncolours = fields[19]
        check(bits_per_pixel in (24, 32), "screenshot with %d bits per pixel" % bits_per_pixel)
        self.size = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        self.pixels = data[header_size + 12 * ncolours:]

    def rgb_rows(self):
        shifts = [(mask & -mask).bit_length() - 1 for mask in self.masks]
        for y in range(self.height):
            start = y * self.stride
            line = self.pixels[start:start + self.width * self.size]
            row = [int.from_bytes(line[i:i + self.size], self.order)
                   for i in range(0, len(line), self.size)]
            yield [tuple((p & m) >> s for m, s in zip(self.masks, shifts)) for p in row]


def save_png(image, path):
    """Writes the image as a PNG file, for a look at what a failed case saw."""
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in image.rgb_rows())

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def shapes(image, ink):
    """The separate shapes (8-connected) of the pixels for which ink(r, g, b) holds: for each
    its bounding box and its pixels."""
    mask = [[ink(*p) for p in row] for row in image.rgb_rows()]
    seen = [[False] * image.width for _ in range(image.height)]
    found = []
    for y in range(image.height):
        for x in range(image.width):
            if not mask[y][x] or seen[y][x]:
                continue
            pixels = []
            stack = [(x, y)]
            seen[y][x] = True
            while stack:
                cx, cy = stack.pop()
                pixels.append((cx, cy))
                for nx in (cx - 1, cx, cx + 1):
                    for ny in (cy - 1, cy, cy + 1):
                        if (0 <= nx < image.width and 0 <= ny < image.height
                                and mask[ny][nx] and not seen[ny][nx]):
                            seen[ny][nx] = True
                            stack.append((nx, ny))
            xs = [p[0] for p in pixels]
            ys = [p[1] for p in pixels]
            found.append(((min(xs), min(ys), max(xs), max(ys)), set(pixels)))
    return found


def yellow(r, g, b):
    return r > 160 and g > 160 and b < 110


def green(r, g, b):
    return g > 140 and r < 120 and b < 120


def is_box(box, pixels):
    """A hollow rectangle of about a character cell: how a terminal draws a glyph it does
    not have. Letters have no such straight closed outline."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0 + 1, y1 - y0 + 1
    if not (4 <= w <= 24 and 8 <= h <= 40 and h > w):
        return False
    edges = ({(x, y0) for x in range(x0, x1 + 1)} | {(x, y1) for x in range(x0, x1 + 1)} |
             {(x0, y) for y in range(y0, y1 + 1)} | {(x1, y) for y in range(y0, y1 + 1)})
    return edges <= pixels and len(pixels) < len(edges) + (w - 2) * (h - 2) // 4


def boxes(image):
    return sum(1 for box, pixels in shapes(image, lambda r, g, b: max(r, g, b) > 80)
               if is_box(box, pixels))


# -- the reference: the same keys on a pseudo-terminal ----------------------------------

def reference_records():
    """The records the keys save when typed as xterm sends them, one key at a time."""
    work = tempfile.mkdtemp(prefix="zorbix-reference-")
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    proc = subprocess.Popen([BINARY], stdin=slave, stdout=slave, stderr=slave, cwd=work, env=env,
                            start_new_session=True, close_fds=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)

    def drain(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([master], [], [], max(0, end - time.monotonic()))
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    return
                if b"\x1b[6n" in data:
                    os.write(master, b"\x1b[1;1R")
    try:
        drain(0.5)
        for key in KEYS:
            os.write(master, XTERM_BYTES.get(key, key.encode()))
            drain(0.1)
        os.write(master, b"\x1bx")
        drain(0.3)
        proc.wait(timeout=5)
        with open(os.path.join(work, "ERGEBNIS.TXT"), "rb") as f:
            return f.read()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
        shutil.rmtree(work, ignore_errors=True)


REFERENCE = None


# -- a case ---------------------------------------------------------------------------------

def wait_file(path, what, timeout=10.0, want=None):
    deadline = time.monotonic() + timeout
    while True:
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            if want is None or want(data):
                return data
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for %s" % what)
        time.sleep(0.05)


def skip_unless_installed(programs):
    """Skips the case, naming every (program, Debian package) of programs not installed."""
    missing = ["%s (Debian package %s)" % (program, package)
               for program, package in programs if shutil.which(program) is None]
    if missing:
        raise Skipped("not installed: " + ", ".join(missing))


def in_terminal(name):
    def case():
        package, argv, extra_env = TERMINALS[name]
        skip_unless_installed(TOOLS + [(argv[0], package)])
        work = tempfile.mkdtemp(prefix="zorbix-%s-" % name)
        with open(os.path.join(work, "wrapper.sh"), "w") as f:
            f.write(WRAPPER)
        display = Display()
        term = None
        try:
            try:
                # An emulator that ends before its window ever showed (seen once in a while
                # with xterm on a loaded machine) gets one more start: the program in it has
                # not run yet, the wrapper holds it back until the first keys.
                for attempt in (1, 2):
                    term = subprocess.Popen(
                        argv + ["sh", os.path.join(work, "wrapper.sh"), work, BINARY],
                        env=display.env(extra_env), cwd=work,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                        start_new_session=True)
                    try:
                        return run_in(display, term, work)
                    except TerminalGone:
                        if attempt == 2:
                            raise
            except AssertionError as e:
                failed_with_screenshot(display, name, e)
        finally:
            stop_terminal(term)
            display.close()
            shutil.rmtree(work, ignore_errors=True)
    return case


def failed_with_screenshot(display, name, error):
    """Raises error again, naming a screenshot of the screen as the case left it, kept for a
    look."""
    shot = os.path.join(tempfile.gettempdir(), "zorbix-%s-failed.png" % name)
    try:
        save_png(display.screenshot(), shot)
    except (AssertionError, OSError, struct.error, subprocess.SubprocessError):
        raise error
    raise AssertionError("%s (screenshot: %s)" % (error, shot)) from None


def stop_terminal(term):
    if term is not None and term.poll() is None:
        os.killpg(term.pid, signal.SIGTERM)
        try:
            term.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(term.pid, signal.SIGKILL)
            term.wait()


class TerminalGone(AssertionError):
    """The emulator ended before its window showed."""


def focus(display, term):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        windows = display.xdotool("search", "--onlyvisible", "--pid", str(term.pid)).split()
        if not windows:
            windows = display.xdotool("search", "--onlyvisible", "--name", ".").split()
        if windows:
            display.window = windows[-1]
            display.xdotool("windowfocus", "--sync", windows[-1])
            display.xdotool("mousemove", "--window", windows[-1], "100", "100")
            return
        if term.poll() is not None:
            raise TerminalGone("the terminal ended at once, before its window showed")
        time.sleep(0.2)
    raise AssertionError("no terminal window appeared")


def type_keys(display, keys):
    for key in keys:
        display.xdotool("key", key)
        time.sleep(0.12)  # a lone Esc is only known after a pause


def run_in(display, term, work):
    focus(display, term)
    time.sleep(0.5)  # the shell is at its `head`
    type_keys(display, PLAIN_KEYS)
    before = wait_file(os.path.join(work, "before"), "the keys before the program")

    # The program has started once its "0" shows in green.
    deadline = time.monotonic() + 15
    while not shapes(display.screenshot(), green):
        check(time.monotonic() < deadline, "no panel appeared")
        time.sleep(0.2)
    time.sleep(0.3)

    results = os.path.join(work, "ERGEBNIS.TXT")
    saves = 0
    for key in KEYS:
        type_keys(display, [key])
        if key == "F2":
            saves += 1
            wait_file(results, "save %d" % saves, want=lambda data, n=saves: data.count(b"\r\n\r\n") >= n)
    time.sleep(0.3)
    shot = display.screenshot()
    markers, greens, hollow = len(shapes(shot, yellow)), len(shapes(shot, green)), boxes(shot)

    type_keys(display, ["alt+x"])
    status = wait_file(os.path.join(work, "status"), "the program's end after Alt+X").strip()
    type_keys(display, PLAIN_KEYS)
    after = wait_file(os.path.join(work, "after"), "the keys after the program")

    with open(results, "rb") as f:
        records = f.read()
    check(records == REFERENCE, "records differ from the reference:\n got  %r\n want %r"
          % (records, REFERENCE))
    check(status == b"0", "exit status %r after Alt+X" % status)
    check(markers == 2, "%d yellow shapes on the screen, want the 2 markers" % markers)
    check(1 <= greens <= 3, "%d green shapes on the screen, want only the display's 5" % greens)
    # A terminal may draw its cursor as a hollow block: one box is allowed.
    check(hollow <= 1, "%d cells drawn as boxes" % hollow)
    check(after == before, "keys after the program %r, before it %r" % (after, before))
    return "cat -v: %s" % before.decode("ascii", "replace").strip()


# -- a window made too narrow and wide again, in a terminal that reflows its lines --------

def pixels(image):
    return [tuple(row) for row in image.rgb_rows()]


def cursor_pixels(image):
    """Light pixels in the cell right of the green display value, where the cursor stands."""
    digits = [p for _, points in shapes(image, green) for p in points]
    right = max(x for x, _ in digits)
    top, bottom = min(y for _, y in digits), max(y for _, y in digits)
    rows = list(image.rgb_rows())
    return sum(1 for y in range(top, bottom + 1) for x in range(right + 2, right + 10)
               if min(rows[y][x]) > 150)


def in_rxvt_unicode(resize):
    """Its cursor, which rxvt-unicode draws in its default foreground colour (black here),
    shows on the panel. With resize: rxvt-unicode rewraps the lines of a window made
    narrower and joins them again when it is widened; the screen after that must be the
    one before it."""
    return lambda: rxvt_case(resize)


def rxvt_case(resize):
    skip_unless_installed(TOOLS + [("urxvt", "rxvt-unicode")])
    work = tempfile.mkdtemp(prefix="zorbix-reflow-")
    display = Display()
    term = None
    try:
        # Lines before it, so that the narrow window pushes some of the panel's into the
        # scrollback and widening brings them back.
        script = 'seq 8; "$0"; echo $? > status; sleep 60'
        # As in in_terminal: an emulator that ends before its window ever showed gets one
        # more start (seen with rxvt-unicode too on a loaded machine).
        for attempt in (1, 2):
            term = subprocess.Popen(
                ["urxvt", "+sb", "-geometry", "80x25+0+0", "-e", "sh", "-c", script, BINARY],
                env=display.env({"LANG": "C.UTF-8"}), cwd=work,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            try:
                focus(display, term)
                break
            except TerminalGone:
                if attempt == 2:
                    raise
        deadline = time.monotonic() + 15
        while not shapes(display.screenshot(), green):
            check(time.monotonic() < deadline, "no panel appeared")
            time.sleep(0.2)
        type_keys(display, ["1", "2", "3"])
        time.sleep(0.5)
        shot = display.screenshot()
        if not resize:
            check(cursor_pixels(shot) > 20, "no cursor to be seen right of the display value")
        if resize:
            before = pixels(shot)
            display.xdotool("windowsize", "--usehints", display.window, "60", "25")
            time.sleep(1.0)
            narrow_markers = len(shapes(display.screenshot(), yellow))
            display.xdotool("windowsize", "--usehints", display.window, "80", "25")
            time.sleep(1.0)
            after = pixels(display.screenshot())
            check(len(after) == len(before), "the window did not come back to its size")
            differ = [(x, y) for y, (a, b) in enumerate(zip(before, after))
                      for x, (p, q) in enumerate(zip(a, b)) if p != q]
            check(not differ, "%d pixels differ from the screen before the resize, within %r"
                  % (len(differ), (min(differ), max(differ)) if differ else None))
            check(narrow_markers == 0, "the markers showed in the narrow window, not the message alone")
        type_keys(display, ["alt+x"])
        status = wait_file(os.path.join(work, "status"), "the program's end after Alt+X").strip()
        check(status == b"0", "exit status %r after Alt+X" % status)
    except AssertionError as e:
        failed_with_screenshot(display, "rxvt-unicode-resize" if resize else "rxvt-unicode", e)
    finally:
        stop_terminal(term)
        display.close()
        shutil.rmtree(work, ignore_errors=True)


# The cases of each terminal, as the command line names it.
CASES = {name: [("real terminal: " + name, in_terminal(name))] for name in TERMINALS}
CASES["rxvt-unicode"] = [
    ("rxvt-unicode: the cursor shows on the panel", in_rxvt_unicode(False)),
    ("rxvt-unicode: window too narrow, then wide again", in_rxvt_unicode(True)),
]


def main():
    global BINARY, REFERENCE
    chosen = sys.argv[2:] or list(CASES)
    if len(sys.argv) < 2 or any(name not in CASES for name in chosen):
        print("usage: test_real_terminals.py PATH-TO-ZORBIX [%s]..." % "|".join(CASES))
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    REFERENCE = reference_records()
    assert REFERENCE.count(b"\r\n\r\n") == SAVES, "reference run saved %r" % REFERENCE
    return run_cases([case for name in chosen for case in CASES[name]])


if __name__ == "__main__":
    sys.exit(main())
