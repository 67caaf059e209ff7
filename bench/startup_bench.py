#!/usr/bin/env python3
"""Start-up of the program linked statically beside the dynamic one, bc and /bin/true, on
the same run: each runs from start to exit on a short piped script ("6*7=" for zorbix,
"6*7" for bc, which both answer 42), its wall time and peak resident memory taken; the
runs of all four interleave in a new random order each round, so that a busy moment of the
machine falls on all of them alike. Medians, and the ratios to /bin/true and of the static
program to the dynamic one.

Usage: startup_bench.py RUN_MEASURED DYNAMIC STATIC [--runs N]
(RUN_MEASURED: bench/run_measured.cpp, which starts each run and measures it)
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile


def goal(met, text):
    return f"goal {text}: {'met' if met else 'NOT MET'}"


def timed_run(run_measured, argv, script):
    """Seconds from starting argv to its exit, and its peak resident memory in KiB, as
    run_measured takes them."""
    out = subprocess.run([run_measured, script] + argv, stdout=subprocess.PIPE, check=True,
                         env={"PATH": "/usr/bin:/bin"}, text=True).stdout.split()
    if out[2] != "0":
        sys.exit("startup_bench: %s ended with status %s" % (argv[0], out[2]))
    return float(out[0]), int(out[1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("run_measured")
    ap.add_argument("dynamic")
    ap.add_argument("static")
    ap.add_argument("--runs", type=int, default=300)
    args = ap.parse_args()
    run_measured = os.path.abspath(args.run_measured)  # before the change of folder below

    with tempfile.TemporaryDirectory(prefix="zorbix-startup-") as work:
        scripts = {}
        for name, text in (("zorbix", b"6*7="), ("bc", b"6*7\n"), ("none", b"")):
            scripts[name] = os.path.join(work, name)
            with open(scripts[name], "wb") as f:
                f.write(text)
        programs = {"/bin/true": (["/bin/true"], scripts["none"]),
                    "zorbix dynamic": ([os.path.abspath(args.dynamic)], scripts["zorbix"]),
                    "zorbix static": ([os.path.abspath(args.static)], scripts["zorbix"])}
        bc = shutil.which("bc")
        if bc:
            programs["bc"] = ([bc], scripts["bc"])
        else:
            print("bc is not installed (Debian package bc): its row is left out")
        times = {name: [] for name in programs}
        peaks = {name: [] for name in programs}
        # The programs' results file, should one of them save, goes to the scratch folder.
        os.chdir(work)
        rng = random.Random(1)
        order = list(programs)
        for _ in range(args.runs):
            rng.shuffle(order)
            for name in order:
                elapsed, peak = timed_run(run_measured, *programs[name])
                times[name].append(elapsed)
                peaks[name].append(peak)

    median = {name: statistics.median(values) for name, values in times.items()}
    peak = {name: statistics.median(values) / 1024 for name, values in peaks.items()}
    floor = median["/bin/true"]
    print(f"start-up from a piped script to exit, {args.runs} runs of each, interleaved:")
    notes = {"/bin/true": "no goal: the floor", "bc": "no goal: the reference",
             "zorbix dynamic": "no goal of its own: the static one is held against it"}
    for name in ("/bin/true", "bc", "zorbix dynamic", "zorbix static"):
        if name not in median:
            continue
        line = (f"  {name:15s} median {median[name] * 1e3:6.3f} ms, {median[name] / floor:5.2f}x "
                f"/bin/true; peak resident memory {peak[name]:5.2f} MiB")
        print(line + ("; " + notes[name] if name in notes else ""))
    time_ratio = median["zorbix static"] / median["zorbix dynamic"]
    memory_ratio = peak["zorbix static"] / peak["zorbix dynamic"]
    print(f"  static against dynamic: start-up {time_ratio:.2f}, peak resident memory "
          f"{memory_ratio:.2f}; " + goal(time_ratio < 1 and memory_ratio < 1,
                                         "both below 1, the static program starts faster and smaller"))


if __name__ == "__main__":
    sys.exit(main())
