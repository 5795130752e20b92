#!/usr/bin/env python3
"""Writes the pictures under content/textures: the driving controls (drive_*.png), the world's
surfaces and signs (world_*.png, scripts/tex_world.py) and the interface skin (ui_*.png and the
steering wheel, scripts/tex_skin.py).
Run from anywhere: python3 scripts/make_textures.py

The knob is the bright dot that rides on the steering wheel's rim to show how far it is turned (the
renderer also turns the wheel picture with its object).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402
import tex_skin  # noqa: E402
from paint import coverage, over, to_bytes  # noqa: E402
import tex_world  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEXTURES = os.path.join(ROOT, "content", "textures")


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
    write_png(os.path.join(TEXTURES, "drive_knob.png"), 64, 64, knob(64))
    for name, make in list(tex_world.PICTURES.items()) + list(tex_skin.PICTURES.items()):
        w, h, pixel = make()
        write_png(os.path.join(TEXTURES, name + ".png"), w, h, lambda x, y: to_bytes(pixel(x, y)))


if __name__ == "__main__":
    main()
