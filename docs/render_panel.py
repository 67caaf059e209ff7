#!/usr/bin/env python3
"""Renders the panel as a terminal shows it into docs/panel.png: runs the built program in
tmux at 80x25, types a short calculation, captures the pane with its colours and draws the
cells as an SVG in a monospace font, which rsvg-convert (Debian: librsvg2-bin) turns into
a PNG.

Usage: docs/render_panel.py build/zorbix [docs/panel.png]
"""
import html
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from tmuxharness import Pane  # noqa: E402

# The 16 colours as a dark terminal theme shows them, by SGR foreground number.
PALETTE = {
    30: "#000000", 31: "#aa0000", 32: "#00aa00", 33: "#aa5500", 34: "#0000aa", 35: "#aa00aa",
    36: "#00aaaa", 37: "#aaaaaa", 90: "#555555", 91: "#ff5555", 92: "#55ff55", 93: "#ffff55",
    94: "#5555ff", 95: "#ff55ff", 96: "#55ffff", 97: "#ffffff",
}
CELL_W, CELL_H, FONT = 9.6, 19, 16


def svg(cells, rows, cols, cursor):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
           % (cols * CELL_W + 16, rows * CELL_H + 16),
           '<rect width="100%" height="100%" fill="#000000"/>',
           '<g font-family="DejaVu Sans Mono" font-size="%d" xml:space="preserve">' % FONT]
    for r, row in enumerate(cells[:rows]):
        for c, cell in enumerate(row[:cols]):
            if cell.char.strip() == "":
                continue
            colour = PALETTE.get(cell.fg, "#aaaaaa")
            out.append('<text x="%.1f" y="%.1f" fill="%s">%s</text>'
                       % (8 + c * CELL_W, 8 + r * CELL_H + FONT - 2, colour, html.escape(cell.char)))
    col, row = cursor
    out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="3" fill="#aaaaaa"/>'
               % (8 + (col - 1) * CELL_W, 8 + row * CELL_H - 3, CELL_W))
    out.append("</g></svg>")
    return "\n".join(out)


def main():
    binary = os.path.abspath(sys.argv[1])
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "panel.png")
    with Pane([binary]) as pane:
        pane.wait_text("Quellantra")
        pane.text("1.5M+")
        pane.text("2^10=")
        pane.wait_for(lambda rows: rows[3][8:71].strip() == "1024", "the result")
        rows = pane.wait_settled()
        cells = pane.cells()
        image = svg(cells, 24, 80, pane.cursor())
        pane.keys("M-x")
        pane.wait_exit()
    subprocess.run(["rsvg-convert", "-o", target], input=image.encode(), check=True)
    print("wrote", target, "from", len([r for r in rows if r.strip()]), "rows")


if __name__ == "__main__":
    main()
