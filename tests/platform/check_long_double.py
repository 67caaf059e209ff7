#!/usr/bin/env python3
"""Fails when the project's code, as one build compiles it, uses long double where it may not.

Every translation unit of the build (from its compile_commands.json) is run through the
preprocessor with the build's own flags, so only the lines that build really compiles count,
after the #if of the extended real has chosen. In the lines that come from the source tree
(src/, tests/ and bench/, not system headers) it looks for the type, floating literals with the L suffix and the
compiler's long double builtins.

With the software extended real, nothing of the project may use long double at all. With the
x87's, only the extended real's home (Real.h and Real.cpp) may; the benchmarks, which set the
C library's conversions beside the program's there, are left out in that case.

Usage: check_long_double.py BUILD_DIR SOURCE_DIR
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

USES = re.compile(
    r"\blong\s+double\b"
    r"|(?<![\w.])(?:0[xX][0-9a-fA-F]*\.?[0-9a-fA-F]*[pP][-+]?\d+"
    r"|(?:\d+\.\d*|\.\d+)(?:[eE][-+]?\d+)?|\d+[eE][-+]?\d+)[lL]\b"
    r"|\b__builtin_\w+l\b"
    r"|\bLDBL_\w+")
# String and character literals, so that a message naming the type is not a use of it.
LITERALS = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')
MARKER = re.compile(r'^# (\d+) "([^"]*)"')
HOME = {"Real.h", "Real.cpp"}
PROJECT_FOLDERS = ("src", "tests", "bench")


def preprocess_command(entry):
    """The entry's compiler command with -E instead of compiling to an object file."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c" or a.startswith("-o"):
            continue
        out.append(a)
    return out + ["-E"]


def preprocessed(entry):
    result = subprocess.run(preprocess_command(entry), cwd=entry["directory"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{entry['file']}: the preprocessor failed:\n{result.stderr}")
    return result.stdout


def software_real(entries):
    """True when the build's extended real is the software one (asked of the engine's own
    flags, as Real.h decides it)."""
    for entry in entries:
        if os.path.basename(entry["file"]) == "Real.cpp":
            command = preprocess_command(entry) + ["-dM"]
            text = subprocess.run(command, cwd=entry["directory"], capture_output=True,
                                  text=True, check=True).stdout
            return "#define ZORBIX_REAL_IN_SOFTWARE 1" in text
    raise RuntimeError("no compile command for Real.cpp in compile_commands.json")


def uses_in(text, source_dir, allowed):
    """(file, line, text) of each use in the lines that come from the project's own folders
    (not from a library root that a build may have unpacked into the tree)."""
    own = tuple(os.path.join(source_dir, d) + os.sep for d in PROJECT_FOLDERS)
    found = []
    path, checked, line = "", False, 0
    for raw in text.splitlines():
        if raw.startswith("# "):
            marker = MARKER.match(raw)
            if marker:
                line, path = int(marker.group(1)), os.path.realpath(marker.group(2))
                checked = path.startswith(own) and not allowed(path)
                continue
        if checked and USES.search(LITERALS.sub('""', raw)):
            found.append((os.path.relpath(path, source_dir), line, raw.strip()))
        line += 1
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir, source_dir = sys.argv[1], os.path.realpath(sys.argv[2])
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    entries = [e for e in entries if os.path.realpath(e["file"]).startswith(source_dir + os.sep)]
    software = software_real(entries)
    if software:
        allowed = lambda path: False  # noqa: E731
    else:
        bench = os.path.join(source_dir, "bench") + os.sep
        allowed = lambda path: os.path.basename(path) in HOME or path.startswith(bench)  # noqa: E731
        entries = [e for e in entries if not os.path.realpath(e["file"]).startswith(bench)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        texts = list(pool.map(preprocessed, entries))
    found = sorted({use for text in texts for use in uses_in(text, source_dir, allowed)})
    kind = "software" if software else "x87"
    if found:
        where = "anywhere" if software else "outside Real.h and Real.cpp"
        print(f"long double {where} in the build with the {kind} extended real:", file=sys.stderr)
        for path, line, code in found[:40]:
            print(f"  {path}:{line}: {code}", file=sys.stderr)
        return 1
    print(f"{len(entries)} translation units, {kind} extended real: no long double"
          + ("" if software else " outside its home"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
