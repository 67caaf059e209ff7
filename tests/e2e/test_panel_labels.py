"""The panel's labels and what they mean: every function label that the built program
draws (NAME<K> and LSH(<) in the function area, and the keypad's function cells such as
n!, pi and MX) has a row in the README's "Reading the panel" table and in the manual page's
table, and neither table has a row for a label the panel does not show.

Usage: test_panel_labels.py PATH-TO-ZORBIX. Reads README.md and man/zorbix.1 from the
source tree. Prints one line per case and "N passed, M failed".
"""

import os
import re
import subprocess
import sys

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FUNCTION_ROWS = slice(11, 20)  # panel rows 12 to 20: the function area and the keypad
# Keypad cells that are plain keys and need no explaining: digits, Hex digits, operators.
PLAIN_CELL = re.compile(r"[0-9A-F]|[-+*/=]")


def panel_labels(binary):
    """The labels as the program draws them: with output to a pipe it writes its final
    screen as text, and with no keys that is the panel as at start."""
    out = subprocess.run([binary], input=b"", stdout=subprocess.PIPE, timeout=20,
                         check=True).stdout.decode("utf-8")
    rows = out.split("\n")
    assert len(rows) >= 23, out
    labels = []
    for row in rows[FUNCTION_ROWS]:
        functions, bar, keypad = row.partition("║")
        assert bar, "no keypad on the row %r" % row
        labels += re.findall(r"[^\s│]+(?:<[^>]>|\([^)]\))", functions)
        for cell in re.split("[║│]", keypad):
            cell = cell.strip()
            if cell and not PLAIN_CELL.fullmatch(cell) and not re.fullmatch(r"[─┼╔╦═╣╗]+", cell):
                labels.append(cell)
    return labels


def section(text, start, end):
    begin = text.index(start)
    stop = text.find(end, begin + len(start))
    return text[begin:stop if stop >= 0 else len(text)]


def readme_labels():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        table = section(f.read(), "\n## Reading the panel\n", "\n## ")
    labels = []
    for line in table.splitlines():
        match = re.match(r"\| `([^`]+)` \|", line)
        if match:
            assert line.count(" | ") >= 3, "a row without key and Shift+key: %r" % line
            labels.append(match.group(1))
    return labels


def manual_labels():
    with open(os.path.join(SOURCE, "man", "zorbix.1"), encoding="utf-8") as f:
        table = section(section(f.read(), '.SH "READING THE PANEL"', "\n.SH "), ".TS", ".TE")
    rows = table.split("\n_\n", 1)[1].splitlines()
    labels = []
    for row in rows:
        fields = row.split("|")
        if len(fields) == 3:
            labels.append(fields[0].replace("\\e", "\\").replace("\\-", "-"))
    return labels


def compare(panel, documented, where):
    missing = [label for label in panel if label not in documented]
    stale = [label for label in documented if label not in panel]
    twice = sorted({label for label in documented if documented.count(label) > 1})
    problems = []
    if missing:
        problems.append("labels on the panel missing from %s: %s" % (where, " ".join(missing)))
    if stale:
        problems.append("rows in %s for labels the panel lacks: %s" % (where, " ".join(stale)))
    if twice:
        problems.append("labels with two rows in %s: %s" % (where, " ".join(twice)))
    assert not problems, "; ".join(problems)


def main():
    if len(sys.argv) != 2:
        print("usage: test_panel_labels.py PATH-TO-ZORBIX")
        return 2
    panel = panel_labels(os.path.abspath(sys.argv[1]))
    passed = failed = 0

    def found_labels():
        # The 19 function labels and the keypad's 9 function cells: fewer means the reading
        # of the panel went wrong, and the comparisons below would prove little.
        assert len(panel) == 28, "%d labels found: %s" % (len(panel), " ".join(panel))

    cases = [
        ("the panel's 28 function labels found", found_labels),
        ("README's Reading the panel table", lambda: compare(panel, readme_labels(), "README.md")),
        ("the manual page's table", lambda: compare(panel, manual_labels(), "man/zorbix.1")),
    ]
    for name, case in cases:
        try:
            case()
            passed += 1
            print("ok    " + name)
        except (AssertionError, ValueError, IndexError) as error:
            failed += 1
            print("FAIL  %s: %s" % (name, error))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
