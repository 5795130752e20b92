#!/usr/bin/env python3
"""Draws the game's desktop icon in the hicolor sizes, packaging/icons/<N>x<N>.png: a yellow cab
jumping over a chequered finish line, on a rounded sky-blue tile. Run: python3 scripts/make_icon.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "packaging", "icons")
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Signed distance (in icon units, 0..1) to a rounded rectangle."""
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    out = math.hypot(max(qx, 0), max(qy, 0))
    return out + min(max(qx, qy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def lerp(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(len(a))]


def over(dst, src, a):
    return [dst[i] * (1 - a) + src[i] * a for i in range(3)]


def shade(x, y):
    """Colour and coverage of one sample, x and y from 0 to 1 (y down)."""
    tile = rounded_box(x, y, 0.5, 0.5, 0.46, 0.46, 0.12)
    if tile > 0:
        return None
    # sky, lighter towards the horizon
    c = lerp([0.16, 0.42, 0.86], [0.55, 0.82, 1.0], min(max((y - 0.08) / 0.62, 0), 1))
    # sun
    if circle(x, y, 0.74, 0.26, 0.09) < 0:
        c = [1.0, 0.93, 0.55]
    # road and chequered finish strip
    if y > 0.72:
        c = [0.22, 0.24, 0.28]
        if 0.76 < y < 0.86:
            cell = (int((x - 0.04) / 0.06) + int((y - 0.76) / 0.05)) % 2
            c = [0.96, 0.96, 0.96] if cell else [0.08, 0.08, 0.1]
    # the cab, tilted up as it jumps
    a = math.radians(-12)
    px, py = x - 0.47, y - 0.52
    u = px * math.cos(a) - py * math.sin(a)
    v = px * math.sin(a) + py * math.cos(a)
    body = rounded_box(u, v, 0.0, 0.03, 0.3, 0.075, 0.05)
    cabin = rounded_box(u, v, -0.02, -0.08, 0.17, 0.07, 0.05)
    sign = rounded_box(u, v, -0.02, -0.175, 0.06, 0.025, 0.01)
    if min(body, cabin) < 0:
        c = [0.99, 0.78, 0.08]
        if rounded_box(u, v, -0.02, -0.075, 0.14, 0.045, 0.03) < 0 and abs(u + 0.02) > 0.012:
            c = [0.55, 0.78, 0.95]  # windows, split by the pillar
        if abs(v - 0.03) < 0.012 and body < 0:
            cell = int((u + 0.3) / 0.03) % 2
            c = [0.1, 0.1, 0.1] if cell else [0.99, 0.78, 0.08]
    if sign < 0:
        c = [0.95, 0.3, 0.2]
    for wu in (-0.18, 0.18):
        d = circle(u, v, wu, 0.11, 0.065)
        if d < 0:
            c = [0.12, 0.12, 0.14] if d < -0.03 or d > -0.0 - 0.02 else [0.75, 0.76, 0.8]
            if d < -0.035:
                c = [0.78, 0.8, 0.84]
    # a thin dark rim keeps the tile readable on light panels
    if tile > -0.012:
        c = over(c, [0.05, 0.16, 0.36], 0.8)
    return c


def draw(size):
    ss = 3 if size <= 64 else 2
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc, cov = [0.0, 0.0, 0.0], 0
            for sy in range(ss):
                for sx in range(ss):
                    c = shade((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    if c is not None:
                        acc = [acc[i] + c[i] for i in range(3)]
                        cov += 1
            n = ss * ss
            if cov == 0:
                row.append(bytes(4))
            else:
                row.append(bytes([round(255 * acc[i] / cov) for i in range(3)] + [round(255 * cov / n)]))
        pixels.append(row)
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        pix = draw(size)
        write_png(os.path.join(OUT, "%dx%d.png" % (size, size)), size, size, lambda x, y: pix[y][x])
        print("packaging/icons/%dx%d.png" % (size, size))


if __name__ == "__main__":
    main()
