"""The pictures of the levels' world (content/textures/world_*.png): asphalt with its markings and
kerbs, the ramps' chevrons, the barriers' stripes, the chequered finish, the gate's banners and
the parking bay. Written by scripts/make_textures.py.

Each picture's rows run top to bottom as in the file; in the game a picture's bottom row is at
texture coordinate v = 0.
"""
import math

from paint import clamp, fractal, mix, text_mask, text_width

ASPHALT = (0.27, 0.28, 0.3)
KERB_RED = (0.82, 0.12, 0.1)
KERB_WHITE = (0.93, 0.93, 0.9)
LINE = (0.95, 0.95, 0.9)


def grain(x, y, period=16, seed=3):
    """Asphalt grain: fine speckle over gentle patches, -1..1."""
    n = fractal(x / 16.0, y / 16.0, period, 3, seed)
    s = fractal(x / 2.0, y / 2.0, period * 8, 1, seed + 7)
    return (n - 0.5) * 0.5 + (s - 0.5) * 0.35


def wear(u, x, y):
    """How much darker the asphalt is at u across a two-lane road: the tyres' tracks of each lane
    polished dark, and mended patches here and there; 0..about 0.16."""
    tracks = sum(math.exp(-((u - c) / 0.035) ** 2) for c in (0.17, 0.33, 0.67, 0.83))
    patch = max(0.0, fractal(x / 32.0, y / 32.0, 8, 2, 19) - 0.58) * 0.5
    return 0.14 * tracks + patch


def asphalt_track(w=256, h=256):
    """Across the track (u: left edge to right edge) and one 10 m stretch along it (v): red and
    white kerbs at both edges, a white edge line inside them, a dashed centre line, the tyres'
    tracks worn darker."""
    def pixel(x, y):
        u = (x + 0.5) / w
        g = grain(x, y, 16)
        c = tuple(clamp(v * (1 + g * 0.45) * (1 - wear(u, x, y))) for v in ASPHALT)
        edge = min(u, 1 - u)
        if edge < 0.045:
            block = int(y // (h / 4)) % 2  # four kerb blocks a tile: 2.5 m each
            base = KERB_RED if block else KERB_WHITE
            c = tuple(clamp(v * (1 + g * 0.12)) for v in base)
        elif 0.06 < edge < 0.075:
            c = mix(c, LINE, 0.9)
        elif abs(u - 0.5) < 0.008 and (y % h) < h * 0.55:
            c = mix(c, LINE, 0.85)
        return c + (1.0,)
    return w, h, pixel


def asphalt_plain(w=256, h=256):
    def pixel(x, y):
        g = grain(x, y, 16)
        patch = max(0.0, fractal(x / 32.0, y / 32.0, 8, 2, 23) - 0.58) * 0.5
        return tuple(clamp(v * (1 + g * 0.45) * (1 - patch)) for v in ASPHALT) + (1.0,)
    return w, h, pixel


def ramp_chevrons(w=256, h=256):
    """Yellow and black chevrons pointing up the slope (v), on a frame of orange."""
    def pixel(x, y):
        u = (x + 0.5) / w - 0.5
        v = 1 - (y + 0.5) / h  # up the picture is up the slope
        if abs(u) > 0.44:
            return (0.95, 0.45, 0.08, 1.0)
        band = (v * 4 + abs(u) * 3) % 1.0
        g = grain(x, y, 16, 11) * 0.08
        c = (0.98, 0.8, 0.1) if band < 0.5 else (0.1, 0.1, 0.1)
        return tuple(clamp(ch * (1 + g)) for ch in c) + (1.0,)
    return w, h, pixel


def barrier_stripes(w=128, h=64):
    """A barrier's face, 4 m of it: red and white blocks between a grey top rail and a dark foot."""
    def pixel(x, y):
        t = (y + 0.5) / h
        if t < 0.14:
            return (0.75, 0.77, 0.8, 1.0)
        if t > 0.88:
            return (0.2, 0.2, 0.22, 1.0)
        red = int(x // (w / 2)) % 2 == 0
        c = KERB_RED if red else KERB_WHITE
        shade = 0.85 + 0.15 * math.sin(math.pi * (t - 0.14) / 0.74)
        return tuple(v * shade for v in c) + (1.0,)
    return w, h, pixel


def chequer(w=128, h=32, n=8, rows=2):
    """Black and white squares, n across and `rows` deep."""
    def pixel(x, y):
        a = int(x // (w / n)) + int(y // (h / rows))
        return (0.95, 0.95, 0.93, 1.0) if a % 2 == 0 else (0.07, 0.07, 0.08, 1.0)
    return w, h, pixel


def banner(word, w=256, h=64, back=(0.1, 0.12, 0.2), fore=(1.0, 0.85, 0.2)):
    """A banner with a word in the middle between chequered ends."""
    cell = 6 if len(word) <= 5 else 5
    tw = text_width(word, cell)
    left, top = (w - tw) / 2, (h - 7 * cell) / 2

    def pixel(x, y):
        if x < 28 or x >= w - 28:
            a = int(x // 14) + int(y // 16)
            return (0.95, 0.95, 0.93, 1.0) if a % 2 == 0 else (0.07, 0.07, 0.08, 1.0)
        if y < 4 or y >= h - 4:
            return fore + (1.0,)
        if text_mask(word, x, y, left, top, cell):
            return fore + (1.0,)
        return back + (1.0,)
    return w, h, pixel


def parking_bay(w=256, h=256):
    """The parking bay seen from above: a white frame, corner marks and a big P, on a see-through
    green wash (the bay's own glow does the rest)."""
    cell = 14
    word = "P"
    tw = text_width(word, cell)
    left, top = (w - tw) / 2, (h - 7 * cell) / 2

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        e = min(u, 1 - u, v, 1 - v)
        if e < 0.035:
            return (1.0, 1.0, 1.0, 0.95)
        if text_mask(word, x, y, left, top, cell):
            return (1.0, 1.0, 1.0, 0.9)
        stripe = ((u + v) * 10) % 1.0 < 0.18 and e < 0.16
        if stripe:
            return (1.0, 0.85, 0.15, 0.85)
        return (0.2, 0.9, 0.35, 0.28)
    return w, h, pixel


def glow(w=16, h=64):
    """A vertical glow: bright at the bottom row, fading to nothing at the top."""
    def pixel(x, y):
        t = 1 - (y + 0.5) / h  # 0 at the bottom of the picture
        a = (1 - t) ** 2.2
        return (1.0, 1.0, 1.0, a)
    return w, h, pixel


# ----------------------------------------------------------------------------- the town

PAVING = (0.66, 0.64, 0.6)


def town_road(w=256, h=256):
    """Across a town road (u, 14 m: both lanes) and 10 m along it (v): darker asphalt than the
    tracks, a white line near each edge and a dashed centre line."""
    def pixel(x, y):
        u = (x + 0.5) / w
        g = grain(x, y, 16, 5)
        c = tuple(clamp(v * 0.82 * (1 + g * 0.3)) for v in ASPHALT)
        edge = min(u, 1 - u)
        if 0.035 < edge < 0.045:
            c = mix(c, LINE, 0.85)
        elif abs(u - 0.5) < 0.006 and (y % h) < h * 0.3:
            c = mix(c, LINE, 0.85)
        return c + (1.0,)
    return w, h, pixel


def zebra(w=64, h=32):
    """A metre of a zebra crossing across the road (u): a white bar and asphalt beside it."""
    def pixel(x, y):
        g = grain(x, y, 4, 9)
        c = tuple(clamp(v * 0.82 * (1 + g * 0.3)) for v in ASPHALT)
        if 0.1 < (x + 0.5) / w < 0.6:
            c = tuple(clamp(v * (1 + g * 0.08)) for v in LINE)
        return c + (1.0,)
    return w, h, pixel


def paving(w=128, h=128):
    """Two metres of pavement: four square slabs with dark joints, each a shade of its own."""
    def pixel(x, y):
        cx, cy = int(x // (w / 2)), int(y // (h / 2))
        fx, fy = (x % (w / 2)) / (w / 2), (y % (h / 2)) / (h / 2)
        g = grain(x, y, 8, 13)
        shade = 0.94 + 0.08 * (((cx * 3 + cy * 5) % 4) / 3)
        c = tuple(clamp(v * shade * (1 + g * 0.12)) for v in PAVING)
        if min(fx, fy, 1 - fx, 1 - fy) < 0.025:
            c = tuple(v * 0.62 for v in c)
        return c + (1.0,)
    return w, h, pixel


def lamp_glass(night, w=32, h=16):
    """A street lamp's glass: pale grey by day, a warm bright glow by night."""
    def pixel(x, y):
        v = (y + 0.5) / h
        if night:
            return (1.0, 0.9 - 0.1 * v, 0.66 - 0.15 * v, 1.0)
        return (0.78 - 0.1 * v, 0.8 - 0.1 * v, 0.8 - 0.08 * v, 1.0)
    return w, h, pixel


PICTURES = {
    "world_asphalt_track": asphalt_track,
    "world_asphalt": asphalt_plain,
    "world_ramp": ramp_chevrons,
    "world_barrier": barrier_stripes,
    "world_chequer": chequer,
    "world_banner_start": lambda: banner("START"),
    "world_banner_finish": lambda: banner("FINISH"),
    "world_parking": parking_bay,
    "world_glow": glow,
    "world_town_road": town_road,
    "world_zebra": zebra,
    "world_paving": paving,
    "world_lamp_day": lambda: lamp_glass(False),
    "world_lamp_night": lambda: lamp_glass(True),
}
