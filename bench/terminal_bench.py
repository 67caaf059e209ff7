#!/usr/bin/env python3
"""Benchmarks of zorbix in a pseudo-terminal: key round trip against a raw-mode echo
program (the floor), the Esc key's round trip on a terminal with the enhanced keyboard,
bytes written per key against the fewest that redraw only the changed cells, and start-up
time and peak memory, also with the answers of such a terminal. Each result line ends with
its goal and whether it was met; lines without a goal say what they are for.

Usage: terminal_bench.py ZORBIX RAW_ECHO [--keys N]
"""
import argparse
import fcntl
import os
import random
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

# The terminal emulator shared with the end-to-end tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from vtscreen import Screen  # noqa: E402

ROWS, COLS = 25, 80

# What a terminal with the enhanced keyboard (kitty) answers to the start-up queries before
# the cursor answer; and the Esc key as it then sends it.
ENHANCED_ANSWERS = b"\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;26c\x1b[?0u"
ENHANCED_ESC = b"\x1b[27u"


def goal(met, text):
    """The end of a result line: its goal and whether the measurement met it."""
    return f"goal {text}: {'met' if met else 'NOT MET'}"


class PtyProgram:
    """A program on the slave side of a fresh pseudo-terminal; we are its terminal."""

    def __init__(self, argv, rows=ROWS, cols=COLS, answers=b""):
        self.answers = answers  # sent before the cursor answer
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0), close_fds=True)
        os.close(slave)
        self.pending = b""

    def read(self, timeout):
        """Bytes that arrive within timeout seconds (answering cursor queries)."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return b""
        if b"\x1b[6n" in data:
            os.write(self.master, self.answers + b"\x1b[1;1R")
            data = data.replace(b"\x1b[6n", b"")
        return data

    def read_burst(self, first_timeout=2.0, settle=0.0):
        """The next burst of output: waits for the first bytes, then for settle seconds
        more; an empty result means nothing came."""
        data = self.read(first_timeout)
        while data and settle > 0:
            more = self.read(settle)
            if not more:
                break
            data += more
        return data

    def send(self, data):
        os.write(self.master, data)

    def close(self):
        try:
            self.send(b"\x03")
        except OSError:
            pass
        try:
            self.proc.wait(timeout=2)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)


def move_cost(frm, to):
    """Bytes of the shortest cursor move from frm to to (row, col), 0-based."""
    (r0, c0), (r1, c1) = frm, to
    if (r0, c0) == (r1, c1):
        return 0
    cup = len(f"\x1b[{r1 + 1};{c1 + 1}H")
    options = [cup]
    vertical = 0 if r0 == r1 else len(f"\x1b[{abs(r1 - r0)}A")
    if c1 == c0:
        options.append(vertical)
    elif c1 < c0:
        options.append(vertical + min(c0 - c1, len(f"\x1b[{c0 - c1}D")))
    else:
        options.append(vertical + len(f"\x1b[{c1 - c0}C"))
    options.append(vertical + 1 + (len(f"\x1b[{c1}C") if c1 else 0))  # CR, then right
    return min(options)


def minimum_bytes(before, after):
    """The fewest bytes that redraw only the cells that changed, with the cheapest moves
    and colour changes, and leave the cursor where it ends."""
    (cells0, cursor0, colour), (cells1, cursor1, _) = before, after
    total, pos = 0, cursor0
    for r in range(len(cells1)):
        c = 0
        while c < len(cells1[r]):
            if cells0[r][c] == cells1[r][c]:
                c += 1
                continue
            move = move_cost(pos, (r, c))
            if pos[0] == r and pos[1] < c:  # or rewrite the unchanged cells in between
                move = min(move, sum(len(ch.encode()) for ch, _ in cells1[r][pos[1]:c]))
            total += move
            while c < len(cells1[r]) and cells0[r][c] != cells1[r][c]:
                ch, col = cells1[r][c]
                if col != colour and not (ch == " "):
                    total += len(f"\x1b[{col}m")
                    colour = col
                total += len(ch.encode())
                c += 1
            pos = (r, c)
    return total + move_cost(pos, cursor1)


class DezModel:
    """Enough of the Dez mode to know which keys change the display."""

    def __init__(self):
        self.entry, self.x, self.y, self.pending, self.shown = None, 0, 0, None, "0"

    @staticmethod
    def value(text):
        try:
            return int(text)
        except ValueError:
            return 0

    def press(self, key):
        if key.isdigit():
            self.entry = key if self.entry in (None, "0") else self.entry + key
            self.shown = self.entry
        elif key == "\x1b":
            self.entry, self.x, self.y, self.shown = "0", 0, 0, "0"
        elif key == "#":
            if self.entry is None:
                self.entry = self.shown
            if self.entry != "0":
                self.entry = self.entry[1:] if self.entry.startswith("-") else "-" + self.entry
            self.x = self.value(self.entry)
            self.shown = self.entry
        elif key in "+*":
            if self.entry:
                self.x = self.value(self.entry)
            if self.pending == "+":
                self.x = self.y + self.x
            elif self.pending == "*":
                self.x = self.y * self.x
            self.pending, self.entry, self.y = key, None, self.x
            self.shown = str(self.x)


def key_stream(n, seed=1):
    """n keys (digits, operators, Esc) each of which changes the display."""
    rng = random.Random(seed)
    model, keys = DezModel(), []
    while len(keys) < n:
        candidates = list("0123456789") * 3 + ["+", "+", "*", "#", "\x1b"]
        rng.shuffle(candidates)
        for key in candidates:
            trial = DezModel()
            trial.__dict__.update(model.__dict__)
            trial.press(key)
            if trial.shown != model.shown and len(trial.shown) < 30 and abs(trial.x) < 10**15:
                model.press(key)
                keys.append(key)
                break
    return keys


def start(argv, answers=b""):
    """Starts argv and reads its first screen: the whole panel, or for the echo program
    nothing at all."""
    prog = PtyProgram(argv, answers=answers)
    first = b""
    if "zorbix" in os.path.basename(argv[0]):
        deadline = time.perf_counter() + 3
        while not panel_drawn(first) and time.perf_counter() < deadline:
            first += prog.read(3)
    return prog, first


def round_trips(zorbix, echo, keys):
    """Each key to zorbix and then to the echo program, waiting for each one's answer, so
    that the two share every moment of the machine; the times of both, key by key."""
    z, _ = start(zorbix)
    e, _ = start(echo)
    z_times, e_times, esc_times, misses = [], [], [], 0
    for key in keys:
        t0 = time.perf_counter()
        z.send(key.encode())
        answer = z.read_burst(1.0)
        t1 = time.perf_counter()
        if key == "\x1b":
            esc_times.append(t1 - t0)
            continue
        if not answer or not echo_after(e, key.encode(), t1 - t0, z_times, e_times):
            misses += 1
    z.close()
    e.close()
    return z_times, e_times, esc_times, misses


def timed_answer(prog, data):
    """Seconds from sending data to prog until its answer arrives, or None without one."""
    t0 = time.perf_counter()
    prog.send(data)
    return time.perf_counter() - t0 if prog.read_burst(1.0) else None


def echo_after(echo, data, z_time, z_times, e_times):
    """Times the echo program's answer to data; records both times. False when it did not
    answer."""
    e_time = timed_answer(echo, data)
    if e_time is None:
        return False
    z_times.append(z_time)
    e_times.append(e_time)
    return True


def enhanced_esc_round_trips(zorbix, echo, count):
    """On a terminal with the enhanced keyboard: a digit, then the Esc key that clears it,
    timed, and the same bytes to the echo program, so that both share every moment; who
    goes first alternates. Both programs and this one run on one processor: unpinned, on a
    busy machine, the floor alone came out at 13 us in one run and 50 us in the next,
    depending on where each program woke up."""
    cpus = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {min(cpus)})  # the programs started now inherit it
    try:
        z, _ = start(zorbix, ENHANCED_ANSWERS)
        e, _ = start(echo)
        z_times, e_times, misses = [], [], 0
        for i in range(count):
            z.send(str(1 + i % 9).encode())
            z.read_burst(1.0)
            if i % 2 == 0:
                z_time = timed_answer(z, ENHANCED_ESC)
                e_time = timed_answer(e, ENHANCED_ESC)
            else:
                e_time = timed_answer(e, ENHANCED_ESC)
                z_time = timed_answer(z, ENHANCED_ESC)
            if z_time is None or e_time is None:
                misses += 1
                continue
            z_times.append(z_time)
            e_times.append(e_time)
        z.close()
        e.close()
    finally:
        os.sched_setaffinity(0, cpus)
    return z_times, e_times, misses


def bytes_per_kind(argv):
    """Bytes written for each kind of key against the minimum for the same change."""
    kinds = {
        "digit": ["1", "2", "3", "4", "5", "6", "7", "8"],
        "result": ["+", "9", "="],
        "error": ["/", "0", "="],
        "dismiss": ["+"],
        "mode switch": ["\x1b[17~", "\x1b[15~", "\x1b[18~", "\x1b[15~"],
        "clear": ["7", "\x1b"],
    }
    prog, first = start(argv)
    screen = Screen()
    screen.feed(first)
    report = {}
    for kind, keys in kinds.items():
        sent = minimum = 0
        for key in keys:
            before = screen.snapshot()
            prog.send(key.encode())
            data = prog.read_burst(1.0, settle=0.03 if key == "\x1b" or kind == "error" else 0)
            screen.feed(data)
            sent += len(data)
            minimum += minimum_bytes(before, screen.snapshot())
        report[kind] = (sent, minimum)
    prog.close()
    return report


def first_output(argv, done, answers=b""):
    """Seconds from starting argv in a pty until done(output so far) holds, and the
    program's peak resident memory then (VmHWM, in KiB)."""
    prog = PtyProgram(argv, answers=answers)
    data = b""
    deadline = time.perf_counter() + 3
    while not done(data) and time.perf_counter() < deadline:
        data += prog.read(3)
    elapsed = time.perf_counter() - prog.started
    peak = 0
    try:
        with open("/proc/%d/status" % prog.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    peak = int(line.split()[1])
    except OSError:
        pass
    prog.close()
    return elapsed, peak


BOTTOM_ROW = ("└" + "─" * 68 + "┘").encode()


def panel_drawn(data):
    """The whole panel is on the screen: the first render reached its bottom row (rows are
    drawn from the top; the display's "0" and the markers come before it)."""
    return BOTTOM_ROW in data


def startup(argv, runs):
    """Time from exec to the whole panel on the screen, against the time a trivial program
    takes to its first output in the same pseudo-terminal, and the peak resident memory;
    and the same time on a terminal that answers every start-up query as one with the
    enhanced keyboard does (which then also gets the mode turned on)."""
    times, enhanced, floors, peaks = [], [], [], []
    for _ in range(runs):
        elapsed, peak = first_output(argv, panel_drawn)
        times.append(elapsed)
        peaks.append(peak)
        elapsed, _ = first_output(argv, panel_drawn, ENHANCED_ANSWERS)
        enhanced.append(elapsed)
        floor, _ = first_output(["/bin/echo", "0"], lambda data: b"0" in data)
        floors.append(floor)
    return times, enhanced, floors, peaks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zorbix")
    ap.add_argument("raw_echo")
    ap.add_argument("--keys", type=int, default=3000)
    ap.add_argument("--startups", type=int, default=30)
    ap.add_argument("--escs", type=int, default=500)
    args = ap.parse_args()

    keys = key_stream(args.keys)
    z_times, e_times, esc_times, misses = round_trips([args.zorbix], [args.raw_echo], keys)
    z_med, e_med = statistics.median(z_times), statistics.median(e_times)
    pair = statistics.median(z / e for z, e in zip(z_times, e_times))
    print(f"key round trip: {len(z_times)} keys, interleaved with the echo floor "
          f"({misses} without an answer)")
    print(f"  zorbix median {z_med * 1e6:.1f} us, raw echo median {e_med * 1e6:.1f} us, "
          f"ratio of medians {z_med / e_med:.2f}, median of pair ratios {pair:.2f}; "
          + goal(pair <= 1.5, "median of pair ratios <= 1.5"))
    if esc_times:
        print(f"  Esc alone: median {statistics.median(esc_times) * 1e3:.2f} ms "
              f"(no goal: shows the decoder's 25 ms wait plus the floor)")

    z_esc, e_esc, esc_misses = enhanced_esc_round_trips([args.zorbix], [args.raw_echo], args.escs)
    if z_esc:
        z_med, e_med = statistics.median(z_esc), statistics.median(e_esc)
        pair = statistics.median(z / e for z, e in zip(z_esc, e_esc))
        print(f"Esc on a terminal with the enhanced keyboard ({ENHANCED_ESC!r}): {len(z_esc)} "
              f"presses ({esc_misses} without an answer)")
        print(f"  zorbix median {z_med * 1e6:.1f} us, raw echo median {e_med * 1e6:.1f} us, "
              f"ratio of medians {z_med / e_med:.2f}, median of pair ratios {pair:.2f}; "
              + goal(pair <= 1.1, "median of pair ratios <= 1.1, no 25 ms wait"))

    report = bytes_per_kind([args.zorbix])
    total_sent = sum(s for s, _ in report.values())
    total_min = sum(m for _, m in report.values())
    print("bytes per key kind (sent / minimum):")
    for kind, (sent, minimum) in report.items():
        print(f"  {kind:12s} {sent:5d} / {minimum:5d}  ratio {sent / max(minimum, 1):.2f} "
              f"(no goal of its own: part of the mean below)")
    ratios = [s / max(m, 1) for s, m in report.values()]
    print(f"  overall {total_sent / max(total_min, 1):.2f}, mean of kinds "
          f"{statistics.mean(ratios):.2f}; " + goal(statistics.mean(ratios) <= 1.3,
                                                    "mean of kinds <= 1.3"))

    times, enhanced, floors, peaks = startup([args.zorbix], args.startups)
    median, floor = statistics.median(times), statistics.median(floors)
    peak = statistics.median(peaks) / 1024
    print(f"start-up to panel: median {median * 1e3:.2f} ms from starting the process, "
          f"{(median - floor) * 1e3:.2f} ms beyond /bin/echo's first output ({floor * 1e3:.2f} ms); "
          + goal(median - floor < 0.005, "< 5 ms beyond /bin/echo"))
    print(f"peak resident memory at the panel: median {peak:.2f} MiB; " + goal(peak < 4, "< 4 MiB"))
    enhanced_median = statistics.median(enhanced)
    print(f"start-up answering every query as a terminal with the enhanced keyboard does: median "
          f"{enhanced_median * 1e3:.2f} ms, {(enhanced_median - median) * 1e3:+.2f} ms against the "
          f"cursor answer alone; " + goal(enhanced_median - median < 0.001,
                                          "< 1 ms more: the queries share the cursor query's round trip"))


if __name__ == "__main__":
    sys.exit(main())
