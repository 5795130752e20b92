#!/usr/bin/env python3
"""Writes the low-poly models under content/models (binary glTF): the six cars (body, head lamps,
tail lamps), the wheel they share, and the props of the levels.

    scripts/make_models.py [content_dir]

Every model is built from a few convex solids in the game's axes (+z forward, +y up), flat
shaded. The output is the same for the same script.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cars import CLEARANCE, SHAPES, cabin, wheel_layout, belt as belt_line  # noqa: E402
from gltf import Mesh, write_glb  # noqa: E402

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
MODELS = os.path.join(CONTENT, "models")

GLASS = (0.1, 0.15, 0.22)
TRIM = (0.07, 0.07, 0.08)
RUBBER = (0.06, 0.06, 0.065)
CHROME = (0.78, 0.8, 0.83)
WHITE = (0.96, 0.96, 0.95)
PLATE = (0.93, 0.91, 0.78)
HILL = (0.32, 0.42, 0.36)
FOAM = (1.0, 1.0, 1.0)
LAMP = (1.0, 1.0, 1.0)  # lamp models are tinted by their glowing materials


def shade(c, f):
    return tuple(min(1.0, v * f) for v in c)


def octagon(z, hw, y0, y1, c):
    """A cross-section with chamfered corners, at z, half-width hw, from y0 to y1."""
    c = min(c, hw * 0.5, (y1 - y0) * 0.5)
    return [(-hw + c, y0, z), (hw - c, y0, z), (hw, y0 + c, z), (hw, y1 - c, z),
            (hw - c, y1, z), (-hw + c, y1, z), (-hw, y1 - c, z), (-hw, y0 + c, z)]


def lower_body(m, paint, stations, chamfer=0.09):
    """The body below the windows: a loft through (z, half-width, bottom, top) stations, rear to front."""
    rings = [octagon(z, hw, y0, y1, chamfer) for z, hw, y0, y1 in stations]
    m.loft(rings, paint)


class Cabin:
    """The glasshouse: a slanted box from the belt line (z0..z1, half-width wb) to the roof
    (z2..z3, half-width wt); glass all round, the roof in paint, with pillars on its sides."""

    def __init__(self, belt, roof, z0, z1, z2, z3, wb, wt):
        self.belt, self.roof, self.z = belt, roof, (z0, z1, z2, z3)
        self.wb, self.wt = wb, wt

    def at(self, side, t, u):
        """A point on a side window: t from the belt (0) to the roof (1), u from back (0) to front (1)."""
        z0, z1, z2, z3 = self.z
        zb = z0 + (z1 - z0) * u
        zt = z2 + (z3 - z2) * u
        return (side * (self.wb + (self.wt - self.wb) * t), self.belt + (self.roof - self.belt) * t, zb + (zt - zb) * t)

    def build(self, m, paint, glass=GLASS, pillars=(0.0, 1.0), roof_color=None):
        z0, z1, z2, z3 = self.z
        b, r = self.belt, self.roof
        corners = [(-self.wb, b, z0), (self.wb, b, z0), (self.wb, b, z1), (-self.wb, b, z1),
                   (-self.wt, r, z2), (self.wt, r, z2), (self.wt, r, z3), (-self.wt, r, z3)]
        m.hexa(corners, {"top": None, "front": glass, "back": glass, "right": glass, "left": glass})
        # The roof: a slab a little over the glass.
        e = 0.025
        rc = roof_color or paint
        m.hexa([(-self.wt - e, r - 0.01, z2 - e), (self.wt + e, r - 0.01, z2 - e), (self.wt + e, r - 0.01, z3 + e),
                (-self.wt - e, r - 0.01, z3 + e), (-self.wt + 0.04, r + 0.05, z2 + 0.04), (self.wt - 0.04, r + 0.05, z2 + 0.04),
                (self.wt - 0.04, r + 0.05, z3 - 0.04), (-self.wt + 0.04, r + 0.05, z3 - 0.04)], rc)
        # Pillars: strips of paint standing just off the glass at the given places along the side.
        for side in (-1, 1):
            for u in pillars:
                w = 0.09 if u in (0.0, 1.0) else 0.06
                u0 = u if u == 0.0 else (1.0 - w if u == 1.0 else u - w / 2)
                u1 = u0 + w
                out = side * 0.012
                pts = [self.at(side, 0, u0), self.at(side, 0, u1), self.at(side, 1, u1), self.at(side, 1, u0)]
                inner = [(p[0], p[1], p[2]) for p in pts]
                outer = [(p[0] + out, p[1], p[2]) for p in pts]
                m.hexa([inner[0], inner[1], outer[1], outer[0], inner[3], inner[2], outer[2], outer[3]], paint)


def lamps(m, color, z, y, hw, size, inset=0.28):
    """A pair of lamps at the body's ends: centred hw - inset off the middle, facing along z."""
    w, h, d = size
    for side in (-1, 1):
        m.box((side * (hw - inset), y, z), (w, h, d), color)


def arches(m, i, paint_dark, top, spread=0.1):
    """Dark trim over each wheel on the body sides, so the wheels sit in arches."""
    s = SHAPES[i]
    r = s["wheel_r"]
    hw = s["size"][0] / 2
    for x, z in wheel_layout(i):
        side = 1 if x > 0 else -1
        x0, x1 = side * (hw - 0.005), side * (hw + 0.03)
        y0, y1 = CLEARANCE - 0.02, min(top, r * 2 + spread)
        a, b = r + 0.1, r + 0.02
        m.hexa([(x0, y0, z - a), (x1, y0, z - a), (x1, y0, z + a), (x0, y0, z + a),
                (x0, y1, z - b), (x1, y1, z - b), (x1, y1, z + b), (x0, y1, z + b)], paint_dark)


def bumpers(m, hw, l, y, color, depth=0.2, height=0.17, nose=0.0, tail=0.0):
    m.box((0, y, l / 2 - depth / 2 + 0.04 + nose), (2 * hw + 0.04, height, depth), color)
    m.box((0, y, -l / 2 + depth / 2 - 0.04 - tail), (2 * hw + 0.04, height, depth), color)
    plate(m, y, l / 2 + 0.04 + nose, 1)
    plate(m, y, -l / 2 - 0.04 - tail, -1)


def plate(m, y, z, facing):
    """A number plate on a bumper's face at z (facing +1 forward, -1 back): a pale plate with a
    dark rim and five dark characters."""
    m.box((0, y, z + facing * 0.008), (0.5, 0.12, 0.016), TRIM)
    m.box((0, y, z + facing * 0.016), (0.46, 0.09, 0.012), PLATE)
    for k in range(5):
        m.box(((k - 2) * 0.075, y, z + facing * 0.024), (0.045, 0.055, 0.006), TRIM)


def mirrors(m, paint, hw, y, z):
    for side in (-1, 1):
        m.box((side * (hw + 0.08), y, z), (0.14, 0.09, 0.1), paint)


# ----------------------------------------------------------------------------- the six cars


def begin(i):
    """What every car's builder starts from: its shape, sizes, half-width, belt line and paint,
    and empty meshes for the body, the head lamps and the tail lamps."""
    s = SHAPES[i]
    w, h, l = s["size"]
    return s, w, h, l, w / 2, belt_line(i), tuple(s["paint"]), Mesh(), Mesh(), Mesh()


def car_cab(i):
    s, w, h, l, hw, belt, paint, m, head, tail = begin(i)
    lower_body(m, paint, [(-l / 2, hw - 0.07, 0.52, belt - 0.06), (-l / 2 + 0.15, hw, 0.42, belt),
                          (l / 2 - 0.45, hw, 0.42, belt), (l / 2 - 0.1, hw - 0.03, 0.44, belt - 0.1),
                          (l / 2, hw - 0.1, 0.5, belt - 0.17)])
    cab = Cabin(*cabin(i), hw - 0.06, hw - 0.2)
    cab.build(m, paint, pillars=(0.0, 0.52, 1.0))
    # The roof sign: a lit box with a dark band, and a chequered strip along each side.
    roof = belt + 0.63
    m.box((0, roof + 0.12, (cab.z[2] + cab.z[3]) / 2), (0.7, 0.22, 0.28), {"top": WHITE, "front": WHITE, "back": WHITE,
                                                                      "right": WHITE, "left": WHITE, "bottom": TRIM})
    m.box((0, roof + 0.055, (cab.z[2] + cab.z[3]) / 2), (0.74, 0.07, 0.32), TRIM)
    n = 14
    for k in range(n):
        z = -l / 2 + 0.45 + (l - 0.9) * (k + 0.5) / n
        for side in (-1, 1):
            for row, y in enumerate((belt - 0.2, belt - 0.29)):
                col = TRIM if (k + row) % 2 == 0 else WHITE
                m.box((side * (hw + 0.004), y, z), (0.01, 0.09, (l - 0.9) / n), col)
    arches(m, i, shade(paint, 0.25), belt - 0.05)
    bumpers(m, hw, l, 0.52, TRIM)
    m.box((0, belt - 0.22, l / 2 - 0.02), (0.7, 0.16, 0.06), TRIM)  # grille
    mirrors(m, paint, hw, belt + 0.08, l / 2 - 1.5)
    lamps(head, LAMP, l / 2 - 0.05, belt - 0.16, hw, (0.34, 0.13, 0.1))
    lamps(tail, LAMP, -l / 2 + 0.02, belt - 0.14, hw, (0.3, 0.14, 0.06), inset=0.22)
    return m, head, tail


def car_pickup(i):
    s, w, h, l, hw, belt, paint, m, head, tail = begin(i)
    lower_body(m, paint, [(-l / 2, hw, 0.44, belt), (l / 2 - 0.4, hw, 0.42, belt),
                          (l / 2 - 0.08, hw - 0.03, 0.44, belt - 0.12), (l / 2, hw - 0.1, 0.5, belt - 0.18)])
    cab = Cabin(*cabin(i), hw - 0.05, hw - 0.16)
    cab.build(m, paint, pillars=(0.0, 1.0))
    # The open bed: side walls and a tailgate over a dark floor, a roll bar behind the cab.
    bed0, bed1 = -l / 2 + 0.05, -0.42
    top = belt + 0.3
    m.box((0, belt + 0.01, (bed0 + bed1) / 2), (w - 0.2, 0.02, bed1 - bed0), TRIM)
    for side in (-1, 1):
        m.box((side * (hw - 0.05), (belt + top) / 2, (bed0 + bed1) / 2), (0.1, top - belt, bed1 - bed0), paint)
    m.box((0, (belt + top) / 2, bed0 + 0.05), (w, top - belt, 0.1), paint)
    m.box((0, (belt + top) / 2, bed1), (w, top - belt, 0.08), shade(paint, 0.8))
    for side in (-1, 1):
        m.box((side * (hw - 0.12), top + 0.2, -0.55), (0.07, 0.45, 0.07), TRIM)
    m.box((0, top + 0.42, -0.55), (w - 0.2, 0.07, 0.07), TRIM)
    arches(m, i, TRIM, belt - 0.05, spread=0.16)
    bumpers(m, hw, l, 0.53, CHROME, height=0.15)
    m.box((0, belt - 0.22, l / 2 - 0.02), (0.9, 0.2, 0.06), TRIM)
    mirrors(m, TRIM, hw, belt + 0.1, l / 2 - 1.25)
    lamps(head, LAMP, l / 2 - 0.05, belt - 0.16, hw, (0.3, 0.15, 0.1), inset=0.25)
    lamps(tail, LAMP, -l / 2 + 0.02, belt - 0.05, hw, (0.12, 0.3, 0.06), inset=0.1)
    return m, head, tail


def car_muscle(i):
    s, w, h, l, hw, belt, paint, m, head, tail = begin(i)
    lower_body(m, paint, [(-l / 2, hw - 0.05, 0.5, belt - 0.02), (-l / 2 + 0.2, hw, 0.42, belt + 0.02),
                          (-0.5, hw + 0.02, 0.42, belt), (l / 2 - 0.3, hw, 0.42, belt - 0.04),
                          (l / 2, hw - 0.06, 0.46, belt - 0.12)], chamfer=0.06)
    # A fastback: the rear window runs down almost to the tail.
    cab = Cabin(*cabin(i), hw - 0.08, hw - 0.26)
    cab.build(m, paint, pillars=(0.0, 1.0))
    # The hood scoop and twin stripes over hood, roof and tail.
    m.box((0, belt + 0.06, l / 2 - 1.05), (0.5, 0.12, 0.8), TRIM)
    for side in (-1, 1):
        x = side * 0.2
        m.box((x, belt + 0.004, l / 2 - 0.42), (0.16, 0.01, 0.7), WHITE)
        m.box((x, belt + 0.004, -l / 2 + 0.22), (0.16, 0.01, 0.4), WHITE)
        m.box((x * 0.7, cab.roof + 0.055, (cab.z[2] + cab.z[3]) / 2), (0.13, 0.01, (cab.z[3] - cab.z[2]) * 0.9), WHITE)
    m.box((0, belt + 0.09, -l / 2 + 0.12), (w - 0.1, 0.05, 0.22), TRIM)  # a duck-tail lip
    arches(m, i, TRIM, belt - 0.04, spread=0.12)
    bumpers(m, hw, l, 0.52, CHROME, height=0.12, depth=0.16)
    m.box((0, belt - 0.18, l / 2 - 0.01), (w - 0.5, 0.18, 0.05), TRIM)
    mirrors(m, CHROME, hw, belt + 0.07, l / 2 - 2.0)
    for side in (-1, 1):  # round twin lamps, drawn as pairs of squares
        for k in (0, 1):
            head.box((side * (hw - 0.22 - 0.2 * k), belt - 0.2, l / 2 + 0.005), (0.15, 0.15, 0.05), LAMP)
    lamps(tail, LAMP, -l / 2 + 0.02, belt - 0.12, hw, (0.55, 0.1, 0.06), inset=0.4)
    return m, head, tail


def car_van(i):
    s, w, h, l, hw, belt, paint, m, head, tail = begin(i)
    lower_body(m, paint, [(-l / 2, hw, 0.44, belt), (l / 2 - 0.45, hw, 0.42, belt),
                          (l / 2 - 0.08, hw - 0.03, 0.44, belt - 0.1), (l / 2, hw - 0.08, 0.5, belt - 0.2)])
    # The tall box: panels behind the doors, glass in front; a raked windscreen.
    _, roof, z0, z1, _, _ = cabin(i)
    m.hexa([(-hw, belt, z0), (hw, belt, z0), (hw, belt, z1), (-hw, belt, z1),
            (-hw + 0.06, roof, z0), (hw - 0.06, roof, z0), (hw - 0.06, roof, z1 - 0.55), (-hw + 0.06, roof, z1 - 0.55)],
           {"top": paint, "front": GLASS, "back": paint, "right": paint, "left": paint})
    for side in (-1, 1):  # side windows of the cab, and one pair further back
        for za, zb in ((z1 - 1.05, z1 - 0.15), (-0.6, 0.4)):
            x = side * (hw - 0.02 + 0.014)
            m.hexa([(x - side * 0.01, belt + 0.12, za), (x, belt + 0.12, za), (x, belt + 0.12, zb), (x - side * 0.01, belt + 0.12, zb),
                    (x - side * 0.05, roof - 0.12, za), (x - side * 0.04, roof - 0.12, za), (x - side * 0.04, roof - 0.12, min(zb, z1 - 0.7)),
                    (x - side * 0.05, roof - 0.12, min(zb, z1 - 0.7))], GLASS)
        # An orange band along the flank.
        m.box((side * (hw + 0.004), belt - 0.12, 0), (0.01, 0.12, l - 0.4), (1.0, 0.55, 0.1))
    m.box((0, roof - 0.3, -l / 2 - 0.005), (w - 0.5, 0.5, 0.01), GLASS)  # rear window
    m.box((0, roof + 0.03, -0.3), (w - 0.4, 0.06, 2.4), shade(paint, 0.85))  # roof panel
    arches(m, i, TRIM, belt - 0.05, spread=0.14)
    bumpers(m, hw, l, 0.55, TRIM, height=0.2)
    m.box((0, belt - 0.24, l / 2 - 0.02), (1.0, 0.22, 0.06), TRIM)
    mirrors(m, TRIM, hw, belt + 0.2, z1 - 0.3)
    lamps(head, LAMP, l / 2 - 0.05, belt - 0.2, hw, (0.34, 0.16, 0.1), inset=0.3)
    lamps(tail, LAMP, -l / 2 - 0.01, belt + 0.05, hw, (0.14, 0.4, 0.06), inset=0.1)
    return m, head, tail


def tyre_ring(m, cx, cy, cz, r, width, segments=16, color=RUBBER):
    """A tyre standing on its tread, its axle along z (the spare wheel on the off-roader's back)."""
    for k in range(segments):
        a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
        p = lambda a, rr, z: (cx + rr * math.cos(a), cy + rr * math.sin(a), cz + z)
        col = color if k % 2 == 0 else shade(color, 1.6)
        m.face(col, [p(a0, r, -width / 2), p(a1, r, -width / 2), p(a1, r, width / 2), p(a0, r, width / 2)], outward=(cx, cy, cz))
        m.face(color, [p(a0, r, width / 2), p(a1, r, width / 2), p(a1, r * 0.6, width / 2), p(a0, r * 0.6, width / 2)],
               outward=(cx, cy, cz - 1))
        m.face(CHROME, [(cx, cy, cz + width / 2), p(a0, r * 0.6, width / 2), p(a1, r * 0.6, width / 2)], outward=(cx, cy, cz - 1))


def car_offroad(i):
    s, w, h, l, hw, belt, paint, m, head, tail = begin(i)
    lower_body(m, paint, [(-l / 2 + 0.05, hw, 0.5, belt), (l / 2 - 0.3, hw, 0.5, belt),
                          (l / 2 - 0.05, hw - 0.02, 0.52, belt - 0.08)], chamfer=0.05)
    cab = Cabin(*cabin(i), hw - 0.04, hw - 0.1)
    cab.build(m, paint, pillars=(0.0, 0.45, 1.0), roof_color=shade(paint, 0.9))
    roof = cab.roof + 0.05
    # A roof rack, a bull bar, fender flares, a spare wheel on the back door.
    for x in (-hw + 0.15, hw - 0.15):
        m.box((x, roof + 0.07, (cab.z[2] + cab.z[3]) / 2), (0.06, 0.06, cab.z[3] - cab.z[2] - 0.1), TRIM)
    for k in range(4):
        z = cab.z[2] + 0.15 + (cab.z[3] - cab.z[2] - 0.3) * k / 3
        m.box((0, roof + 0.1, z), (w - 0.3, 0.04, 0.05), TRIM)
    m.box((0, 0.75, l / 2 + 0.12), (w - 0.3, 0.08, 0.08), TRIM)
    m.box((0, 1.0, l / 2 + 0.12), (w - 0.6, 0.07, 0.07), TRIM)
    for side in (-1, 1):
        m.box((side * (w / 2 - 0.45), 0.87, l / 2 + 0.12), (0.07, 0.35, 0.07), TRIM)
    arches(m, i, TRIM, belt, spread=0.22)
    m.box((0, 0.55, -l / 2 + 0.1), (w + 0.02, 0.18, 0.22), TRIM)
    m.box((0, 0.55, l / 2 - 0.02), (w + 0.02, 0.18, 0.14), TRIM)
    m.box((0, belt - 0.2, l / 2 - 0.02), (0.8, 0.25, 0.06), TRIM)
    tyre_ring(m, 0, belt + 0.1, -l / 2 + 0.04 - 0.15, 0.36, 0.26)
    mirrors(m, TRIM, hw, belt + 0.12, l / 2 - 1.3)
    lamps(head, LAMP, l / 2 - 0.03, belt - 0.18, hw, (0.22, 0.2, 0.08), inset=0.22)
    head.box((0, roof + 0.16, cab.z[3] - 0.05), (0.9, 0.1, 0.08), LAMP)  # a light bar
    lamps(tail, LAMP, -l / 2 + 0.03, belt - 0.12, hw, (0.12, 0.22, 0.06), inset=0.08)
    return m, head, tail


def car_sports(i):
    s, w, h, l, hw, belt, paint, m, head, tail = begin(i)
    # A wedge: a low sharp nose rising to wide hips behind the doors.
    lower_body(m, paint, [(-l / 2, hw - 0.08, 0.45, belt - 0.02), (-l / 2 + 0.35, hw + 0.02, 0.4, belt + 0.04),
                          (-0.6, hw + 0.02, 0.4, belt), (0.6, hw - 0.04, 0.4, belt - 0.08),
                          (l / 2 - 0.25, hw - 0.08, 0.4, belt - 0.26), (l / 2, hw - 0.25, 0.42, belt - 0.36)], chamfer=0.07)
    cab = Cabin(*cabin(i), hw - 0.12, hw - 0.36)
    cab.build(m, paint, pillars=(0.0, 1.0), roof_color=TRIM)
    # The wing on two posts, dark side intakes and a splitter under the nose.
    for side in (-1, 1):
        m.box((side * 0.55, belt + 0.12, -l / 2 + 0.3), (0.06, 0.2, 0.12), TRIM)
        m.hexa([(side * (hw + 0.005), 0.5, -0.9), (side * (hw + 0.03), 0.5, -0.9), (side * (hw + 0.03), 0.5, -0.35),
                (side * (hw + 0.005), 0.5, -0.35), (side * (hw + 0.005), belt - 0.06, -0.75), (side * (hw + 0.03), belt - 0.06, -0.75),
                (side * (hw + 0.03), belt - 0.06, -0.5), (side * (hw + 0.005), belt - 0.06, -0.5)], TRIM)
    m.box((0, belt + 0.24, -l / 2 + 0.28), (w - 0.1, 0.05, 0.34), shade(paint, 0.7))
    m.box((0, 0.42, l / 2 - 0.05), (w - 0.4, 0.04, 0.2), TRIM)
    arches(m, i, TRIM, belt - 0.06, spread=0.06)
    m.box((0, 0.47, -l / 2 + 0.02), (w - 0.3, 0.1, 0.08), TRIM)  # diffuser
    mirrors(m, paint, hw - 0.05, belt + 0.03, 0.55)
    for side in (-1, 1):  # slim lamps swept into the nose
        head.hexa([(side * (hw - 0.14), belt - 0.33, l / 2 - 0.18), (side * (hw - 0.5), belt - 0.3, l / 2 - 0.03),
                   (side * (hw - 0.5), belt - 0.3, l / 2 - 0.01), (side * (hw - 0.14), belt - 0.33, l / 2 - 0.16),
                   (side * (hw - 0.14), belt - 0.26, l / 2 - 0.24), (side * (hw - 0.5), belt - 0.25, l / 2 - 0.08),
                   (side * (hw - 0.5), belt - 0.25, l / 2 - 0.06), (side * (hw - 0.14), belt - 0.26, l / 2 - 0.22)], LAMP)
    tail.box((0, belt - 0.1, -l / 2 - 0.005), (w - 0.35, 0.07, 0.04), LAMP)
    return m, head, tail


BUILDERS = {"cab": car_cab, "pickup": car_pickup, "muscle": car_muscle, "van": car_van, "offroad": car_offroad,
            "sports": car_sports}


def wheel():
    """The wheel every car uses: 1 m across and 1 m wide, its axle along x, the rim facing +x.
    A tread of alternate shades and five spokes make its turning show."""
    m = Mesh()
    seg = 20
    prof = [(-0.5, 0.34), (-0.5, 0.45), (-0.44, 0.5), (0.44, 0.5), (0.5, 0.45), (0.5, 0.34)]
    for k in range(seg):
        a0, a1 = 2 * math.pi * k / seg, 2 * math.pi * (k + 1) / seg
        ring = lambda a, x, r: (x, r * math.cos(a), r * math.sin(a))
        for j in range(len(prof) - 1):
            (x0, r0), (x1, r1) = prof[j], prof[j + 1]
            col = RUBBER if (j != 2 or k % 2 == 0) else shade(RUBBER, 1.9)
            m.face(col, [ring(a0, x0, r0), ring(a0, x1, r1), ring(a1, x1, r1), ring(a1, x0, r0)], outward=(x0 * 0.5 + x1 * 0.5, 0, 0))
        # The rim's face, a little inside the tyre's wall, and a dark back.
        rim_x = 0.4
        m.face(CHROME if k % 4 else shade(CHROME, 0.8), [(rim_x, 0, 0), ring(a0, rim_x, 0.34), ring(a1, rim_x, 0.34)], outward=(0, 0, 0))
        m.face(TRIM, [(-rim_x, 0, 0), ring(a1, -rim_x, 0.34), ring(a0, -rim_x, 0.34)], outward=(0, 0, 0))
    # Five dark windows between the spokes, and the hub.
    for k in range(5):
        a = 2 * math.pi * k / 5
        pts = [(0.405, 0.13 * math.cos(a + d), 0.13 * math.sin(a + d)) for d in (-0.38, 0.38)]
        pts += [(0.405, 0.29 * math.cos(a + d), 0.29 * math.sin(a + d)) for d in (0.3, -0.3)]
        m.face(TRIM, pts, outward=(0, 0, 0))
    for k in range(8):
        a0, a1 = 2 * math.pi * k / 8, 2 * math.pi * (k + 1) / 8
        m.face(shade(CHROME, 0.7), [(0.43, 0, 0), (0.43, 0.08 * math.cos(a0), 0.08 * math.sin(a0)),
                                     (0.43, 0.08 * math.cos(a1), 0.08 * math.sin(a1))], outward=(0, 0, 0))
    return m


# ----------------------------------------------------------------------------- props of the levels

CONCRETE = (0.7, 0.69, 0.66)
SAND = (0.93, 0.84, 0.62)
GRASS = (0.36, 0.62, 0.28)
GRASS_DARK = (0.27, 0.5, 0.22)
BARK = (0.42, 0.3, 0.2)
PINE = (0.17, 0.42, 0.24)
LEAF = (0.33, 0.6, 0.25)
STONE = (0.55, 0.54, 0.52)


def jitter(seed):
    """A small repeatable random source."""
    state = [seed * 2654435761 % 4294967296 or 1]

    def next01():
        state[0] = (state[0] * 1103515245 + 12345) % 2147483648
        return state[0] / 2147483648
    return next01


def lathe(m, profile, segments, colors, radius_at=None, seam_colors=None):
    """Flat faces round the y axis through (radius, height) profile points, bottom to top;
    colors[j] paints the band from point j to j + 1. radius_at(k) scales the radius at segment k."""
    ring = lambda k, r, y: ((radius_at(k) if radius_at else 1.0) * r * math.sin(2 * math.pi * k / segments), y,
                            (radius_at(k) if radius_at else 1.0) * r * math.cos(2 * math.pi * k / segments))
    for k in range(segments):
        for j in range(len(profile) - 1):
            (r0, y0), (r1, y1) = profile[j], profile[j + 1]
            pts = [ring(k, r0, y0), ring(k + 1, r0, y0), ring(k + 1, r1, y1), ring(k, r1, y1)]
            if r0 == 0:
                pts = [pts[0], pts[2], pts[3]]
            elif r1 == 0:
                pts = pts[:3]
            inside_pt = (0, (y0 + y1) / 2, 0)
            col = colors[j] if not seam_colors or k % 2 == 0 else seam_colors[j]
            m.face(col, pts, outward=inside_pt)


def pillar():
    """A concrete column 1 m square and 1 m tall, chamfered; scaled to its height in the scene."""
    m = Mesh()
    c = 0.12
    oct_ = lambda y: [(-0.5 + c, y, -0.5), (0.5 - c, y, -0.5), (0.5, y, -0.5 + c), (0.5, y, 0.5 - c),
                      (0.5 - c, y, 0.5), (-0.5 + c, y, 0.5), (-0.5, y, 0.5 - c), (-0.5, y, -0.5 + c)]
    m.loft([oct_(-0.5), oct_(0.5)], CONCRETE)
    return m


def pillar_cap():
    """The head under the track: a wider block with bevelled underside, 4 m across."""
    m = Mesh()
    m.hexa([(-1.2, -0.8, -1.2), (1.2, -0.8, -1.2), (1.2, -0.8, 1.2), (-1.2, -0.8, 1.2),
            (-2.0, 0, -2.0), (2.0, 0, -2.0), (2.0, 0, 2.0), (-2.0, 0, 2.0)], shade(CONCRETE, 0.92))
    return m


def tree_pine(far=False):
    m = Mesh()
    seg = 5 if far else 7
    lathe(m, [(0.22, 0), (0.18, 1.2)], seg, [BARK])
    tiers = [(1.0, 2.4, 1.6), (2.0, 1.9, 1.6), (3.0, 1.4, 1.8)] if not far else [(1.0, 2.3, 4.0)]
    for k, (y, r, h) in enumerate(tiers):
        col = PINE if k % 2 == 0 else shade(PINE, 1.15)
        lathe(m, [(r, y), (0, y + h)], seg, [col])
        lathe(m, [(0, y), (r, y)], seg, [shade(PINE, 0.7)])
    return m


def tree_round(far=False):
    m = Mesh()
    seg = 5 if far else 8
    lathe(m, [(0.25, 0), (0.2, 1.8)], seg, [BARK])
    rnd = jitter(5)
    bumps = [1.0 + 0.18 * (rnd() - 0.5) for _ in range(seg)]
    prof = [(0.0, 1.4), (1.3, 1.8), (1.8, 2.8), (1.5, 3.9), (0.0, 4.5)] if not far else [(0, 1.4), (1.8, 2.8), (0, 4.5)]
    cols = [shade(LEAF, 0.8), LEAF, shade(LEAF, 1.12), shade(LEAF, 1.2)][:len(prof) - 1]
    lathe(m, prof, seg, cols, radius_at=lambda k: bumps[k % seg])
    return m


def rock(seed):
    """A boulder about 1 m across: a low sphere with each corner pushed in or out."""
    m = Mesh()
    rnd = jitter(seed)
    seg, rings = 7, 4
    radius = [[0.75 + 0.45 * rnd() for _ in range(seg)] for _ in range(rings + 1)]
    pts = {}
    for i in range(rings + 1):
        lat = -math.pi / 2 + math.pi * i / rings
        for k in range(seg):
            r = radius[i][k] * 0.5
            a = 2 * math.pi * k / seg
            pts[i, k] = (r * math.cos(lat) * math.sin(a), 0.35 + r * math.sin(lat) * 0.7, r * math.cos(lat) * math.cos(a))
    for i in range(rings):
        for k in range(seg):
            q = [pts[i, k], pts[i, (k + 1) % seg], pts[i + 1, (k + 1) % seg], pts[i + 1, k]]
            col = STONE if (i + k) % 3 else shade(STONE, 0.88)
            m.face(col, q[:3], outward=(0, 0.35, 0))
            m.face(col, [q[0], q[2], q[3]], outward=(0, 0.35, 0))
    return m


def island_coast(seed, seg):
    rnd = jitter(seed)
    return [0.8 + 0.35 * rnd() for _ in range(seg)]


def island_foam(seed):
    """The surf round island(seed): a flat band on the water just outside its shore, wider seaward."""
    m = Mesh()
    seg = 16
    coast = island_coast(seed, seg)
    at = lambda k, r: (coast[k % seg] * r * math.sin(2 * math.pi * k / seg), 0.004,
                       coast[k % seg] * r * math.cos(2 * math.pi * k / seg))
    for k in range(seg):
        quad = [at(k, 1.0), at(k + 1, 1.0), at(k + 1, 1.16), at(k, 1.16)]
        m.face(FOAM, quad, outward=(0.0, -1.0, 0.0))  # facing up
    return m


def island(seed, far=False):
    """An island 2 m across (scaled in the scene): a sandy shore rising to a grassy hump."""
    m = Mesh()
    seg = 9 if far else 16
    coast = island_coast(seed, seg)
    prof = [(1.0, -0.4), (1.0, 0.02), (0.86, 0.1), (0.78, 0.14), (0.5, 0.3), (0.0, 0.36)]
    lathe(m, prof, seg, [SAND, SAND, shade(SAND, 0.93), GRASS, GRASS], radius_at=lambda k: coast[k % seg],
          seam_colors=[SAND, SAND, shade(SAND, 0.9), GRASS_DARK, GRASS_DARK])
    return m


def horizon_hills(seed=5, seg=120):
    """A ring of low hills round a scene, radius 1 (scaled in the scene; heights in metres), its
    faces turned to the middle: far coasts that the fog softens, so the sea has an edge."""
    m = Mesh()
    rnd = jitter(seed)
    waves = [(rnd() * 2 * math.pi, 2 + int(rnd() * 9), 10 + rnd() * 35) for _ in range(6)]
    def height(k):
        a = 2 * math.pi * k / seg
        h = 80 + sum(amp * math.sin(n * a + ph) for ph, n, amp in waves)
        return max(6.0, h + (rnd() - 0.5) * 10)
    tops = [height(k) for k in range(seg)]
    for k in range(seg):
        a0, a1 = 2 * math.pi * k / seg, 2 * math.pi * (k + 1) / seg
        h0, h1 = tops[k], tops[(k + 1) % seg]
        p = lambda a, y, r=1.0: (r * math.sin(a), y, r * math.cos(a))
        col = HILL if k % 2 else shade(HILL, 0.94)
        # From below the sea to the crest, and a shoulder leaning back from it.
        quad = [p(a0, -8.0), p(a1, -8.0), p(a1, h1 * 0.55, 1.01), p(a0, h0 * 0.55, 1.01)]
        m.face(col, quad, outward=(quad[0][0] * 3, 0.0, quad[0][2] * 3))
        crest = [p(a0, h0 * 0.55, 1.01), p(a1, h1 * 0.55, 1.01), p(a1, h1, 1.04), p(a0, h0, 1.04)]
        m.face(shade(col, 1.08), crest, outward=(crest[0][0] * 3, 0.0, crest[0][2] * 3))
    return m


def gate_post():
    """One side of a start or finish gate: a striped pole 1 m tall (scaled) on a foot."""
    m = Mesh()
    oct_ = lambda y, r: [(r * math.sin(a), y, r * math.cos(a)) for a in [2 * math.pi * k / 8 for k in range(8)]]
    bands = 6
    for b in range(bands):
        col = (0.95, 0.95, 0.93) if b % 2 == 0 else (0.85, 0.12, 0.1)
        m.loft([oct_(-0.5 + b / bands, 0.5), oct_(-0.5 + (b + 1) / bands, 0.5)], col, caps=(b in (0, bands - 1)))
    return m


GOLD = (1.0, 0.78, 0.15)
FUEL_RED = (0.85, 0.12, 0.08)


def coin():
    """A coin 1 m across standing on its edge (its face towards +z and -z), a raised rim and a
    star stamped on both faces."""
    m = Mesh()
    seg = 18
    ring = lambda k, r, z: (r * math.sin(2 * math.pi * k / seg), r * math.cos(2 * math.pi * k / seg), z)
    for k in range(seg):
        m.face(shade(GOLD, 0.85), [ring(k, 0.5, -0.06), ring(k + 1, 0.5, -0.06), ring(k + 1, 0.5, 0.06), ring(k, 0.5, 0.06)],
               outward=(0, 0, 0))
        for z in (0.06, -0.06):
            m.face(GOLD, [ring(k, 0.5, z), ring(k + 1, 0.5, z), ring(k + 1, 0.38, z), ring(k, 0.38, z)], outward=(0, 0, -z))
            m.face(shade(GOLD, 0.92), [(0, 0, z * 0.7), ring(k, 0.38, z * 0.7), ring(k + 1, 0.38, z * 0.7)], outward=(0, 0, -z))
    for z in (0.045, -0.045):  # the star
        for k in range(5):
            a0, a1, a2 = [2 * math.pi * (k + d) / 5 for d in (-0.5, 0, 0.5)]
            tip = (0.3 * math.sin(a1), 0.3 * math.cos(a1), z * 1.4)
            l = (0.12 * math.sin(a0), 0.12 * math.cos(a0), z * 1.4)
            r = (0.12 * math.sin(a2), 0.12 * math.cos(a2), z * 1.4)
            m.face(shade(GOLD, 1.12), [l, tip, r], outward=(0, 0, -z))
            m.face(shade(GOLD, 1.12), [(0, 0, z * 1.4), l, r], outward=(0, 0, -z))
    return m


def fuel_can():
    """A jerrycan about 1 m tall: a red box with a pressed cross, a handle and a spout."""
    m = Mesh()
    m.box((0, 0, 0), (0.7, 0.9, 0.36), FUEL_RED)
    for side in (-1, 1):
        m.box((0, -0.02, side * 0.185), (0.5, 0.09, 0.02), shade(FUEL_RED, 0.7))
        m.box((0, -0.02, side * 0.185), (0.09, 0.6, 0.02), shade(FUEL_RED, 0.7))
    m.box((-0.05, 0.52, 0), (0.42, 0.1, 0.12), shade(FUEL_RED, 0.8))
    m.box((0.26, 0.52, 0), (0.12, 0.18, 0.12), TRIM)
    m.box((0.33, 0.64, 0), (0.08, 0.12, 0.08), (0.9, 0.8, 0.2))
    return m


def gem():
    """The multiplier: a cut gem 1 m tall, wide crown over a pointed base."""
    m = Mesh()
    seg = 8
    lathe(m, [(0.0, -0.5), (0.5, 0.1), (0.34, 0.42), (0.0, 0.5)], seg, [(0.2, 0.9, 0.45), (0.45, 1.0, 0.62), (0.7, 1.0, 0.8)],
          seam_colors=[(0.14, 0.75, 0.36), (0.36, 0.9, 0.52), (0.6, 0.95, 0.72)])
    return m


def barrel():
    """An oil drum 1 m across and 1 m tall (scaled in the scene) with two raised bands and a lid."""
    m = Mesh()
    drum = (0.9, 0.42, 0.05)
    lathe(m, [(0.46, -0.5), (0.5, -0.46), (0.5, -0.2), (0.52, -0.18), (0.52, -0.12), (0.5, -0.1), (0.5, 0.1),
              (0.52, 0.12), (0.52, 0.18), (0.5, 0.2), (0.5, 0.46), (0.44, 0.5), (0.0, 0.5)], 14,
          [drum, drum, shade(drum, 0.8), shade(drum, 0.8), shade(drum, 0.8), drum, shade(drum, 0.8), shade(drum, 0.8),
           shade(drum, 0.8), drum, drum, shade(drum, 0.9)])
    m.box((0.2, 0.505, 0.1), (0.1, 0.02, 0.1), TRIM)
    return m


PROPS = {
    "Coin": coin, "Fuel_Can": fuel_can, "Gem": gem, "Barrel": barrel,
    "Pillar": pillar, "Pillar_Cap": pillar_cap,
    "Tree_Pine": tree_pine, "Tree_Pine_Far": lambda: tree_pine(True),
    "Tree_Round": tree_round, "Tree_Round_Far": lambda: tree_round(True),
    "Rock_0": lambda: rock(1), "Rock_1": lambda: rock(2), "Rock_2": lambda: rock(3),
    "Island_0": lambda: island(1), "Island_1": lambda: island(2), "Island_2": lambda: island(3),
    "Island_Far": lambda: island(1, True),
    "Island_0_Foam": lambda: island_foam(1), "Island_1_Foam": lambda: island_foam(2), "Island_2_Foam": lambda: island_foam(3),
    "Gate_Post": gate_post,
    "Horizon_Hills": horizon_hills,
}


def main():
    os.makedirs(MODELS, exist_ok=True)
    report = []
    for i, s in enumerate(SHAPES):
        body, head, tail = BUILDERS[s["kind"]](i)
        for part, mesh in (("Body", body), ("Headlamps", head), ("Taillamps", tail)):
            write_glb(os.path.join(MODELS, f"Car_{i}_{part}.glb"), mesh)
        report.append(f"Car_{i} ({s['kind']}): {body.triangles()} triangles")
    w = wheel()
    write_glb(os.path.join(MODELS, "Car_Wheel.glb"), w)
    report.append(f"Car_Wheel: {w.triangles()} triangles")
    for name, make in PROPS.items():
        mesh = make()
        write_glb(os.path.join(MODELS, name + ".glb"), mesh)
        report.append(f"{name}: {mesh.triangles()} triangles")
    print("\n".join(report))


if __name__ == "__main__":
    main()
