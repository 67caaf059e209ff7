"""The README's table of Debian packages per purpose agrees with tools/packages.txt, the
list that the Makefile and CI install from: every row names a purpose of the list with
exactly its packages, in the same order. Prints one line per row and "N passed, M failed".

Usage: check_package_lines.py SOURCE-DIRECTORY
"""

import os
import re
import sys


def listed(packages_txt):
    """{purpose: [package, ...]} from the list."""
    purposes = {}
    with open(packages_txt, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                purposes[words[0]] = words[1:]
    return purposes


def readme_rows(readme):
    """(purpose, [package, ...]) for each row "| `purpose` | `a` `b` ... |"."""
    with open(readme, encoding="utf-8") as f:
        for line in f:
            match = re.match(r"\| `([a-z0-9-]+)` \| ((?:`[^`]+` ?)+)\|\s*$", line)
            if match:
                yield match.group(1), re.findall(r"`([^`]+)`", match.group(2))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    source = os.path.abspath(sys.argv[1])
    purposes = listed(os.path.join(source, "tools", "packages.txt"))
    rows = list(readme_rows(os.path.join(source, "README.md")))
    passed = failed = 0
    if not rows:
        print("FAIL  the README has no table of packages per purpose")
        failed += 1
    for purpose, packages in rows:
        if purpose not in purposes:
            print("FAIL  README purpose %s is not in tools/packages.txt" % purpose)
            failed += 1
        elif packages != purposes[purpose]:
            print("FAIL  README %s: %s; tools/packages.txt: %s"
                  % (purpose, " ".join(packages), " ".join(purposes[purpose])))
            failed += 1
        else:
            print("ok    %s" % purpose)
            passed += 1
    for needed in ("build", "test", "test-optional"):
        if needed not in dict(rows):
            print("FAIL  the README lists no packages for %s" % needed)
            failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
