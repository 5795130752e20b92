"""Pictures of the menus drawn from simple shapes: switches, daily bonus boxes and rewards, store
items and weapons, the hunt's animals and the promoted games' icons. Used by make_menu.py.

A picture is painted shape by shape (later shapes over earlier ones). A shape is a signed
distance function (negative inside) with a bounding box; its edge is softened over one pixel, so
outlines come out smooth. Coordinates are pixels with y growing downwards, as PNG rows run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402


# ----------------------------------------------------------------------------- shapes


class Shape:
    def __init__(self, sdf, box):
        self.sdf = sdf
        self.box = box  # (x0, y0, x1, y1)

    def __and__(self, other):  # the part of this shape inside the other
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: max(a(x, y), b(x, y)), self.box)

    def __sub__(self, other):  # this shape with the other cut out
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.box)

    def __or__(self, other):
        a, b = self.sdf, other.sdf
        box = (min(self.box[0], other.box[0]), min(self.box[1], other.box[1]),
               max(self.box[2], other.box[2]), max(self.box[3], other.box[3]))
        return Shape(lambda x, y: min(a(x, y), b(x, y)), box)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    m = min(rx, ry)

    def sdf(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (math.hypot(u / rx, v / ry) - 1) * m
    r = max(rx, ry)
    return Shape(sdf, (cx - r, cy - r, cx + r, cy + r))


def box(cx, cy, w, h, radius=0.0, angle=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    hw, hh = w / 2 - radius, h / 2 - radius

    def sdf(x, y):
        dx, dy = x - cx, y - cy
        u, v = abs(dx * c + dy * s) - hw, abs(-dx * s + dy * c) - hh
        return math.hypot(max(u, 0), max(v, 0)) + min(max(u, v), 0) - radius
    r = math.hypot(w, h) / 2
    return Shape(sdf, (cx - r, cy - r, cx + r, cy + r))


def rect(x0, y0, x1, y1, radius=0.0):
    return box((x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0, radius)


def capsule(x0, y0, x1, y1, r):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - r
    return Shape(sdf, (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r))


def path(points, r):
    """A thick line through the points (round joins)."""
    s = capsule(*points[0], *points[1], r)
    for a, b in zip(points[1:], points[2:]):
        s = s | capsule(*a, *b, r)
    return s


def polygon(points):
    n = len(points)

    def sdf(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            ll = ex * ex + ey * ey or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
            d = min(d, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -d if inside else d
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def half_plane(x0, y0, x1, y1):
    """Everything to the left of the line from (x0, y0) to (x1, y1) (as seen with y down)."""
    nx, ny = y1 - y0, -(x1 - x0)
    ln = math.hypot(nx, ny) or 1e-9
    return Shape(lambda x, y: ((x - x0) * nx + (y - y0) * ny) / ln, (-1e9, -1e9, 1e9, 1e9))


# ----------------------------------------------------------------------------- pictures


def rgb(*c):
    return tuple(c) if len(c) == 4 else tuple(c) + (1.0,)


def shade(c, k):
    """A colour made lighter (k > 1) or darker (k < 1)."""
    if k >= 1:
        return tuple(min(1.0, v + (1 - v) * (k - 1)) for v in c[:3]) + (c[3],)
    return tuple(v * k for v in c[:3]) + (c[3],)


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, colour, outline=None, width=0.0):
        """Paints the shape; with an outline colour, a band of `width` pixels along its edge."""
        x0, y0, x1, y1 = shape.box
        pad = width + 2
        xa, xb = max(0, int(x0 - pad)), min(self.w, int(math.ceil(x1 + pad)) + 1)
        ya, yb = max(0, int(y0 - pad)), min(self.h, int(math.ceil(y1 + pad)) + 1)
        sdf = shape.sdf
        for y in range(ya, yb):
            row = y * self.w
            for x in range(xa, xb):
                d = sdf(x + 0.5, y + 0.5)
                if d > 0.5:
                    continue
                cov = min(1.0, 0.5 - d)
                if outline is not None and d > -width - 0.5:
                    inner = max(0.0, min(1.0, -width - d + 0.5))
                    self._blend(row + x, colour, cov * inner)
                    self._blend(row + x, outline, cov * (1 - inner))
                else:
                    self._blend(row + x, colour, cov)

    def gradient(self, shape, top, bottom):
        """Paints the shape with a colour running from top to bottom of the picture."""
        x0, y0, x1, y1 = shape.box
        xa, xb = max(0, int(x0 - 2)), min(self.w, int(math.ceil(x1 + 2)) + 1)
        ya, yb = max(0, int(y0 - 2)), min(self.h, int(math.ceil(y1 + 2)) + 1)
        for y in range(ya, yb):
            t = y / max(1, self.h - 1)
            c = tuple(top[i] * (1 - t) + bottom[i] * t for i in range(4))
            for x in range(xa, xb):
                d = shape.sdf(x + 0.5, y + 0.5)
                if d <= 0.5:
                    self._blend(y * self.w + x, c, min(1.0, 0.5 - d))

    def _blend(self, i, c, cov):
        a = c[3] * cov
        if a <= 0:
            return
        p = self.px[i]
        out_a = a + p[3] * (1 - a)
        for k in range(3):
            p[k] = (c[k] * a + p[k] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def save(self, path):
        px, w = self.px, self.w
        write_png(path, self.w, self.h,
                  lambda x, y: tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in px[y * w + x]))


INK = rgb(0.12, 0.13, 0.18)
WHITE = rgb(1, 1, 1)


# ----------------------------------------------------------------------------- switches


def switch(on):
    p = Picture(128, 64)
    track = rgb(0.2, 0.72, 0.34) if on else rgb(0.62, 0.65, 0.7)
    p.fill(rect(4, 8, 124, 56, 24), track, shade(track, 0.7), 3)
    if on:
        p.fill(rect(28, 24, 34, 40, 2), WHITE)  # the "on" bar
    else:
        p.fill(ring(94, 32, 8, 4), WHITE)  # the "off" ring
    kx = 96 if on else 32
    p.fill(circle(kx, 34, 22), rgb(0, 0, 0, 0.18))
    p.fill(circle(kx, 32, 21), WHITE, rgb(0.8, 0.82, 0.86), 2)
    return p


def slider_knob():
    p = Picture(36, 46)
    p.fill(rect(3, 3, 33, 43, 10), WHITE, rgb(0.2, 0.5, 0.9), 3)
    for x in (13, 18, 23):
        p.fill(rect(x - 1, 15, x + 1, 31), rgb(0.6, 0.7, 0.85))
    return p


# ----------------------------------------------------------------------------- daily bonus


def gift(claimed):
    p = Picture(112, 112)
    body = rgb(0.58, 0.6, 0.66) if claimed else rgb(0.56, 0.33, 0.86)
    ribbon = rgb(0.82, 0.84, 0.88) if claimed else rgb(1.0, 0.8, 0.18)
    p.fill(ellipse(40, 30, 16, 11, -25), ribbon, shade(ribbon, 0.7), 2)  # the bow
    p.fill(ellipse(72, 30, 16, 11, 25), ribbon, shade(ribbon, 0.7), 2)
    p.fill(rect(14, 40, 98, 100, 8), body, shade(body, 0.65), 3)
    p.fill(rect(10, 36, 102, 54, 6), shade(body, 1.2), shade(body, 0.65), 3)  # the lid
    p.fill(rect(48, 36, 64, 100), ribbon)
    p.fill(circle(56, 34, 7), shade(ribbon, 0.85))
    if claimed:
        p.fill(circle(82, 82, 24), rgb(0.18, 0.7, 0.32), WHITE, 3)
        p.fill(path([(70, 82), (79, 91), (95, 73)], 4), WHITE)
    return p


def coins():
    p = Picture(128, 128)
    gold, rim = rgb(1.0, 0.8, 0.15), rgb(0.82, 0.55, 0.05)
    for i, (x, y) in enumerate([(44, 96), (84, 96), (64, 80), (44, 64), (84, 64), (64, 48)]):
        p.fill(ellipse(x, y + 6, 26, 12), rim)
        p.fill(ellipse(x, y, 26, 12), gold, rim, 2)
    p.fill(circle(86, 40, 26), gold, rim, 4)
    p.fill(ring(86, 40, 16, 3), rim)
    p.fill(rect(82, 30, 90, 50, 2), rim)
    return p


def gem():
    p = Picture(128, 128)
    top, side, dark = rgb(0.55, 0.95, 1.0), rgb(0.2, 0.72, 0.92), rgb(0.08, 0.45, 0.7)
    p.fill(polygon([(24, 48), (44, 22), (84, 22), (104, 48), (64, 110)]), side, dark, 3)
    p.fill(polygon([(24, 48), (104, 48), (64, 110)]), side)
    p.fill(polygon([(44, 48), (84, 48), (64, 110)]), top)
    p.fill(polygon([(44, 22), (84, 22), (74, 48), (54, 48)]), shade(top, 1.3))
    p.fill(polygon([(24, 48), (44, 22), (54, 48)]), top)
    p.fill(polygon([(104, 48), (84, 22), (74, 48)]), dark)
    p.fill(circle(52, 34, 4), WHITE)
    return p


def medikit(p, cx, cy, s):
    """A first-aid box of half-width s centred at (cx, cy)."""
    p.fill(rect(cx - s * 0.35, cy - s * 0.85, cx + s * 0.35, cy - s * 0.5, s * 0.1), rgb(0.5, 0.52, 0.58))
    p.fill(rect(cx - s, cy - s * 0.6, cx + s, cy + s * 0.75, s * 0.16), WHITE, rgb(0.72, 0.74, 0.8), max(2, s * 0.06))
    p.fill(rect(cx - s * 0.14, cy - s * 0.38, cx + s * 0.14, cy + s * 0.52, s * 0.04), rgb(0.88, 0.16, 0.18))
    p.fill(rect(cx - s * 0.45, cy - s * 0.07, cx + s * 0.45, cy + s * 0.21, s * 0.04), rgb(0.88, 0.16, 0.18))


def reward_medikit():
    p = Picture(128, 128)
    medikit(p, 64, 66, 48)
    return p


def vest(p, cx, cy, s):
    """A body armour vest of half-width s centred at (cx, cy)."""
    green, dark = rgb(0.33, 0.42, 0.28), rgb(0.2, 0.26, 0.17)
    p.fill(polygon([(cx - s * 0.9, cy - s * 0.55), (cx - s * 0.4, cy - s * 0.95), (cx - s * 0.15, cy - s * 0.6),
                    (cx + s * 0.15, cy - s * 0.6), (cx + s * 0.4, cy - s * 0.95), (cx + s * 0.9, cy - s * 0.55),
                    (cx + s * 0.8, cy + s * 0.95), (cx - s * 0.8, cy + s * 0.95)]), green, dark, max(2, s * 0.07))
    p.fill(rect(cx - s * 0.08, cy - s * 0.55, cx + s * 0.08, cy + s * 0.95), dark)
    for dy in (-0.15, 0.35):
        p.fill(rect(cx - s * 0.62, cy + s * dy, cx - s * 0.2, cy + s * (dy + 0.32), s * 0.05), shade(green, 0.8), dark, 1.5)
        p.fill(rect(cx + s * 0.2, cy + s * dy, cx + s * 0.62, cy + s * (dy + 0.32), s * 0.05), shade(green, 0.8), dark, 1.5)


# ----------------------------------------------------------------------------- store items


def item_picture(kind, count):
    """A medikit or armour pack of 1 or 3 on the store's 256 x 128 item canvas."""
    p = Picture(256, 128)
    draw = medikit if kind == "medikit" else vest
    if count == 1:
        draw(p, 128, 66, 46)
    else:
        for cx, cy in [(84, 78), (172, 78), (128, 56)]:
            draw(p, cx, cy, 38)
    return p


METAL, GRIP, WOOD = rgb(0.3, 0.32, 0.36), rgb(0.15, 0.15, 0.17), rgb(0.55, 0.33, 0.16)


def weapon_picture(name):
    p = Picture(256, 128)
    dark = shade(METAL, 0.5)
    if name == "Pistol":
        p.fill(rect(70, 40, 190, 66, 5), METAL, dark, 3)
        p.fill(polygon([(92, 62), (124, 62), (114, 112), (82, 112)]), GRIP, dark, 3)
        p.fill(ring(132, 72, 12, 5), dark)
        p.fill(rect(176, 34, 184, 42), dark)
    elif name == "Shotgun":
        p.fill(rect(60, 50, 236, 62, 4), METAL, dark, 2)
        p.fill(rect(110, 64, 200, 74, 4), WOOD, shade(WOOD, 0.6), 2)
        p.fill(polygon([(20, 56), (70, 48), (100, 48), (100, 72), (68, 74), (24, 92)]), WOOD, shade(WOOD, 0.6), 3)
        p.fill(ring(92, 80, 9, 4), dark)
    elif name == "Rifle":
        p.fill(rect(60, 48, 238, 58, 3), METAL, dark, 2)
        p.fill(polygon([(18, 52), (70, 44), (150, 44), (150, 66), (70, 66), (24, 88)]), WOOD, shade(WOOD, 0.6), 3)
        p.fill(polygon([(110, 64), (126, 64), (136, 104), (118, 106)]), METAL, dark, 3)
        p.fill(polygon([(86, 64), (100, 64), (96, 90), (82, 90)]), GRIP, dark, 2)
    elif name == "Sniper":
        p.fill(rect(60, 54, 244, 62, 3), METAL, dark, 2)
        p.fill(polygon([(16, 58), (70, 50), (140, 50), (140, 70), (72, 70), (22, 94)]), rgb(0.28, 0.34, 0.22),
               rgb(0.16, 0.2, 0.12), 3)
        p.fill(rect(82, 28, 150, 42, 6), GRIP, dark, 2)
        p.fill(rect(146, 26, 156, 44, 3), dark)
        p.fill(rect(100, 42, 108, 52), dark)
        p.fill(path([(200, 62), (190, 96)], 3), dark)
        p.fill(path([(200, 62), (212, 96)], 3), dark)
    else:  # the rocket launcher
        p.fill(rect(30, 42, 226, 74, 14), rgb(0.34, 0.4, 0.26), rgb(0.2, 0.24, 0.14), 3)
        p.fill(polygon([(226, 40), (250, 30), (250, 86), (226, 76)]), METAL, dark, 3)
        p.fill(polygon([(104, 72), (122, 72), (118, 106), (100, 106)]), GRIP, dark, 3)
        p.fill(rect(130, 26, 170, 42, 4), GRIP, dark, 2)
        p.fill(circle(30, 58, 12), rgb(0.9, 0.3, 0.18), rgb(0.5, 0.12, 0.06), 3)
    return p


# ----------------------------------------------------------------------------- animals


def legs(p, colour, xs, top, bottom, r):
    for x in xs:
        p.fill(capsule(x, top, x, bottom, r), colour, shade(colour, 0.6), 2)


def animal_picture(name):
    p = Picture(256, 192)
    p.fill(ellipse(128, 178, 104, 10), rgb(0, 0, 0, 0.18))  # its shadow
    if name == "stag":
        fur = rgb(0.62, 0.4, 0.22)
        legs(p, fur, [80, 96, 162, 178], 110, 172, 6)
        p.fill(ellipse(128, 100, 62, 30), fur, shade(fur, 0.6), 3)
        p.fill(ellipse(72, 92, 10, 8), WHITE)
        p.fill(capsule(176, 90, 196, 56, 15), fur, shade(fur, 0.6), 3)
        p.fill(ellipse(206, 52, 22, 13, 15), fur, shade(fur, 0.6), 3)
        p.fill(ellipse(190, 36, 5, 10, -30), shade(fur, 0.8))
        antler = rgb(0.9, 0.82, 0.62)
        p.fill(path([(196, 40), (186, 12), (172, 2)], 3), antler)
        p.fill(path([(190, 22), (204, 6)], 3), antler)
        p.fill(path([(202, 40), (214, 14), (228, 4)], 3), antler)
        p.fill(circle(214, 48, 3), INK)
    elif name == "lion":
        fur, mane = rgb(0.86, 0.64, 0.3), rgb(0.62, 0.34, 0.12)
        p.fill(path([(70, 100), (40, 80), (30, 104)], 4), fur)
        p.fill(circle(30, 106, 8), mane)
        legs(p, fur, [82, 100, 158, 176], 110, 172, 8)
        p.fill(ellipse(124, 104, 60, 30), fur, shade(fur, 0.6), 3)
        p.fill(circle(182, 76, 40), mane, shade(mane, 0.6), 3)
        p.fill(circle(190, 80, 24), fur, shade(fur, 0.6), 2)
        p.fill(ellipse(206, 90, 12, 9), shade(fur, 1.2))
        p.fill(circle(194, 72, 3), INK)
        p.fill(circle(214, 86, 4), INK)
    elif name == "elephant":
        skin = rgb(0.56, 0.58, 0.62)
        legs(p, skin, [70, 98, 150, 176], 110, 170, 13)
        p.fill(ellipse(122, 92, 72, 50), skin, shade(skin, 0.6), 3)
        p.fill(path([(208, 90), (226, 126), (222, 160), (210, 168)], 10), skin, shade(skin, 0.6), 3)
        p.fill(circle(196, 72, 30), skin, shade(skin, 0.6), 3)
        p.fill(ellipse(176, 76, 22, 32), shade(skin, 0.88), shade(skin, 0.6), 3)
        p.fill(path([(212, 104), (232, 118)], 4), rgb(0.98, 0.96, 0.88))
        p.fill(circle(206, 64, 3), INK)
        p.fill(path([(52, 86), (44, 120)], 3), skin)
    elif name == "bear":
        fur = rgb(0.4, 0.25, 0.14)
        legs(p, fur, [78, 100, 156, 178], 116, 168, 14)
        p.fill(ellipse(126, 100, 70, 44), fur, shade(fur, 0.6), 3)
        p.fill(circle(200, 86, 28), fur, shade(fur, 0.6), 3)
        p.fill(circle(188, 60, 9), fur, shade(fur, 0.6), 2)
        p.fill(ellipse(222, 94, 14, 10), shade(fur, 1.4))
        p.fill(circle(232, 92, 4), INK)
        p.fill(circle(206, 80, 3), INK)
    elif name == "giraffe":
        fur, spot = rgb(0.96, 0.76, 0.32), rgb(0.66, 0.38, 0.14)
        legs(p, fur, [72, 88, 136, 152], 104, 174, 5)
        body = ellipse(112, 96, 50, 24, -8)
        neck = capsule(150, 86, 188, 28, 11)
        p.fill(body | neck, fur, shade(fur, 0.6), 3)
        for (x, y) in [(90, 90), (112, 102), (130, 84), (98, 108), (146, 96), (166, 60), (178, 42), (156, 78)]:
            p.fill(box(x, y, 14, 12, 3, 20) & (body | neck), spot)
        p.fill(ellipse(200, 26, 20, 11, 18), fur, shade(fur, 0.6), 3)
        p.fill(path([(190, 16), (188, 4)], 2.5), spot)
        p.fill(path([(198, 16), (198, 4)], 2.5), spot)
        p.fill(circle(202, 22, 3), INK)
        p.fill(path([(64, 90), (54, 120)], 2.5), fur)
    elif name == "wolf":
        fur = rgb(0.55, 0.57, 0.62)
        p.fill(ellipse(46, 104, 34, 12, 30), fur, shade(fur, 0.6), 3)
        legs(p, fur, [86, 100, 160, 174], 110, 172, 6)
        p.fill(ellipse(128, 100, 56, 24), fur, shade(fur, 0.6), 3)
        p.fill(circle(186, 80, 22), fur, shade(fur, 0.6), 3)
        p.fill(polygon([(196, 78), (234, 88), (198, 98)]), fur, shade(fur, 0.6), 2)
        p.fill(polygon([(172, 64), (178, 40), (190, 62)]), fur, shade(fur, 0.6), 2)
        p.fill(circle(232, 88, 4), INK)
        p.fill(circle(192, 76, 3), rgb(0.95, 0.8, 0.2))
        p.fill(ellipse(128, 112, 44, 8), shade(fur, 1.35))
    elif name == "zebra":
        body = ellipse(124, 98, 60, 28)
        neck = capsule(172, 90, 194, 54, 14)
        head = ellipse(206, 56, 22, 12, 30)
        legs(p, WHITE, [80, 96, 154, 170], 108, 172, 6)
        whole = body | neck | head
        p.fill(whole, WHITE, INK, 3)
        for i in range(12):
            x = 70 + i * 12
            p.fill(box(x, 96, 5, 80, 2, -15) & whole, INK)
        p.fill(path([(176, 50), (188, 38)], 4), INK)
        p.fill(path([(66, 92), (52, 124)], 2.5), INK)
        for x in (80, 96, 154, 170):
            p.fill(rect(x - 6, 164, x + 6, 172), INK)
    elif name == "rhino":
        skin = rgb(0.5, 0.5, 0.54)
        legs(p, skin, [78, 100, 154, 176], 110, 170, 12)
        p.fill(ellipse(122, 96, 68, 40), skin, shade(skin, 0.6), 3)
        p.fill(polygon([(170, 80), (214, 86), (232, 108), (212, 126), (172, 120)]), skin, shade(skin, 0.6), 3)
        horn = rgb(0.9, 0.86, 0.76)
        p.fill(polygon([(214, 90), (236, 62), (228, 96)]), horn, shade(horn, 0.7), 2)
        p.fill(polygon([(196, 86), (204, 70), (208, 88)]), horn, shade(horn, 0.7), 2)
        p.fill(circle(192, 96, 3), INK)
        p.fill(ellipse(176, 72, 5, 9, -20), shade(skin, 0.8))
    elif name == "bull":
        hide = rgb(0.26, 0.16, 0.12)
        p.fill(path([(60, 90), (42, 118)], 3), hide)
        legs(p, hide, [80, 100, 156, 176], 110, 172, 9)
        p.fill(ellipse(124, 98, 64, 34), hide, shade(hide, 0.5), 3)
        p.fill(ellipse(192, 96, 26, 30), hide, shade(hide, 0.5), 3)
        p.fill(ellipse(206, 118, 14, 10), rgb(0.72, 0.5, 0.44))
        horn = rgb(0.96, 0.92, 0.82)
        p.fill(path([(180, 74), (164, 60), (166, 42)], 4), horn)
        p.fill(path([(206, 74), (222, 60), (220, 42)], 4), horn)
        p.fill(circle(186, 92, 3), rgb(0.95, 0.2, 0.1))
        p.fill(circle(202, 92, 3), rgb(0.95, 0.2, 0.1))
    elif name == "kingkong":
        fur, skin = rgb(0.18, 0.17, 0.2), rgb(0.42, 0.36, 0.34)
        legs(p, fur, [104, 150], 120, 170, 14)
        p.fill(path([(92, 64), (66, 110), (70, 164)], 14), fur)
        p.fill(path([(162, 64), (190, 110), (186, 164)], 14), fur)
        p.fill(ellipse(127, 92, 44, 50), fur, shade(fur, 0.5), 3)
        p.fill(ellipse(127, 100, 26, 32), skin)
        p.fill(circle(127, 38, 26), fur, shade(fur, 0.5), 3)
        p.fill(ellipse(127, 46, 16, 13), skin)
        p.fill(circle(118, 34, 3), rgb(0.95, 0.8, 0.2))
        p.fill(circle(136, 34, 3), rgb(0.95, 0.8, 0.2))
        p.fill(path([(120, 52), (134, 52)], 2), INK)
    else:  # the dinosaur
        scales, belly = rgb(0.32, 0.6, 0.28), rgb(0.72, 0.8, 0.42)
        p.fill(polygon([(20, 118), (96, 84), (110, 112)]), scales, shade(scales, 0.6), 3)
        p.fill(path([(120, 120), (112, 150), (126, 170)], 12), scales, shade(scales, 0.6), 3)
        p.fill(path([(146, 118), (150, 150), (166, 170)], 12), scales, shade(scales, 0.6), 3)
        p.fill(ellipse(134, 102, 40, 30, -25), scales, shade(scales, 0.6), 3)
        p.fill(ellipse(144, 110, 20, 18, -25), belly)
        p.fill(capsule(154, 84, 170, 52, 16), scales)
        p.fill(polygon([(156, 30), (232, 36), (234, 56), (200, 62), (214, 72), (162, 70)]), scales,
               shade(scales, 0.6), 3)
        for x in range(206, 232, 8):
            p.fill(polygon([(x, 56), (x + 4, 64), (x + 8, 56)]), WHITE)
        p.fill(circle(180, 40, 4), rgb(0.95, 0.75, 0.1))
        p.fill(path([(166, 96), (182, 104), (186, 112)], 3), scales)
    return p


# ----------------------------------------------------------------------------- promoted games


def game_icon(name):
    p = Picture(128, 128)
    frame = rect(4, 4, 124, 124, 22)
    if name == "Sky_Rally":
        p.gradient(frame, rgb(0.35, 0.68, 1.0), rgb(0.75, 0.9, 1.0))
        p.fill(circle(96, 30, 12), rgb(1.0, 0.9, 0.4))
        p.fill(polygon([(4, 124), (4, 96), (74, 70), (74, 124)]) & frame, rgb(0.35, 0.62, 0.28))
        p.fill(box(80, 54, 40, 16, 5, -18), rgb(0.9, 0.2, 0.16), rgb(0.5, 0.08, 0.05), 2)
        p.fill(box(82, 44, 22, 10, 3, -18), rgb(0.6, 0.85, 1.0))
        p.fill(circle(66, 64, 6), INK)
        p.fill(circle(96, 54, 6), INK)
    elif name == "Harbour_Tow":
        p.gradient(frame, rgb(0.98, 0.72, 0.4), rgb(0.98, 0.86, 0.6))
        p.fill(rect(4, 92, 124, 124) & frame, rgb(0.18, 0.45, 0.72))
        p.fill(rect(18, 64, 70, 90, 4), rgb(1.0, 0.78, 0.1), rgb(0.6, 0.42, 0.02), 2)
        p.fill(rect(44, 50, 68, 70, 3), rgb(1.0, 0.78, 0.1), rgb(0.6, 0.42, 0.02), 2)
        p.fill(path([(24, 64), (12, 40), (8, 60)], 3), INK)
        p.fill(rect(72, 70, 116, 90, 3), rgb(0.2, 0.5, 0.85), rgb(0.1, 0.25, 0.45), 2)
        p.fill(circle(30, 92, 7), INK)
        p.fill(circle(60, 92, 7), INK)
        p.fill(circle(104, 92, 7), INK)
    else:  # Night_Courier
        p.gradient(frame, rgb(0.08, 0.1, 0.28), rgb(0.22, 0.2, 0.46))
        p.fill(circle(90, 34, 16) - circle(98, 28, 14), rgb(1.0, 0.95, 0.7))
        for x, y in [(24, 24), (48, 40), (30, 56), (110, 62)]:
            p.fill(circle(x, y, 2), WHITE)
        p.fill(rect(14, 66, 96, 98, 6), WHITE, rgb(0.55, 0.6, 0.7), 2)
        p.fill(rect(74, 70, 110, 98, 6), rgb(0.95, 0.45, 0.15), rgb(0.55, 0.2, 0.05), 2)
        p.fill(rect(84, 74, 104, 84, 2), rgb(0.6, 0.85, 1.0))
        p.fill(polygon([(110, 84), (126, 78), (126, 96)]) & frame, rgb(1.0, 0.95, 0.6, 0.8))
        p.fill(circle(34, 100, 8), INK)
        p.fill(circle(88, 100, 8), INK)
    p.fill(frame - rect(9, 9, 119, 119, 18), rgb(1, 1, 1, 0.9))  # the white rim
    return p


# ----------------------------------------------------------------------------- mission pictures


def mission_picture(i):
    """The mission screen's carousel: what each mission holds, 400 x 120."""
    p = Picture(400, 120)
    frame = rect(2, 2, 398, 118, 14)
    if i == 0:  # stunt tracks in the air
        p.gradient(frame, rgb(0.45, 0.75, 1.0), rgb(0.85, 0.94, 1.0))
        p.fill(polygon([(2, 118), (2, 96), (150, 96), (230, 58), (230, 118)]) & frame, rgb(0.4, 0.42, 0.48))
        p.fill(polygon([(300, 118), (300, 86), (398, 86), (398, 118)]) & frame, rgb(0.4, 0.42, 0.48))
        p.fill(box(266, 44, 46, 18, 5, -12), rgb(0.95, 0.78, 0.1), rgb(0.55, 0.4, 0.02), 2)
        p.fill(circle(250, 54, 7), INK)
        p.fill(circle(282, 48, 7), INK)
        for x in (40, 90, 340):
            p.fill(circle(x, 72, 9), rgb(1.0, 0.82, 0.15), rgb(0.8, 0.55, 0.05), 2)
    elif i == 1:  # taxi rides through the town
        p.gradient(frame, rgb(1.0, 0.78, 0.5), rgb(1.0, 0.92, 0.75))
        for k, (x, h) in enumerate([(20, 60), (70, 84), (130, 50), (190, 90), (250, 64), (310, 78), (360, 56)]):
            p.fill(rect(x, 110 - h, x + 48, 110) & frame, rgb(0.35 + 0.05 * (k % 3), 0.38, 0.5))
            for wy in range(118 - h, 104, 14):
                p.fill(rect(x + 8, wy, x + 18, wy + 6), rgb(1.0, 0.9, 0.5))
        p.fill(rect(2, 104, 398, 118) & frame, rgb(0.25, 0.26, 0.3))
        p.fill(rect(150, 80, 250, 104, 6), rgb(0.98, 0.8, 0.1), rgb(0.55, 0.42, 0.02), 2)
        p.fill(rect(176, 66, 226, 84, 4), rgb(0.98, 0.8, 0.1), rgb(0.55, 0.42, 0.02), 2)
        p.fill(rect(190, 60, 212, 66, 2), INK)
        p.fill(circle(172, 104, 8), INK)
        p.fill(circle(228, 104, 8), INK)
        p.fill(circle(290, 86, 6), rgb(0.95, 0.75, 0.6))
        p.fill(rect(284, 92, 296, 108, 3), rgb(0.2, 0.45, 0.85))
    else:  # night stunts through loops
        p.gradient(frame, rgb(0.08, 0.1, 0.3), rgb(0.3, 0.22, 0.5))
        p.fill(ring(200, 64, 40, 10), rgb(0.9, 0.3, 0.6))
        p.fill(rect(2, 104, 398, 118) & frame, rgb(0.3, 0.3, 0.4))
        p.fill(box(200, 24, 30, 12, 4, 180), rgb(0.2, 0.85, 0.9))
        for x, y in [(40, 20), (90, 44), (320, 30), (370, 60), (140, 16)]:
            p.fill(circle(x, y, 2), WHITE)
        p.fill(circle(330, 30, 12) - circle(336, 25, 10), rgb(1.0, 0.95, 0.7))
    p.fill(frame - rect(6, 6, 394, 114, 10), rgb(1, 1, 1, 0.9))
    return p
