"""The closing line of `make test`: every test CTest reports as skipped, with the Debian
packages that would run it (named by the test's own skip lines, "Debian package X" or
"Debian: X") and the purpose of tools/packages.txt that lists them. Prints nothing when no
test was skipped. Under CI=true a skipped test is a failure (exit status 1).

Usage: skipped_tests.py CTEST-JUNIT-XML PACKAGES-TXT
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "docs"))
from check_package_lines import listed  # noqa: E402


def skipped(junit):
    """(test name, its output) for each test that did not run for a skip."""
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        if case.find("skipped") is not None and case.get("status") != "disabled":
            out = case.find("system-out")
            yield case.get("name"), (out.text or "") if out is not None else ""


def packages_named(output):
    found = []
    for match in re.finditer(r"Debian(?: package|:) ([a-z0-9][a-z0-9.+-]+)", output):
        if match.group(1) not in found:
            found.append(match.group(1))
    return found


def purposes(packages_txt):
    """{package: [purpose, ...]} from the list."""
    of = {}
    for purpose, packages in listed(packages_txt).items():
        for package in packages:
            of.setdefault(package, []).append(purpose)
    return of


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    junit, packages_txt = sys.argv[1:]
    if not os.path.exists(junit):
        return 0
    tests = list(skipped(junit))
    if not tests:
        return 0
    of = purposes(packages_txt)
    names, wanted = [], []
    for name, output in tests:
        packages = packages_named(output)
        names.append("%s (%s)" % (name, ", ".join(packages)) if packages else name)
        wanted += [p for p in packages if p not in wanted]
    line = "make test: %d skipped: %s" % (len(tests), "; ".join(names))
    if wanted:
        chosen = sorted({p for package in wanted for p in of.get(package, [])})
        line += "; to run them: apt-get install %s" % " ".join(wanted)
        if chosen:
            line += " (tools/install-packages %s)" % " ".join(chosen)
    print(line)
    if os.environ.get("CI", "").lower() == "true":
        print("make test: a skipped test fails under CI=true")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
