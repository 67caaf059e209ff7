"""Feeds one corpus of key scripts through a pipe to two builds of the calculator and requires
the same final screen, results file and exit status from both, byte for byte.

The corpus: every key sequence that the end-to-end tests type (read from their sources), and
a number of random scripts heavy in function keys, angle units, powers, memory and F2. Most
scripts end by the end of their input, as a user's piped keys do; every tenth ends by Alt+X.
Before the corpus, each build must end at the end of a short script's input at all.

Usage: compare_builds.py --native PATH (--other 'COMMAND ...' | --wine PATH.exe) [--random N]
                         [--seed S] [--concurrent N]
  e.g. --other 'qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/zorbix', or
  --wine build-windows/zorbix.exe: the Windows build under wine (WINEPREFIX and WINEDEBUG
  as the caller set them), whose screen may end its lines in CR LF; the results files are
  still compared byte for byte.
With --concurrent N, N processes of each build then save at once into one results file,
many times each, and every record must come out whole. With --interrupt, each build gets
SIGINT while it waits for a key (under wine that is the console's Ctrl+C event), and both
must end with 130 and the same final screen.
Prints the first differences and "N passed, M failed".
"""

import argparse
import ast
import concurrent.futures
import fcntl
import os
import random
import re
import shlex
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

E2E_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e")

# Key names as the end-to-end tests give them to tmux, and the bytes an xterm-like terminal
# sends for them.
KEY_BYTES = {
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
    "F5": b"\x1b[15~", "F6": b"\x1b[17~", "F7": b"\x1b[18~", "F8": b"\x1b[19~",
    "F9": b"\x1b[20~", "F10": b"\x1b[21~", "F11": b"\x1b[23~", "F12": b"\x1b[24~",
    "DC": b"\x1b[3~", "IC": b"\x1b[2~", "Home": b"\x1b[H", "End": b"\x1b[F",
    "PPage": b"\x1b[5~", "NPage": b"\x1b[6~", "Up": b"\x1b[A", "Down": b"\x1b[B",
    "Right": b"\x1b[C", "Left": b"\x1b[D", "Enter": b"\r", "BSpace": b"\x7f", "Tab": b"\t",
    "Space": b" ", "M-F4": b"\x1b[1;3S", "Escape": b"\x1b",
}
# A lone Esc is told from the start of a sequence by a pause: the script is cut there.
ESCAPE = b"\x1b"
EXIT = b"\x1bx"  # Alt+X
ENDS_BY_EXIT = 10  # every tenth script ends by Alt+X, the others by the end of the input
END_TIMEOUT = 30.0  # for the first script: a start under wine on a loaded machine included


def key_bytes(name):
    """The bytes of one tmux key name, or None for a name this table does not know."""
    if name in KEY_BYTES:
        return KEY_BYTES[name]
    m = re.fullmatch(r"C-([a-z@\[\\\]^_])", name)
    if m:
        return bytes([ord(m.group(1)) & 0x1F])
    m = re.fullmatch(r"M-(.)", name)
    if m:
        return b"\x1b" + m.group(1).encode()
    if len(name) == 1:
        return name.encode()
    return None


def typed_keys(steps):
    """test_calculate's notation: literal text with <Name> for a key name."""
    out = []
    for step in re.split(r"(<[A-Za-z0-9-]+>)", steps):
        if re.fullmatch(r"<[A-Za-z0-9-]+>", step):
            out.append(("key", step[1:-1]))
        elif step:
            out.append(("text", step))
    return out


def e2e_scripts():
    """(name, tokens) for every case function of the end-to-end tests that types keys: its
    pane.keys and pane.text calls with constant arguments, in order, and the chains of
    test_calculate (typed through a helper)."""
    scripts = []
    for file in sorted(os.listdir(E2E_DIR)):
        if not (file.startswith("test_") and file.endswith(".py")):
            continue
        with open(os.path.join(E2E_DIR, file), encoding="utf-8") as f:
            tree = ast.parse(f.read())
        for node in ast.walk(tree):
            if isinstance(node, ast.Assign) and any(
                    isinstance(t, ast.Name) and t.id == "CHAINS" for t in node.targets):
                for element in node.value.elts:
                    name, keys = element.elts[0].value, element.elts[1].value
                    scripts.append(("%s: %s" % (file, name), typed_keys(keys)))
            if not isinstance(node, ast.FunctionDef):
                continue
            tokens = []
            calls = [n for n in ast.walk(node) if isinstance(n, ast.Call)
                     and isinstance(n.func, ast.Attribute) and n.func.attr in ("keys", "text")]
            for call in sorted(calls, key=lambda c: (c.lineno, c.col_offset)):
                if not all(isinstance(a, ast.Constant) and isinstance(a.value, str) for a in call.args):
                    continue
                kind = "key" if call.func.attr == "keys" else "text"
                tokens.extend((kind, a.value) for a in call.args)
            if tokens:
                scripts.append(("%s: %s" % (file, node.name), tokens))
    return scripts


NUMBERS = ["0", "1", "2", "3", "7", "10", "0.5", "0.1", "1.5", "2.5", "30", "45", "60", "90",
           "180", "200", "270", "360", "400", "1000", "3.14159265358979", "2.718281828459045",
           "0.000001", "123456789012345678901", "99999999999999999999", "0.333333333333333",
           "1755", "1754", "4931", "4932", "11356", "11357", "37778931862957161699328",
           "1,25", "6.02214076", "1.00000000000000001", "0.999999999999999999", ".5", "5.",
           "12.345", "65535", "2147483647", "2147483648", "100000000000000000000000000000000000"]
FUNCTIONS = "sctTSCrRQqhHgGlLeEiI!%pkKnN<>"
OPERATORS = ["+", "-", "*", "/", "^", "=", "&", "o", "x", "\\", ";", "<Enter>"]


def random_number(rng):
    n = rng.choice(NUMBERS)
    if rng.random() < 0.3:
        digits = rng.randint(1, 22)
        n = "".join(rng.choice("0123456789") for _ in range(digits))
        if rng.random() < 0.6:
            cut = rng.randint(0, len(n))
            n = n[:cut] + "." + n[cut:]
    if rng.random() < 0.15:
        n += "#"  # the sign key
    return n


def random_script(rng):
    """Mostly the Dez mode: numbers, function keys, angle units, powers, memory and F2,
    with now and then another mode, Del and Backspace."""
    parts = []
    for _ in range(rng.randint(4, 30)):
        r = rng.random()
        if r < 0.28:
            parts.append(random_number(rng))
        elif r < 0.52:
            parts.append(rng.choice(FUNCTIONS))
        elif r < 0.66:
            parts.append(rng.choice(OPERATORS))
        elif r < 0.72:
            parts.append(random_number(rng) + "^" + random_number(rng) + "=")
        elif r < 0.80:
            parts.append("<%s>" % rng.choice(["F8", "F9", "F10"]))
        elif r < 0.88:
            parts.append("M" + rng.choice(["+", "-", "R", "C", "X", "r", "c", "5"]))
        elif r < 0.93:
            parts.append("<F2>")
        elif r < 0.96:
            parts.append("<%s>" % rng.choice(["F4", "F5", "F6", "F7", "F5", "F5"]))
        else:
            parts.append(rng.choice(["<DC>", "<BSpace>"]))
    parts.append("<F2>")
    return typed_keys("".join(parts))


def chunks(tokens, exit_key=False):
    """The bytes of a script, cut after each lone Esc, with Alt+X after them if exit_key;
    unknown key names are left out."""
    out = [b""]
    for kind, value in tokens:
        data = value.encode("cp437", "replace") if kind == "text" else key_bytes(value)
        if data is None:
            continue
        out[-1] += data
        if data == ESCAPE:
            out.append(b"")
    if exit_key:
        out[-1] += EXIT
    return out


def unread_bytes(fd):
    buf = fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", buf)[0]


def run(command, parts, timeout):
    """The final screen (standard output), results file, standard error and exit status."""
    with tempfile.TemporaryDirectory(prefix="zorbix-corpus-") as cwd:
        p = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        start = time.monotonic()
        try:
            for i, part in enumerate(parts):
                p.stdin.write(part)
                p.stdin.flush()
                if i + 1 < len(parts):
                    # The lone Esc at the end of this part: wait until the program has read
                    # it, then longer than its Esc wait, before the next key.
                    while unread_bytes(p.stdin.fileno()) > 0 and time.monotonic() - start < timeout:
                        time.sleep(0.005)
                    time.sleep(0.3)
        except BrokenPipeError:
            pass
        try:
            out, err = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
            return ("timeout", out, b"", err)
        results = b""
        path = os.path.join(cwd, "ERGEBNIS.TXT")
        if os.path.exists(path):
            with open(path, "rb") as f:
                results = f.read()
        return (p.returncode, out, results, err)


def concurrent_saves(command, processes, saves, timeout):
    """processes programs in one directory, each typing its own number and then F2 saves
    times, all at once: every record of the file must be whole and each program's saves all
    there. Empty when they are, else what went wrong."""
    with tempfile.TemporaryDirectory(prefix="zorbix-saves-") as cwd:
        # The first saves race for the marks: a cut outside the lock would drop a record.
        with open(os.path.join(cwd, "ERGEBNIS.TXT"), "wb") as f:
            f.write(b"earlier\r\n\x1a\x1a")
        running = []
        for p in range(processes):
            keys = str(1000 + p).encode() + KEY_BYTES["F2"] * saves + EXIT
            proc = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            running.append((proc, keys))
        # Every program gets its keys only once all are started, so that they save together.
        for proc, keys in running:
            proc.stdin.write(keys)
            proc.stdin.close()
        statuses = []
        for proc, _ in running:
            try:
                statuses.append(proc.wait(timeout=timeout))
            except subprocess.TimeoutExpired:
                proc.kill()
                statuses.append("timeout")
        if any(status != 0 for status in statuses):
            return "exit statuses %r" % statuses
        with open(os.path.join(cwd, "ERGEBNIS.TXT"), "rb") as f:
            data = f.read()
    if not data.startswith(b"earlier\r\n"):
        return "the earlier content is gone"
    records = data[len(b"earlier\r\n"):].split(b"\r\n\r\n")
    if records[-1] != b"":
        return "the file ends inside a record: %r" % records[-1][-80:]
    expected = {}
    for p in range(processes):
        record = (b"Deg\r\nPuffer=%d\r\nx=0.000000000000000000\r\nhexa=$0\r\n"
                  b"y=0.000000000000000000\r\nhexb=$0" % (1000 + p))
        expected[record] = saves
    counts = {}
    for record in records[:-1]:
        counts[record] = counts.get(record, 0) + 1
    if counts != expected:
        torn = sum(n for r, n in counts.items() if r not in expected)
        return "%d records torn or foreign, %d whole of %d" % (
            torn, sum(counts.values()) - torn, processes * saves)
    return ""


def interrupted(command, timeout):
    """(status, final screen) of a program sent SIGINT while it waits for a key: its input
    stays open until it has ended."""
    with tempfile.TemporaryDirectory(prefix="zorbix-interrupt-") as cwd:
        p = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        p.stdin.write(b"42")
        p.stdin.flush()
        start = time.monotonic()
        while unread_bytes(p.stdin.fileno()) > 0 and time.monotonic() - start < timeout:
            time.sleep(0.01)
        time.sleep(0.5)  # read, shown, and waiting again
        p.send_signal(signal.SIGINT)
        try:
            p.wait(timeout=timeout)  # the screen's text is far below a pipe's capacity
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return ("timeout", p.stdout.read())
        p.stdin.close()
        return (p.returncode, p.stdout.read())


def first_difference(a, b):
    """The first line that differs between two outputs, each side's."""
    la, lb = a.splitlines(), b.splitlines()
    for x, y in zip(la, lb):
        if x != y:
            return x.decode("utf-8", "replace"), y.decode("utf-8", "replace")
    n = min(len(la), len(lb))
    return (b"\n".join(la[n:n + 1]).decode("utf-8", "replace") or "(end)",
            b"\n".join(lb[n:n + 1]).decode("utf-8", "replace") or "(end)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--other", help="command line of the other build")
    parser.add_argument("--wine", help="the Windows build, run under wine")
    parser.add_argument("--concurrent", type=int, default=0,
                        help="processes of each build saving into one file at once")
    parser.add_argument("--saves", type=int, default=150, help="saves of each such process")
    parser.add_argument("--interrupt", action="store_true",
                        help="SIGINT to each build while it waits for a key")
    parser.add_argument("--random", type=int, default=300)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    if (args.other is None) == (args.wine is None):
        parser.error("give one of --other and --wine")
    if args.wine is not None:
        args.other = "wine " + shlex.quote(os.path.abspath(args.wine))

    rng = random.Random(args.seed)
    corpus = e2e_scripts()
    corpus += [("random %d" % i, random_script(rng)) for i in range(args.random)]
    native = [os.path.abspath(args.native)]
    # The programs run in directories of their own: paths given relative to here made absolute.
    other = [os.path.abspath(w) if os.path.exists(w) else w for w in shlex.split(args.other)]

    def both(parts, timeout):
        a = run(native, parts, timeout)
        b = run(other, parts, timeout)
        if args.wine is not None:  # line ends aside
            b = (b[0], b[1].replace(b"\r\n", b"\n"), b[2], b[3])
        return a, b

    # A build that does not end at the end of its input would take the whole timeout on
    # nearly every script of the corpus: that is found first, and alone.
    a, b = both([b"2+3="], END_TIMEOUT)
    if a[0] != 0 or b[0] != 0 or a[1] != b[1]:
        print("END OF INPUT: keys '2+3=' through a pipe that then closes: native status %r, "
              "other %r; screens %s" % (a[0], b[0], "the same" if a[1] == b[1] else "differ"))
        print("0 passed, 1 failed")
        return 1

    def compare(numbered):
        index, (name, tokens) = numbered
        parts = chunks(tokens, exit_key=index % ENDS_BY_EXIT == 0)
        return (name, parts) + both(parts, args.timeout)

    passed = failed = 0
    shown = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, parts, a, b in pool.map(compare, enumerate(corpus)):
            if a[:3] == b[:3] and a[0] != "timeout":
                passed += 1
                continue
            failed += 1
            if shown < 5:
                shown += 1
                print("DIFFERENT: %s\n  keys %r" % (name, b"".join(parts)))
                if a[0] != b[0]:
                    print("  status: native %r, other %r" % (a[0], b[0]))
                for label, i in (("screen", 1), ("results file", 2)):
                    if a[i] != b[i]:
                        first = first_difference(a[i], b[i])
                        print("  %s, first different line:\n    native %r\n    other  %r" % (label, *first))
                if b[3]:
                    print("  other's standard error: %r" % b[3][:500])
    for label, command in (("native", native), ("other", other)):
        if args.concurrent > 0:
            problem = concurrent_saves(command, args.concurrent, args.saves, args.timeout)
            if problem:
                failed += 1
                print("CONCURRENT SAVES, %s build: %s" % (label, problem))
            else:
                passed += 1
    if args.interrupt:
        a, b = interrupted(native, args.timeout), interrupted(other, args.timeout)
        if args.wine is not None:
            b = (b[0], b[1].replace(b"\r\n", b"\n"))
        if a == b and a[0] == 130:
            passed += 1
        else:
            failed += 1
            print("INTERRUPTED: native status %r, other %r; screens %s" % (
                a[0], b[0], "the same" if a[1] == b[1] else "differ"))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
