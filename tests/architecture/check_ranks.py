"""The folders of src/ stand in the rank order the table of docs/architecture.md gives:
a file includes only files of its own folder or of a folder of lower rank, and no files
include each other in a circle. Every folder of src/ has a rank, and every ranked folder
exists. A folder named after a platform (posix, windows, web; the build takes it on that
platform alone) includes nothing of another platform's folders, and a file outside them
nothing of any, so that it builds everywhere. Prints each offending include with its file
and line, then "N passed, M failed".

Usage: check_ranks.py SOURCE-DIRECTORY
"""

import os
import re
import sys


RANK_TABLE = os.path.join("docs", "architecture.md")


def ranks_from_doc(doc):
    """{folder: rank} from the rank table: rows "| rank | `a/b` `c/d` | ... |"."""
    ranks = {}
    for line in open(doc, encoding="utf-8").read().splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 2 and cells[0].isdigit():
            for folder in re.findall(r"`([a-z]+(?:/[a-z]+)?)`", cells[1]):
                if folder in ranks:
                    raise SystemExit("folder %s ranked twice" % folder)
                ranks[folder] = int(cells[0])
    if not ranks:
        raise SystemExit("%s has no rank table" % doc)
    return ranks


def source_files(src):
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(root, name), src)


def includes(src, path):
    """(line number, included path) for each project include of the file."""
    with open(os.path.join(src, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if m:
                yield number, m.group(1)


PLATFORMS = ("posix", "windows", "web")


def folder_of(path):
    return os.path.dirname(path)


def platform_of(path):
    """The platform whose folder holds the file (the innermost such folder), or None."""
    found = None
    for part in folder_of(path).split("/"):
        if part in PLATFORMS:
            found = part
    return found


def check(source_dir):
    src = os.path.join(source_dir, "src")
    ranks = ranks_from_doc(os.path.join(source_dir, RANK_TABLE))
    problems = []
    files = list(source_files(src))
    folders = {folder_of(f) for f in files}
    for folder in sorted(folders - set(ranks)):
        problems.append("src/%s has no rank in %s" % (folder, RANK_TABLE))
    for folder in sorted(set(ranks) - folders):
        problems.append("%s ranks %s, which src/ does not have" % (RANK_TABLE, folder))

    graph = {}
    for path in files:
        mine = folder_of(path)
        graph[path] = []
        for number, target in includes(src, path):
            if not os.path.exists(os.path.join(src, target)):
                problems.append("src/%s:%d includes %s, which is not in src/" % (path, number, target))
                continue
            graph[path].append((number, target))
            mine_platform, their_platform = platform_of(path), platform_of(target)
            if their_platform is not None and their_platform != mine_platform:
                where = ("%s code" % mine_platform) if mine_platform else "code of every platform"
                problems.append("src/%s:%d includes %s: %s may not include %s code"
                                % (path, number, target, where, their_platform))
            theirs = folder_of(target)
            if theirs == mine or mine not in ranks or theirs not in ranks:
                continue
            if ranks[theirs] >= ranks[mine]:
                problems.append("src/%s:%d includes %s: %s (rank %d) may not include %s (rank %d)"
                                % (path, number, target, mine, ranks[mine], theirs, ranks[theirs]))

    # Circles among files, also within one folder: a depth-first search for a back edge.
    state = {}
    def visit(path, trail):
        state[path] = "open"
        for number, target in graph.get(path, []):
            if state.get(target) == "open":
                cycle = trail[trail.index(target):] + [target] if target in trail else [path, target]
                problems.append("src/%s:%d closes a circle: %s" % (path, number, " -> ".join(cycle)))
            elif target not in state:
                visit(target, trail + [target])
        state[path] = "done"
    for path in files:
        if path not in state:
            visit(path, [path])
    return problems, len(files)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    problems, count = check(os.path.abspath(sys.argv[1]))
    for p in problems:
        print("FAIL  " + p)
    print("%d passed, %d failed" % (count if not problems else 0, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
