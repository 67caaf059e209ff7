"""Records what the calculator sends to a terminal, key by key, and compares another build
with the recording: a restructure of the code must leave every byte as it was.

Each script of the corpus (the key sequences of the end-to-end tests and random scripts,
the same as tests/platform/compare_builds.py feeds through a pipe) runs in a pseudo-terminal
of 80x25 whose start-up answer puts the cursor on row 3. The keys go one at a time; after
each, everything the program writes until it has been quiet for a while is that key's
output. Also kept: the exit status, standard error and the results file. The end-to-end
scripts run once more with LANG=C, where the program draws with the DEC line-drawing set.

Usage:
  pty_corpus.py record --binary PATH --out FILE [--random N] [--seed S]
  pty_corpus.py compare --binary PATH --corpus FILE
compare prints the first differences and "N same, M different".
"""

import argparse
import concurrent.futures
import fcntl
import importlib.util
import json
import os
import random
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "compare_builds", os.path.join(HERE, "..", "platform", "compare_builds.py"))
compare_builds = importlib.util.module_from_spec(spec)
spec.loader.exec_module(compare_builds)

CURSOR_QUERY = b"\x1b[6n"
CURSOR_ANSWER = b"\x1b[3;1R"
QUIET_S = 0.06      # a key's output has ended when nothing more came for this long
ESC_QUIET_S = 0.35  # after a lone Esc: longer than the program's wait for a sequence
LIMIT_S = 10.0      # the longest any one key may take
FIELDS = ("status", "frames", "results", "stderr")


def keys_of(tokens):
    """The script's keys as separate byte strings, Alt+X at the end."""
    keys = []
    for kind, value in tokens:
        if kind == "text":
            keys.extend(bytes([b]) for b in value.encode("cp437", "replace"))
        else:
            data = compare_builds.key_bytes(value)
            if data is not None:
                keys.append(data)
    keys.append(compare_builds.EXIT)
    return keys


def read_until_quiet(fd, quiet, limit=LIMIT_S):
    out = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:  # the program ended and the terminal hung up
            break
        if not data:
            break
        out += data
    return out


def run(binary, keys, lang):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    # No echo: keys sent after the program ended (and restored the terminal) are not output.
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    env = dict(os.environ, TERM="xterm", LANG=lang, LC_ALL=lang)
    with tempfile.TemporaryDirectory(prefix="zorbix-pty-") as cwd:
        p = subprocess.Popen([binary], cwd=cwd, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                             env=env, start_new_session=True)
        os.close(slave)
        frames = []
        start = b""
        end = time.monotonic() + LIMIT_S
        while CURSOR_QUERY not in start and time.monotonic() < end:
            start += read_until_quiet(master, 0.05, 0.5)
        os.write(master, CURSOR_ANSWER)
        start += read_until_quiet(master, QUIET_S)
        frames.append(start.hex())
        for key in keys:
            if p.poll() is not None:
                break
            try:
                os.write(master, key)
            except OSError:
                break
            frames.append(read_until_quiet(master, ESC_QUIET_S if key == b"\x1b" else QUIET_S).hex())
        try:
            status = p.wait(timeout=LIMIT_S)
        except subprocess.TimeoutExpired:
            p.kill()
            status = "timeout"
        frames.append(read_until_quiet(master, 0.02, 1.0).hex())
        # Whether a key after the last one the program read was still sent is a race, and
        # so is whether the last output came before the end or after it.
        while frames and not frames[-1]:
            frames.pop()
        if len(frames) >= 2 and status != "timeout":
            frames[-2:] = [frames[-2] + frames[-1]]
        os.close(master)
        err = p.stderr.read()
        p.stderr.close()
        results = b""
        path = os.path.join(cwd, "ERGEBNIS.TXT")
        if os.path.exists(path):
            with open(path, "rb") as f:
                results = f.read()
    return {"status": status, "frames": frames, "results": results.hex(), "stderr": err.hex()}


def corpus(count, seed):
    rng = random.Random(seed)
    cases = []
    for name, tokens in compare_builds.e2e_scripts():
        cases.append((name, "C.UTF-8", keys_of(tokens)))
        cases.append((name + " (LANG=C)", "C", keys_of(tokens)))
    for i in range(count):
        cases.append(("random %d" % i, "C.UTF-8", keys_of(compare_builds.random_script(rng))))
    return cases


def run_all(binary, cases, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(lambda c: run(binary, c[2], c[1]), cases))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["record", "compare"])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--out")
    parser.add_argument("--corpus")
    parser.add_argument("--random", type=int, default=300)
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", help="compare only the cases whose name contains this")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    if args.mode == "record":
        cases = corpus(args.random, args.seed)
        got = run_all(binary, cases, args.jobs)
        with open(args.out, "w", encoding="ascii") as f:
            json.dump({"random": args.random, "seed": args.seed,
                       "cases": [dict(name=c[0], lang=c[1], keys=[k.hex() for k in c[2]], **g)
                                 for c, g in zip(cases, got)]}, f)
        print("%d cases recorded" % len(cases))
        return 0

    with open(args.corpus, encoding="ascii") as f:
        recorded = json.load(f)["cases"]
    if args.only:
        recorded = [c for c in recorded if args.only in c["name"]]
    cases = [(c["name"], c["lang"], [bytes.fromhex(k) for k in c["keys"]]) for c in recorded]
    got = run_all(binary, cases, args.jobs)
    # A key's output cut in two by a busy machine is told from a real difference by running
    # the case again: twice more, alone.
    for i, (case, want) in enumerate(zip(cases, recorded)):
        for _ in range(2):
            if all(want[k] == got[i][k] for k in FIELDS):
                break
            got[i] = run(binary, case[2], case[1])
    same = different = 0
    for case, want, have in zip(cases, recorded, got):
        fields = [k for k in FIELDS if want[k] != have[k]]
        if not fields:
            same += 1
            continue
        different += 1
        if different <= 5:
            print("DIFFERENT: %s (%s)" % (case[0], ", ".join(fields)))
            if "frames" in fields:
                a, b = want["frames"], have["frames"]
                if "".join(a) == "".join(b):
                    print("  the same bytes, cut differently between keys")
                for i, (x, y) in enumerate(zip(a, b)):
                    if x != y:
                        print("  after key %d: recorded %r\n               now %r"
                              % (i, bytes.fromhex(x)[:200], bytes.fromhex(y)[:200]))
                        break
                else:
                    print("  %d keys' output recorded, now %d" % (len(a), len(b)))
    print("%d same, %d different" % (same, different))
    return 0 if different == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
