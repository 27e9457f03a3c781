#!/usr/bin/env python3
"""Draws the program's icons (no outside artwork): run once, the PNGs are kept in the tree.

120.png, the program icon: a blueprint sheet with a yellow lightning bolt and a red pipe bend,
for the electrical and mechanical contractors who use the program.
"""
import struct
import zlib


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
    bolt = [(26, 4), (12, 27), (22, 27), (17, 44), (36, 19), (25, 19), (31, 4)]
    bolt = [(x * s, y * s) for x, y in bolt]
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


for n in (48,):
    png("120.png", n, n, icon(n))
