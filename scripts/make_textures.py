#!/usr/bin/env python3
"""Writes the pictures of the levels under content/textures: the driving controls (drive_*.png),
the town's building fronts by day and by night (facade_*.png), the scrolling road arrows of the
stunt tracks (road_arrows*.png) and the radar's pictures (radar_*.png).
Run from anywhere: python3 scripts/make_textures.py

The steering wheel is a dark see-through disc with a white rim and hub; the knob is the bright dot
that rides on the rim to show how far the wheel is turned (the renderer also turns the wheel picture with its object).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402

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


def dot(size, rim, fill, rim_radius, fill_radius):
    """A round dot of colour `fill` inside a ring of colour `rim` (straight alpha), radii as
    fractions of the size."""
    c = (size - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        col = over(rim[:3] + (rim[3] * coverage(d, size * rim_radius),), (0, 0, 0, 0))
        col = over(fill[:3] + (fill[3] * coverage(d, size * fill_radius),), col)
        return to_bytes(col)

    return pixel


def knob(size=64):
    return dot(size, (1, 1, 1, 1), (0.98, 0.56, 0.1, 1), 0.47, 0.36)


# ---------------------------------------------------------------- the town by day and night

def facade(style, night, size=128):
    """One tile of a building front: four floors of four windows (the levels tile it 3 m a
    floor). By day the glass is grey-blue under a pale wall; by night the wall is dark and about
    two windows in three are lit, the same ones on every building of a style."""
    floors, across = 4, 4
    cell = size / across
    # Office fronts have wide windows, flats small ones with a sill.
    win_w, win_h = (0.78, 0.62) if style == "office" else (0.48, 0.5)
    wall_day = (0.86, 0.84, 0.8) if style == "office" else (0.9, 0.82, 0.72)
    wall_night = (0.13, 0.13, 0.16)

    def lit(col, row):
        return ((col * 7 + row * 13 + (3 if style == "office" else 5)) * 2654435761 >> 7) % 3 != 0

    def pixel(x, y):
        col, row = int(x // cell), int(y // cell)
        fx, fy = (x % cell) / cell, (y % cell) / cell
        inside = abs(fx - 0.5) < win_w / 2 and abs(fy - 0.55) < win_h / 2
        if not inside:
            if style == "flats" and abs(fx - 0.5) < win_w / 2 + 0.06 and 0.55 + win_h / 2 <= fy < 0.55 + win_h / 2 + 0.07:
                return to_bytes((0.6, 0.6, 0.62, 1) if not night else (0.08, 0.08, 0.1, 1))
            return to_bytes(wall_night + (1,) if night else wall_day + (1,))
        if night:
            if lit(col, row):
                warm = 0.85 + 0.15 * (((col + row * 3) % 4) / 3)
                return to_bytes((1.0, warm * 0.86, warm * 0.5, 1))
            return to_bytes((0.07, 0.09, 0.13, 1))
        # Glass, lighter toward its top as it mirrors the sky.
        t = 1 - (fy - (0.55 - win_h / 2)) / win_h
        return to_bytes((0.32 + 0.2 * t, 0.42 + 0.2 * t, 0.52 + 0.2 * t, 1))

    return pixel


# ---------------------------------------------------------------- stunt tracks

def road_arrows(pointing, w=128, h=64):
    """Chevrons on a see-through strip: two a tile, pointing along +u (right) or -u (left). The
    levels scroll them along the track."""
    def pixel(x, y):
        u = 1 - x / w if pointing > 0 else x / w  # the chevron's tip is at its smallest u
        v = abs(y / h - 0.5) * 2  # 0 on the strip's middle line, 1 at its edges
        if v > 0.8:
            return to_bytes((0, 0, 0, 0))
        # A chevron: points where u - 0.35 v is near a multiple of a half.
        d = ((u - 0.35 * v) * 2) % 1.0
        a = coverage(abs(d - 0.3) * w / 2, 0.12 * w / 2)
        return to_bytes((1, 0.92, 0.2, 0.95 * a))

    return pixel


# ---------------------------------------------------------------- the radar

def radar_disc(size=256):
    """The radar's face: a dark round glass with two range rings and a cross."""
    c = (size - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        r = size * 0.49
        col = over((0.03, 0.12, 0.08, 0.62 * coverage(d, r)), (0, 0, 0, 0))
        for ring in (r, r * 2 / 3, r / 3):
            col = over((0.45, 1, 0.6, 0.55 * coverage(abs(d - ring + 1.5), 1.2)), col)
        if d < r:
            for dist in (abs(x - c), abs(y - c)):
                col = over((0.45, 1, 0.6, 0.25 * coverage(dist, 0.8)), col)
        return to_bytes(col)

    return pixel


def radar_dot(size=32):
    """A marker: white, on a dark ring so it shows on any ground; the radar tints it."""
    return dot(size, (0, 0, 0, 0.6), (1, 1, 1, 1), 0.48, 0.38)


def radar_car(size=64):
    """The player's car at the radar's middle: an arrow pointing up (the car's heading)."""
    c = (size - 1) / 2

    def pixel(x, y):
        px, py = (x - c) / c, (c - y) / c  # -1..1, y up
        # Inside the arrow head: below its two front edges, above the notch at its back.
        inside = py < 0.9 - 1.6 * abs(px) and py > -0.25 - 0.8 * abs(px)
        return to_bytes((1, 1, 1, 1) if inside else (0, 0, 0, 0))

    return pixel


def main():
    os.makedirs(TEXTURES, exist_ok=True)
    write_png(os.path.join(TEXTURES, "drive_wheel.png"), 256, 256, wheel(256))
    write_png(os.path.join(TEXTURES, "drive_knob.png"), 64, 64, knob(64))
    for style in ("office", "flats"):
        for night in (False, True):
            name = f"facade_{style}_{'night' if night else 'day'}.png"
            write_png(os.path.join(TEXTURES, name), 128, 128, facade(style, night))
    write_png(os.path.join(TEXTURES, "road_arrows.png"), 128, 64, road_arrows(1))
    write_png(os.path.join(TEXTURES, "road_arrows_back.png"), 128, 64, road_arrows(-1))
    write_png(os.path.join(TEXTURES, "radar_disc.png"), 256, 256, radar_disc())
    write_png(os.path.join(TEXTURES, "radar_dot.png"), 32, 32, radar_dot())
    write_png(os.path.join(TEXTURES, "radar_car.png"), 64, 64, radar_car())


if __name__ == "__main__":
    main()
