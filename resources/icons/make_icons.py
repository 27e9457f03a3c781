#!/usr/bin/env python3
"""Draws the program's icons (no outside artwork): run once, the PNGs are kept in the tree.

120.png, the program icon: a blueprint sheet with a yellow lightning bolt and a red pipe bend,
for the electrical and mechanical contractors who use the program. The same picture, drawn at
each size, and as an SVG of the same shapes, makes the desktop's icons (../desktop/icons).
"""
import os
import struct
import zlib

BOLT = [(26, 4), (12, 27), (22, 27), (17, 44), (36, 19), (25, 19), (31, 4)]


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in pixels[y * w:(y + 1) * w] for v in px) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def inside_polygon(x, y, poly):
    n, c = len(poly), False
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def icon(size):
    s = size / 48.0
    px = []
    bolt = [(x * s, y * s) for x, y in BOLT]
    for y in range(size):
        for x in range(size):
            fx, fy = x + 0.5, y + 0.5
            r = 7 * s
            # rounded sheet
            cx = min(max(fx, r), size - r)
            cy = min(max(fy, r), size - r)
            if (fx - cx) ** 2 + (fy - cy) ** 2 > r * r:
                px.append((0, 0, 0, 0))
                continue
            colour = (24, 70, 150, 255)
            if int(fx / (6 * s)) != int((fx - 1) / (6 * s)) or int(fy / (6 * s)) != int((fy - 1) / (6 * s)):
                colour = (70, 120, 200, 255)  # blueprint grid
            # pipe bend: quarter ring at the bottom-right
            d = ((fx - 48 * s) ** 2 + (fy - 48 * s) ** 2) ** 0.5
            if 13 * s <= d <= 19 * s:
                colour = (200, 60, 50, 255)
            if inside_polygon(fx, fy, bolt):
                colour = (255, 215, 40, 255)
            px.append(colour)
    return px


def svg():
    grid = "".join(f'<path d="M{v} 0V48M0 {v}H48"/>' for v in range(6, 48, 6))
    bolt = " ".join(f"{x},{y}" for x, y in BOLT)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
            '<clipPath id="sheet"><rect width="48" height="48" rx="7"/></clipPath>\n'
            '<g clip-path="url(#sheet)">\n'
            '<rect width="48" height="48" fill="#184696"/>\n'
            f'<g stroke="#4678c8" stroke-width="1" transform="translate(0.5 0.5)">{grid}</g>\n'
            '<circle cx="48" cy="48" r="16" fill="none" stroke="#c83c32" stroke-width="6"/>\n'
            f'<polygon points="{bolt}" fill="#ffd728"/>\n'
            '</g>\n</svg>\n')


here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, "120.png"), 48, 48, icon(48))
hicolor = os.path.join(here, "..", "desktop", "icons", "hicolor")
for n in (16, 24, 32, 48, 64, 128, 256):
    folder = os.path.join(hicolor, f"{n}x{n}", "apps")
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, "hobarumitse.png"), n, n, icon(n))
os.makedirs(os.path.join(hicolor, "scalable", "apps"), exist_ok=True)
with open(os.path.join(hicolor, "scalable", "apps", "hobarumitse.svg"), "w") as f:
    f.write(svg())
