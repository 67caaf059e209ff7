"""End-to-end: calculating in a real terminal (tmux), as a user types. Each case types keys
into the running calculator and waits for the display line a user would read.

Usage: test_calculate.py PATH-TO-ZORBIX. Prints one line per case and "N passed, M failed".
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import Pane, run_cases  # noqa: E402
from test_spine import check, started  # noqa: E402

BINARY = None
DISPLAY_ROW = 4


def shown(rows):
    """The display field's text (columns 9 to 71), without its leading blanks."""
    return rows[DISPLAY_ROW - 1][8:71].lstrip()


def type_keys(pane, steps):
    """steps: text typed literally, with <Name> for a tmux key name (F6, Escape, DC, BSpace)."""
    for step in re.split(r"(<[A-Za-z0-9-]+>)", steps):
        if re.fullmatch(r"<[A-Za-z0-9-]+>", step):
            pane.keys(step[1:-1])
            if step == "<Escape>":
                # A key right behind Esc would read as Alt+key, as from a terminal's meta
                # key: let the calculator settle the lone Esc first, as a person would.
                pane.wait_settled()
        elif step:
            pane.text(step)


# (name, keys, what the display line shows afterwards)
CHAINS = [
    ("chain without precedence", "2+3*4=", "20"),
    ("decimal point and sign", "1.5#*2=", "-3"),
    ("one third", "1/3<Enter>", "0.333333333333333333"),
    ("eighteen digits", "123456789012345678901=", "123456789012345679000"),
    ("exponent form", "10^40=", "1.00000000000000000E+0040"),
    ("backspace and comma", "12,34<BSpace><BSpace>5+1=", "13.5"),
    ("escape keeps the operator", "5+<Escape>3=", "3"),
    ("del inside a chain", "5+3<DC>4=", "9"),
    ("integer operators", "12&10=", "8"),
    ("square root and square", "9r+2q=", "7"),
    ("sine of 30 degrees", "30s", "0.5"),
    ("arc tangent in grads", "<F10>1T", "50"),
    ("factorial", "10!", "3628800"),
    ("memory recall as operand", "10M+<Escape>2+5MR=", "12"),
    ("hex wraps", "<F6>7FFFFFFF+1=", "80000000"),
    ("hex lower-case digits", "<F6>ff*2=", "1FE"),
    ("binary", "<F4>111-1001=", "1" * 31 + "0"),
    ("dez to hex saturates", "1000000000000<F6>", "7FFFFFFF"),
    ("time carries", "<F7>1:30+0:45=", "2:15"),
    ("time no 0:60", "<F7>0:01+0:59=", "1:00"),
    ("time to dez", "<F7>1:30<F5>", "1.3"),
]


def chain_case(keys, want):
    def case():
        with Pane([BINARY]) as pane:
            started(pane)
            type_keys(pane, keys)
            rows = pane.wait_for(lambda rows: shown(rows) == want, "display %r" % want)
            check(pane.cursor() == (72, DISPLAY_ROW), "cursor %r after a result" % (pane.cursor(),))
            check(rows[DISPLAY_ROW - 1][71:75] == " │ │", "frame kept: %r" % rows[DISPLAY_ROW - 1])
            pane.keys("M-x")
            check(pane.wait_exit() == 0, "Alt+X status")
    return case


def error_line_waits_for_a_key():
    with Pane([BINARY]) as pane:
        started(pane)
        pane.text("7/0=")
        rows = pane.wait_for(lambda rows: rows[DISPLAY_ROW - 1][8:19] == "DIV/0 Error", "the message")
        colours = pane.cells()[DISPLAY_ROW - 1]
        check(colours[8].fg == 91 and colours[18].fg == 91, "message in light red: %r" % colours[8:19])
        check(pane.cursor() == (19, DISPLAY_ROW), "cursor on the message's last character")
        check(rows[DISPLAY_ROW - 1][19:71].strip() == "0", "the rest of the field keeps its text")
        pane.text("+")  # dismisses the message and becomes the pending operator
        pane.wait_for(lambda rows: shown(rows) == "0", "the value shown again")
        pane.text("5=")
        pane.wait_for(lambda rows: shown(rows) == "5", "0 + 5")
        check(pane.cells()[DISPLAY_ROW - 1][70].fg == 92, "the value in light green again")
        pane.keys("C-c")
        check(pane.wait_exit() == 0, "Ctrl+C status")


def memory_indicator_colours():
    with Pane([BINARY]) as pane:
        started(pane)
        mem_row = DISPLAY_ROW + 5
        pane.text("5M")
        pane.wait_for(lambda rows: pane.cells()[mem_row - 1][70].fg == 97, "M white while waiting")
        pane.text("+")
        pane.wait_for(lambda rows: pane.cells()[mem_row - 1][70].fg == 91, "M light red for 5")
        pane.text("9M-")
        pane.wait_for(lambda rows: pane.cells()[mem_row - 1][70].fg == 94, "M light blue for -4")
        pane.text("MC")
        pane.wait_for(lambda rows: pane.cells()[mem_row - 1][70].fg == 37, "M grey when cleared")
        pane.keys("M-x")
        check(pane.wait_exit() == 0, "Alt+X status")


CASES = [("type " + name, chain_case(keys, want)) for name, keys, want in CHAINS] + [
    ("error line waits for a key", error_line_waits_for_a_key),
    ("memory indicator colours", memory_indicator_colours),
]


def main():
    global BINARY
    if len(sys.argv) != 2:
        print("usage: test_calculate.py PATH-TO-ZORBIX")
        return 2
    BINARY = os.path.abspath(sys.argv[1])
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
