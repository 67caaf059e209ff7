#!/usr/bin/env python3
"""Puts the web page together in OUT, a static folder that any web server can serve as it
is: the page, its script and style, the web back end's and the results file's scripts, the
loader and the wasm from the web build (BUILD, see `make web`), the web app manifest, the
icons (drawn here) and the service worker, whose version is a hash of everything it caches.

Usage: web_page.py BUILD OUT [--project-link URL]
"""

import argparse
import hashlib
import json
import os
import shutil
import struct
import zlib

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
PAGE_FILES = {
    "index.html": "start/web/index.html",
    "page.css": "start/web/page.css",
    "page.js": "start/web/page.js",
    "driver.js": "start/web/driver.js",
    "manifest.webmanifest": "start/web/manifest.webmanifest",
    "screen.js": "console/web/screen.js",
    "storage.js": "results/web/storage.js",
}
BUILT_FILES = ["zorbix.js", "zorbix.wasm"]
ICON_SIZES = [192, 512]

# The panel's colours (console/cells/WebCells.cpp).
BLACK = (0, 0, 0)
GREY = (0xAA, 0xAA, 0xAA)
GREEN = (0x55, 0xFF, 0x55)
CYAN = (0x55, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x55)


def png(size, pixels):
    """A truecolour PNG of size x size from a list of rows of (r, g, b)."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size):
    """The panel in small: a double frame, the display with its green value, the keypad and
    the yellow marker, all inside the middle 80 % so that a round mask keeps it whole."""
    pixels = [[BLACK] * size for _ in range(size)]
    unit = size / 100.0

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * unit), int(y1 * unit)):
            for x in range(int(x0 * unit), int(x1 * unit)):
                pixels[y][x] = colour

    def frame(x0, y0, x1, y1, width, colour):
        box(x0, y0, x1, y0 + width, colour)
        box(x0, y1 - width, x1, y1, colour)
        box(x0, y0, x0 + width, y1, colour)
        box(x1 - width, y0, x1, y1, colour)

    frame(14, 14, 86, 86, 2, GREY)          # the double frame
    frame(18, 18, 82, 82, 2, GREY)
    frame(24, 24, 76, 38, 1.5, GREY)        # the display
    box(58, 28, 62, 34, GREEN)              # its value, "20"
    box(64, 28, 72, 34, GREEN)
    box(66, 30, 70, 32, BLACK)
    for row in range(3):                    # the keypad
        for col in range(3):
            x, y = 42 + col * 11, 45 + row * 11
            box(x, y, x + 8, y + 8, CYAN)
    box(26, 46, 33, 53, YELLOW)             # the marker
    return png(size, pixels)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("out")
    parser.add_argument("--project-link", default="../",
                        help="the page's link to the project (relative, as the page is hosted)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    files = {}
    for name, source in PAGE_FILES.items():
        with open(os.path.join(SOURCE, source), "rb") as f:
            files[name] = f.read()
    files["index.html"] = files["index.html"].replace(
        b"PROJECT_LINK", args.project_link.replace("&", "&amp;").replace('"', "&quot;").encode())
    for name in BUILT_FILES:
        with open(os.path.join(args.build, name), "rb") as f:
            files[name] = f.read()
    for size in ICON_SIZES:
        files["icon-%d.png" % size] = icon(size)

    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + files[name])
    cached = ["./"] + sorted(files)
    with open(os.path.join(SOURCE, "start/web/sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", ", ".join(json.dumps(name) for name in cached))
    files["sw.js"] = worker.encode()

    for name, data in files.items():
        path = os.path.join(args.out, name)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue  # unchanged: its time stays
        except FileNotFoundError:
            pass
        with open(path + ".new", "wb") as f:
            f.write(data)
        os.replace(path + ".new", path)
    for name in os.listdir(args.out):
        if name not in files:
            path = os.path.join(args.out, name)
            (shutil.rmtree if os.path.isdir(path) else os.remove)(path)
    print("web page: %s (%d files)" % (args.out, len(files)))


if __name__ == "__main__":
    main()
