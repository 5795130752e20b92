#!/usr/bin/env python3
"""Writes the pictures under content/textures: the driving controls (drive_*.png), the town's
building fronts by day and by night (facade_*.png), the scrolling road arrows of the stunt tracks
(road_arrows*.png), the radar's pictures (radar_*.png), the world's surfaces and signs
(world_*.png, scripts/tex_world.py) and the interface skin (ui_*.png and the steering wheel,
scripts/tex_skin.py).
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

def facade(style, night, size=256):
    """One tile of a building front: four floors of four windows (the levels tile it 3 m a
    floor). Walls are near white so each building's own tint gives its colour. By day the glass
    mirrors the sky (lighter at its top, a streak of light across it) inside a frame with a
    mullion; offices have a band at every floor, flats a sill under each window. By night the
    wall is dark and about two windows in three are lit, the same ones on every building of a
    style: offices a cool white, flats a warm light, some behind drawn curtains. A lit window is
    see-through in the picture: the building material's glow makes it shine there."""
    across = 4
    cell = size / across
    office = style == "office"
    win_w, win_h = (0.8, 0.6) if office else (0.5, 0.52)
    mid = 0.5 if office else 0.52  # the window's middle, up the cell from its top
    wall_day = (0.95, 0.94, 0.92) if office else (0.97, 0.93, 0.88)
    wall_night = (0.1, 0.1, 0.13)
    frame = 0.035

    def lit(col, row):
        return ((col * 7 + row * 13 + (3 if office else 5)) * 2654435761 >> 7) % 3 != 0

    def colour(x, y):
        col, row = int(x // cell), int(y // cell)
        fx, fy = (x % cell) / cell, (y % cell) / cell
        dx, dy = abs(fx - 0.5), abs(fy - mid)
        in_frame = dx < win_w / 2 + frame and dy < win_h / 2 + frame
        in_glass = dx < win_w / 2 and dy < win_h / 2 and abs(fx - 0.5) > (0.012 if office else 0.02)
        if in_glass:
            t = (fy - (mid - win_h / 2)) / win_h  # 0 at the glass's top
            if night:
                if not lit(col, row):
                    return (0.05, 0.07, 0.11, 1)
                warmth = ((col + row * 3) % 4) / 3
                if office:
                    return (0.9 + 0.08 * warmth, 0.93, 0.9 - 0.1 * warmth, 0.2)
                if (col + row) % 3 == 0 and fx < 0.5:  # a curtain drawn over half of it
                    return (0.85, 0.45, 0.3, 0.35)
                return (1.0, 0.8 + 0.08 * warmth, 0.45 + 0.1 * warmth, 0.1)
            streak = 0.12 if abs((fx - 0.5) * 1.4 + t - 0.55) < 0.08 else 0.0
            return (0.34 + 0.26 * (1 - t) + streak, 0.45 + 0.24 * (1 - t) + streak, 0.58 + 0.2 * (1 - t) + streak)
        if in_frame:
            return (0.12, 0.13, 0.15) if night else (0.32, 0.34, 0.38)
        if night:
            return wall_night
        if office and fy > 0.93:  # the band at the floor's foot
            return tuple(v * 0.82 for v in wall_day)
        if not office and dx < win_w / 2 + 0.07 and mid + win_h / 2 + frame <= fy < mid + win_h / 2 + frame + 0.06:
            return (0.7, 0.7, 0.72)  # the sill
        return wall_day

    def pixel(x, y):
        acc = [0.0, 0.0, 0.0, 0.0]
        for i in (0.25, 0.75):
            for j in (0.25, 0.75):
                c = colour(x + i, y + j)
                c = c if len(c) == 4 else c + (1,)
                for k in range(4):
                    acc[k] += c[k] / 4
        return to_bytes(tuple(acc))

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
    """The radar's face in the skin's colours: a dark bezel lit along its top edge round a green
    glass that darkens toward its rim, with two range rings and a cross."""
    c = (size - 1) / 2
    outer, glass = size * 0.49, size * 0.44

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        lit = max(0.0, (c - y) / c)  # 1 at the top edge, 0 below the middle
        bezel = (0.06 + 0.2 * lit, 0.08 + 0.22 * lit, 0.16 + 0.26 * lit)
        col = over(bezel + (0.92 * coverage(d, outer),), (0, 0, 0, 0))
        t = min(1.0, d / glass)
        face = (0.05 - 0.03 * t, 0.24 - 0.13 * t, 0.15 - 0.08 * t)
        col = over(face + (0.8 * coverage(d, glass),), col)
        for ring in (glass * 2 / 3, glass / 3):
            col = over((0.45, 1, 0.6, 0.5 * coverage(abs(d - ring), 1.2)), col)
        col = over((0.55, 1, 0.7, 0.7 * coverage(abs(d - glass), 1.4)), col)
        if d < glass:
            for dist in (abs(x - c), abs(y - c)):
                col = over((0.45, 1, 0.6, 0.22 * coverage(dist, 0.8)), col)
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
    write_png(os.path.join(TEXTURES, "drive_knob.png"), 64, 64, knob(64))
    for style in ("office", "flats"):
        for night in (False, True):
            name = f"facade_{style}_{'night' if night else 'day'}.png"
            write_png(os.path.join(TEXTURES, name), 256, 256, facade(style, night))
    write_png(os.path.join(TEXTURES, "road_arrows.png"), 128, 64, road_arrows(1))
    write_png(os.path.join(TEXTURES, "road_arrows_back.png"), 128, 64, road_arrows(-1))
    write_png(os.path.join(TEXTURES, "radar_disc.png"), 256, 256, radar_disc())
    write_png(os.path.join(TEXTURES, "radar_dot.png"), 32, 32, radar_dot())
    write_png(os.path.join(TEXTURES, "radar_car.png"), 64, 64, radar_car())
    for name, make in list(tex_world.PICTURES.items()) + list(tex_skin.PICTURES.items()):
        w, h, pixel = make()
        write_png(os.path.join(TEXTURES, name + ".png"), w, h, lambda x, y: to_bytes(pixel(x, y)))


if __name__ == "__main__":
    main()
