"""A small terminal emulator for what zorbix sends (cursor moves, SGR colours, UTF-8, line
feeds that scroll), for tests and benchmarks that act as the terminal themselves."""
import re

ROWS, COLS = 25, 80


class Screen:
    """A small terminal emulator for what zorbix sends: cursor moves, SGR, UTF-8."""

    def __init__(self, rows=ROWS, cols=COLS):
        self.rows, self.cols = rows, cols
        self.cells = [[(" ", None)] * cols for _ in range(rows)]
        self.row = self.col = 0
        self.saved = (0, 0)
        self.colour = None

    def feed(self, data):
        text = data.decode("utf-8", "replace")
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == "\x1b":
                m = re.match(r"\x1b\[([0-9;?]*)([A-Za-z])", text[i:])
                if m:
                    self.csi(m.group(1), m.group(2))
                    i += m.end()
                    continue
                # Queries and key modes (ESC [ > q, ESC [ < u, ESC [ > 4 ; 2 m): nothing
                # to show.
                m = re.match(r"\x1b\[[<=>][0-9;]*[A-Za-z]", text[i:])
                if m:
                    i += m.end()
                    continue
                if text[i + 1:i + 2] == "7":
                    self.saved = (self.row, self.col)
                elif text[i + 1:i + 2] == "8":
                    self.row, self.col = self.saved
                m = re.match(r"\x1b([()][0B]|[78=>])", text[i:])
                i += m.end() if m else 1
                continue
            if ch == "\r":
                self.col = 0
            elif ch == "\n":
                self.line_feed()
            elif ch == "\b":
                self.col = max(0, self.col - 1)
            elif ch >= " ":
                if self.col >= self.cols:
                    self.col = 0
                    self.line_feed()
                self.cells[self.row][self.col] = (ch, self.colour)
                self.col += 1
            i += 1

    def line_feed(self):
        if self.row == self.rows - 1:
            self.cells.pop(0)
            self.cells.append([(" ", None)] * self.cols)
        else:
            self.row += 1

    def csi(self, params, final):
        args = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else []
        n = args[0] if args and args[0] else 1
        if final == "H":
            self.row = (args[0] if args and args[0] else 1) - 1
            self.col = (args[1] if len(args) > 1 and args[1] else 1) - 1
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(self.rows - 1, self.row + n)
        elif final == "C":
            self.col = min(self.cols - 1, self.col + n)
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "G":
            self.col = n - 1
        elif final == "m":
            for a in args or [0]:
                if a == 0 or 30 <= a <= 37 or 90 <= a <= 97:
                    self.colour = None if a == 0 else a

    def snapshot(self):
        return [row[:] for row in self.cells], (self.row, self.col), self.colour
