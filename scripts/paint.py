"""Small raster helpers for the picture scripts (standard library only): colours as 0..1 tuples
with straight alpha, soft-edged shapes, noise, and a pixel font for the few words on signs."""
import math


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def coverage(d, edge):
    """How much of a pixel at distance d from a centre lies inside radius `edge` (soft edge)."""
    return clamp(edge - d + 0.5)


def over(top, bottom):
    """Colour `top` (straight alpha, 0..1) laid over `bottom`."""
    ta, ba = top[3], bottom[3]
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((top[i] * ta + bottom[i] * ba * (1 - ta)) / a for i in range(3)) + (a,)


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def to_bytes(c):
    return tuple(int(round(clamp(v) * 255)) for v in c)


def rounded_box(x, y, x0, y0, x1, y1, r):
    """Signed distance (pixels) from (x, y) to a rounded rectangle; negative inside."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def inside(d):
    """Pixel coverage from a signed distance."""
    return clamp(0.5 - d)


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period, seed=0):
    """Smooth noise in 0..1 that tiles every `period` cells."""
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    g = lambda i, j: _hash(i % period, j % period, seed)
    a, b = g(ix, iy), g(ix + 1, iy)
    c, d = g(ix, iy + 1), g(ix + 1, iy + 1)
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy


def fractal(x, y, period, octaves=3, seed=0):
    """Noise of a few octaves, tiling every `period` cells of the first octave."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        f = 2 ** o
        total += value_noise(x * f, y * f, period * f, seed + o) * amp
        norm += amp
        amp *= 0.5
    return total / norm


# A 5 x 7 pixel font for the signs: rows top to bottom, '#' lit.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    " ": ["     "] * 7,
}


def text_mask(word, x, y, left, top, cell):
    """1 where (x, y) falls on a lit cell of `word` drawn from (left, top) in cells of `cell` pixels."""
    gx = int((x - left) // cell)
    gy = int((y - top) // cell)
    if gy < 0 or gy >= 7 or gx < 0:
        return 0.0
    k, col = divmod(gx, 6)
    if k >= len(word) or col >= 5:
        return 0.0
    return 1.0 if GLYPHS[word[k]][gy][col] == "#" else 0.0


def text_width(word, cell):
    return (len(word) * 6 - 1) * cell
