// The web back end's page side: the screen model's cells drawn on a canvas, and the
// browser's key events handed over as whole PC keys (console/cells/WebKeyMap.h maps them).
//
// A cell comes as two words (console/cells/WebCells.h): its glyph's code point and its box
// lines, then its colour. Box lines are drawn as rectangles on whole device pixels from the
// cell's centre to its edges, which neighbouring cells share, so that lines join with no gap
// at any zoom.

const COLUMNS = 80;
const WORDS = 2;
const UNTOUCHED = 1 << 24;
const UP = 0, DOWN = 2, LEFT = 4, RIGHT = 6;
const side = (lines, s) => (lines >> s) & 3;
const css = (rgb) => '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');

export class ScreenCanvas {
  // canvas: the element drawn on; rows: the screen model's rows.
  constructor(canvas, rows) {
    this.canvas = canvas;
    this.rows = rows;
    this.context = canvas.getContext('2d', { alpha: false });
    this.cursor = null;  // [col, row] drawn, 1-based
    this.size = [0, 0];
  }

  // The backing store at the canvas's size in device pixels; true when it changed (all is
  // drawn anew then).
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(COLUMNS, Math.round(this.canvas.clientWidth * ratio));
    const height = Math.max(this.rows, Math.round(this.canvas.clientHeight * ratio));
    if (width === this.size[0] && height === this.size[1]) return false;
    this.size = [width, height];
    this.canvas.width = width;
    this.canvas.height = height;
    return true;
  }

  x(col) { return Math.round((col * this.size[0]) / COLUMNS); }  // left edge of 0-based col
  y(row) { return Math.round((row * this.size[1]) / this.rows); }

  // Draws the rows marked in changed (and clears the marks), every row when all is true;
  // cursor: [col, row] of the cursor, or null for none.
  draw(cells, changed, cursor, all) {
    if (this.fit()) all = true;
    const ctx = this.context;
    const cellHeight = this.size[1] / this.rows;
    ctx.font = `${Math.max(6, Math.round(cellHeight * 0.8))}px "DejaVu Sans Mono", Consolas, "Liberation Mono", Menlo, monospace`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const redraw = new Set();
    for (let row = 0; row < this.rows; row++) {
      if (all || changed[row]) redraw.add(row);
      changed[row] = 0;
    }
    const moved = JSON.stringify(cursor) !== JSON.stringify(this.cursor);
    if (moved && this.cursor) redraw.add(this.cursor[1] - 1);
    if (moved && cursor) redraw.add(cursor[1] - 1);
    for (const row of redraw) this.drawRow(cells, row);
    this.cursor = cursor;
    if (cursor && cursor[1] >= 1 && cursor[1] <= this.rows && cursor[0] >= 1 && cursor[0] <= COLUMNS) {
      const [x0, x1, y1] = [this.x(cursor[0] - 1), this.x(cursor[0]), this.y(cursor[1])];
      const word = cells[((cursor[1] - 1) * COLUMNS + cursor[0] - 1) * WORDS + 1];
      ctx.fillStyle = word & UNTOUCHED ? '#aaaaaa' : css(word);
      const thick = Math.max(1, Math.round(cellHeight / 8));
      ctx.fillRect(x0, y1 - thick * 2, x1 - x0, thick);
    }
  }

  drawRow(cells, row) {
    const ctx = this.context;
    const y0 = this.y(row);
    const y1 = this.y(row + 1);
    ctx.fillStyle = '#000000';
    ctx.fillRect(0, y0, this.size[0], y1 - y0);
    for (let col = 0; col < COLUMNS; col++) {
      const i = (row * COLUMNS + col) * WORDS;
      const glyph = cells[i] & 0xffff;
      const lines = (cells[i] >> 16) & 0xff;
      const colour = cells[i + 1];
      if (colour & UNTOUCHED || (glyph === 0x20 && lines === 0)) continue;
      ctx.fillStyle = css(colour);
      const x0 = this.x(col);
      const x1 = this.x(col + 1);
      if (lines !== 0) {
        this.drawLines(lines, x0, x1, y0, y1);
      } else {
        ctx.fillText(String.fromCodePoint(glyph), (x0 + x1) / 2, (y0 + y1) / 2);
      }
    }
  }

  // The box lines of one cell. A double line is two lines at -gap and +gap from the centre.
  // Each line of a side ends, towards the centre, where it meets the lines across it: a line
  // facing a side that has lines stops at them; one facing an empty side runs on to the far
  // line across, so that outer corners close. A single line across a double pair that goes
  // through stops at the near line of the pair, else it reaches the far one.
  drawLines(lines, x0, x1, y0, y1) {
    const ctx = this.context;
    const width = x1 - x0;
    const thick = Math.max(1, Math.round(width / 8));
    const gap = Math.max(thick + 1, Math.round(width / 4));
    const half = Math.floor(thick / 2);
    const cx = x0 + Math.floor(width / 2);
    const cy = y0 + Math.floor((y1 - y0) / 2);
    const offset = (w) => (w === 2 ? gap : 0);
    // A horizontal piece between xa and xb at y, a vertical one between ya and yb at x.
    const across = (xa, xb, y) => ctx.fillRect(Math.min(xa, xb), y - half, Math.abs(xb - xa), thick);
    const down = (ya, yb, x) => ctx.fillRect(x - half, Math.min(ya, yb), thick, Math.abs(yb - ya));
    const up = side(lines, UP);
    const dn = side(lines, DOWN);
    const lf = side(lines, LEFT);
    const rt = side(lines, RIGHT);
    // One side's lines, from the cell's edge (dir: -1 towards the left or top, 1 the other
    // way) to where they end near the centre c; a and b weigh the sides across it (up and
    // down for a horizontal side, left and right for a vertical one). piece(from, to, o)
    // draws along the side, o off the centre line.
    const sideLines = (w, dir, edge, c, a, b, piece) => {
      if (w === 1) {
        const g = Math.max(offset(a), offset(b));
        piece((a && b ? c + dir * g : c - dir * g) - dir * half, edge, 0);
      } else if (w === 2) {
        piece((a ? c + dir * offset(a) : c - dir * offset(b)) - dir * half, edge, -gap);
        piece((b ? c + dir * offset(b) : c - dir * offset(a)) - dir * half, edge, gap);
      }
    };
    sideLines(lf, -1, x0, cx, up, dn, (from, to, o) => across(from, to, cy + o));
    sideLines(rt, 1, x1, cx, up, dn, (from, to, o) => across(from, to, cy + o));
    sideLines(up, -1, y0, cy, lf, rt, (from, to, o) => down(from, to, cx + o));
    sideLines(dn, 1, y1, cy, lf, rt, (from, to, o) => down(from, to, cx + o));
  }
}

// A key-down event as the calculator's key (kind << 8 | code), or -1: zorbix_browser_key.
export function keyOfEvent(zorbix, event, buffer) {
  const encoder = new TextEncoder();
  const key = encoder.encode(event.key + '\0');
  const code = encoder.encode((event.code || '') + '\0');
  if (key.length + code.length > 256) return -1;
  zorbix.HEAPU8.set(key, buffer);
  zorbix.HEAPU8.set(code, buffer + key.length);
  const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  return zorbix._zorbix_browser_key(buffer, buffer + key.length, modifiers);
}
