#!/usr/bin/env python3
"""Writes the pictures of the levels under content/textures: the driving controls (drive_*.png)
and the world's surfaces and signs (world_*.png, scripts/tex_world.py).
Run from anywhere: python3 scripts/make_textures.py

The steering wheel is a dark see-through disc with a white rim and hub; the knob is the bright dot
that rides on the rim to show how far the wheel is turned (the renderer also turns the wheel picture with its object).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402
import tex_world  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEXTURES = os.path.join(ROOT, "content", "textures")




def coverage(d, edge):
    """How much of a pixel at distance d from the centre lies inside radius `edge` (soft edge)."""
    return max(0.0, min(1.0, edge - d + 0.5))


def over(top, bottom):
    """Colour `top` (straight alpha, 0..1) laid over `bottom`."""
    ta, ba = top[3], bottom[3]
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((top[i] * ta + bottom[i] * ba * (1 - ta)) / a for i in range(3)) + (a,)


def to_bytes(c):
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in c)


def wheel(size=256):
    c = (size - 1) / 2
    outer, rim_in, hub = size * 0.49, size * 0.40, size * 0.11

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        col = (0, 0, 0, 0)
        col = over((0.05, 0.06, 0.09, 0.45 * coverage(d, outer)), col)
        ring = coverage(d, outer - 2) * (1 - coverage(d, rim_in))
        col = over((1, 1, 1, 0.92 * ring), col)
        # Three faint spokes, so the disc reads as a wheel.
        ang = math.degrees(math.atan2(x - c, c - y)) % 360
        for spoke in (90, 180, 270):
            off = abs((ang - spoke + 180) % 360 - 180)
            across = d * math.sin(math.radians(min(off, 90)))
            if off < 90 and hub < d < rim_in + 1:
                col = over((1, 1, 1, 0.35 * coverage(across, size * 0.025)), col)
        col = over((1, 1, 1, 0.85 * coverage(d, hub)), col)
        return to_bytes(col)

    return pixel


def knob(size=64):
    c = (size - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        col = over((1, 1, 1, coverage(d, size * 0.47)), (0, 0, 0, 0))
        col = over((0.98, 0.56, 0.1, coverage(d, size * 0.36)), col)
        return to_bytes(col)

    return pixel


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    write_png(os.path.join(TEXTURES, "drive_wheel.png"), 256, 256, wheel(256))
    write_png(os.path.join(TEXTURES, "drive_knob.png"), 64, 64, knob(64))
    for name, make in tex_world.PICTURES.items():
        w, h, pixel = make()
        write_png(os.path.join(TEXTURES, name + ".png"), w, h, lambda x, y: to_bytes(pixel(x, y)))


if __name__ == "__main__":
    main()
