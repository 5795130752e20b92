"""The interface skin (content/textures/ui_*.png): rounded nine-slice panels and buttons, gauge
bars, the icons, the language flags, the speedometer and the pedals. Written by
scripts/make_textures.py.

Panels, buttons and icons are drawn in white and greys so one picture serves every colour: the
interface tints it. Their borders for nine-slicing are listed in BORDERS (picture pixels).
"""
import math

from paint import clamp, coverage, inside, mix, over, rounded_box

WHITE = (1.0, 1.0, 1.0)
CLEAR = (0.0, 0.0, 0.0, 0.0)


def panel(size=64, radius=18, border=3):
    """A rounded panel: a light face inside a slightly darker rim (both tinted by the image)."""
    def pixel(x, y):
        d = rounded_box(x + 0.5, y + 0.5, 0, 0, size, size, radius)
        rim = inside(d)
        face = inside(d + border)
        c = over((0.97, 0.97, 0.97, face), (0.72, 0.74, 0.78, rim))
        return c
    return size, size, pixel


def button(size=64, radius=16):
    """A raised button: a face lit from above, a darker lip along its bottom, a thin highlight
    under its top edge."""
    lip = 6

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        outer = inside(rounded_box(px, py, 0, 0, size, size, radius))
        face = inside(rounded_box(px, py, 0, 0, size, size - lip, radius))
        t = py / (size - lip)
        shade = 1.0 - 0.14 * t
        c = over((shade, shade, shade, face), (0.62, 0.62, 0.64, outer))
        hl = inside(rounded_box(px, py, 3, 3, size - 3, size - lip - 3, radius - 3)) * (1 - inside(rounded_box(px, py + 2.5, 3, 3, size - 3, size - lip - 3, radius - 3)))
        c = over((1, 1, 1, 0.45 * hl), c)
        return c
    return size, size, pixel


def bar_back(w=64, h=32, radius=14):
    """The groove a gauge fills: dark, with an inner shadow at its top."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = inside(rounded_box(px, py, 0, 0, w, h, radius))
        t = py / h
        v = 0.1 + 0.08 * t
        return (v, v, v + 0.02, a * 0.82)
    return w, h, pixel


def bar_fill(w=64, h=32, radius=12):
    """A gauge's fill: a rounded bar with a shine along its upper half."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = inside(rounded_box(px, py, 0, 0, w, h, radius))
        t = py / h
        v = 1.0 if t < 0.45 else 0.82 - 0.1 * (t - 0.45)
        if 0.12 < t < 0.3:
            v = 1.0
        return (v, v, v, a)
    return w, h, pixel


def tile_frame(size=64, radius=14, width=5):
    """A card's frame (the garage's car tiles): its colour says owned, chosen or locked. Drawn in
    a soft green-violet grey so the fixed tints of the car screen come out as violet (owned),
    teal (chosen) and black (not owned)."""
    base = (0.46, 0.86, 0.68)

    def pixel(x, y):
        d = rounded_box(x + 0.5, y + 0.5, 0, 0, size, size, radius)
        ring = inside(d) * (1 - inside(d + width))
        return base + (ring,)
    return size, size, pixel


def frame(size=64, radius=14, width=6):
    """A plain white ring with a see-through middle: a frame laid over a picture (the web banner)."""
    def pixel(x, y):
        d = rounded_box(x + 0.5, y + 0.5, 0, 0, size, size, radius)
        ring = inside(d) * (1 - inside(d + width))
        return WHITE + (ring,)
    return size, size, pixel


def entry(face, ring=None, size=64, radius=16, ring_width=5):
    """A list entry (the language screen) in colours of its own rather than tinted, because the
    game swaps its picture, not its colour, for the chosen entry: the raised button in `face`,
    with a `ring` round it when given."""
    _, _, base = button(size, radius)

    def pixel(x, y):
        r, g, b, a = base(x, y)
        c = (r * face[0], g * face[1], b * face[2], a)
        if ring:
            d = rounded_box(x + 0.5, y + 0.5, 0, 0, size, size, radius)
            c = over(ring + (inside(d) * (1 - inside(d + ring_width)),), c)
        return c
    return size, size, pixel


def background(w=64, h=256, top=(0.36, 0.64, 0.96), bottom=(0.9, 0.95, 1.0)):
    """A screen's backdrop: sky blue fading to near white, with faint diagonal speed streaks."""
    def pixel(x, y):
        t = (y + 0.5) / h
        c = mix(top, bottom, t ** 0.8)
        streak = ((x * 0.5 + y) % 48) < 2
        if streak and t > 0.2:
            c = mix(c, (1, 1, 1), 0.12)
        return c + (1.0,)
    return w, h, pixel


# ----------------------------------------------------------------------------- icons (128 x 128, white)


def icon(draw, size=128):
    """An icon from a coverage function of (x, y) in a 0..1 square (y down), large enough to stay
    sharp on a 4K window."""
    def pixel(x, y):
        s = 2  # 2 x 2 samples a pixel for smooth edges
        a = 0.0
        for i in range(s):
            for j in range(s):
                a += draw((x + (i + 0.5) / s) / size, (y + (j + 0.5) / s) / size)
        return (1.0, 1.0, 1.0, clamp(a / (s * s)))
    return size, size, pixel


def disc(x, y, cx, cy, r):
    return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0


def box(x, y, x0, y0, x1, y1):
    return 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def poly(x, y, pts):
    """Inside a polygon (even-odd rule)."""
    inside_ = False
    n = len(pts)
    for i in range(n):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay + 1e-12) + ax:
            inside_ = not inside_
    return 1.0 if inside_ else 0.0


def ring(x, y, cx, cy, r0, r1):
    d = math.hypot(x - cx, y - cy)
    return 1.0 if r0 <= d <= r1 else 0.0


def coin(x, y):
    """A coin: a disc with a groove near its rim and a star stamped in its middle."""
    outer = disc(x, y, 0.5, 0.5, 0.45)
    groove = ring(x, y, 0.5, 0.5, 0.31, 0.35)
    if star_at(x, y, 0.5, 0.5, 0.22):
        return 0.55 * outer
    return max(0.0, outer - groove)


def gem(x, y):
    top = poly(x, y, [(0.2, 0.38), (0.34, 0.18), (0.66, 0.18), (0.8, 0.38)])
    bottom = poly(x, y, [(0.2, 0.4), (0.8, 0.4), (0.5, 0.86)])
    facet = poly(x, y, [(0.36, 0.4), (0.64, 0.4), (0.5, 0.78)])
    return max(top * 0.8, bottom - facet * 0.3)


def gear(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    a = math.atan2(y - 0.5, x - 0.5)
    teeth = 0.36 + 0.08 * (1.0 if math.cos(8 * a) > 0.2 else 0.0)
    return 1.0 if 0.14 < r < teeth else 0.0


def speaker(x, y, waves=True):
    body = poly(x, y, [(0.14, 0.38), (0.3, 0.38), (0.52, 0.18), (0.52, 0.82), (0.3, 0.62), (0.14, 0.62)])
    w = 0.0
    if waves:
        for r in (0.2, 0.32):
            d = math.hypot(x - 0.5, y - 0.5)
            ang = abs(math.atan2(y - 0.5, x - 0.5))
            if abs(d - r) < 0.035 and ang < 0.9 and x > 0.55:
                w = 1.0
    return max(body, w)


def note(x, y):
    head1 = disc(x * 1.0, y, 0.3, 0.74, 0.11)
    head2 = disc(x, y, 0.72, 0.66, 0.11)
    stem1 = box(x, y, 0.36, 0.22, 0.41, 0.74)
    stem2 = box(x, y, 0.78, 0.14, 0.83, 0.66)
    beam = poly(x, y, [(0.36, 0.22), (0.83, 0.14), (0.83, 0.26), (0.36, 0.34)])
    return max(head1, head2, stem1, stem2, beam)


def lock(x, y):
    body = box(x, y, 0.22, 0.44, 0.78, 0.86)
    shackle = ring(x, y, 0.5, 0.44, 0.16, 0.24) * (1.0 if y < 0.46 else 0.0)
    hole = disc(x, y, 0.5, 0.6, 0.06) + box(x, y, 0.47, 0.6, 0.53, 0.74)
    return max(0.0, max(body, shackle) - min(1.0, hole))


def arrow(x, y, left):
    if left:
        x = 1 - x
    return poly(x, y, [(0.32, 0.14), (0.74, 0.5), (0.32, 0.86), (0.25, 0.78), (0.58, 0.5), (0.25, 0.22)])


def pause(x, y):
    return max(box(x, y, 0.26, 0.2, 0.42, 0.8), box(x, y, 0.58, 0.2, 0.74, 0.8))


def play(x, y):
    return poly(x, y, [(0.28, 0.16), (0.82, 0.5), (0.28, 0.84)])


def home(x, y):
    roof = poly(x, y, [(0.12, 0.5), (0.5, 0.16), (0.88, 0.5)])
    walls = box(x, y, 0.24, 0.46, 0.76, 0.84)
    door = box(x, y, 0.43, 0.6, 0.57, 0.84)
    return max(roof, walls - door)


def restart(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    a = math.atan2(y - 0.5, x - 0.5)
    arc = 1.0 if 0.24 < d < 0.34 and not (-1.9 < a < -0.9) else 0.0
    head = poly(x, y, [(0.5, 0.04), (0.7, 0.2), (0.5, 0.34)])
    return max(arc, head)


def fuel(x, y):
    can = poly(x, y, [(0.22, 0.26), (0.6, 0.26), (0.72, 0.38), (0.72, 0.86), (0.22, 0.86)])
    cap = box(x, y, 0.28, 0.14, 0.44, 0.26)
    spout = poly(x, y, [(0.6, 0.26), (0.8, 0.1), (0.86, 0.16), (0.7, 0.32)])
    cross = max(box(x, y, 0.36, 0.42, 0.44, 0.76), box(x, y, 0.26, 0.55, 0.56, 0.63))
    return max(can - cross * 0.7, cap, spout)


def health(x, y):
    return max(box(x, y, 0.38, 0.16, 0.62, 0.84), box(x, y, 0.16, 0.38, 0.84, 0.62))


def video(x, y):
    body = box(x, y, 0.12, 0.3, 0.64, 0.72)
    lens = poly(x, y, [(0.66, 0.44), (0.9, 0.3), (0.9, 0.72), (0.66, 0.58)])
    return max(body, lens)


def star(x, y):
    a = math.atan2(y - 0.52, x - 0.5) + math.pi / 2
    r = math.hypot(x - 0.5, y - 0.52)
    k = (a / (2 * math.pi / 5)) % 1.0
    edge = 0.2 + 0.22 * abs(k - 0.5) * 2
    return 1.0 if r < edge else 0.0


def cart(x, y):
    basket = poly(x, y, [(0.14, 0.24), (0.86, 0.3), (0.76, 0.62), (0.28, 0.62)])
    wheels = max(disc(x, y, 0.34, 0.78, 0.07), disc(x, y, 0.7, 0.78, 0.07))
    return max(basket, wheels)


def close(x, y):
    d1 = abs((x - y)) / math.sqrt(2)
    d2 = abs((x + y - 1)) / math.sqrt(2)
    inside_ = 0.18 < x < 0.82 and 0.18 < y < 0.82
    return 1.0 if inside_ and min(d1, d2) < 0.06 else 0.0


def check(x, y):
    return poly(x, y, [(0.14, 0.52), (0.26, 0.4), (0.42, 0.56), (0.76, 0.2), (0.88, 0.32), (0.42, 0.8)])


def clock(x, y):
    face = ring(x, y, 0.5, 0.52, 0.3, 0.39)
    knob = box(x, y, 0.44, 0.04, 0.56, 0.12)
    hands = max(box(x, y, 0.47, 0.3, 0.53, 0.55), poly(x, y, [(0.47, 0.5), (0.53, 0.55), (0.7, 0.68), (0.66, 0.72)]))
    return max(face, knob, hands)


def flag_icon(x, y):
    pole = box(x, y, 0.16, 0.12, 0.22, 0.9)
    cloth = box(x, y, 0.22, 0.14, 0.84, 0.52)
    chk = ((int((x - 0.22) / 0.124) + int((y - 0.14) / 0.127)) % 2 == 0)
    return max(pole, cloth * (1.0 if chk else 0.35))


ICONS = {
    "ui_icon_gold": coin, "ui_icon_gem": gem, "ui_icon_settings": gear,
    "ui_icon_sound": speaker, "ui_icon_sound_off": lambda x, y: speaker(x, y, False), "ui_icon_music": note,
    "ui_icon_lock": lock, "ui_icon_left": lambda x, y: arrow(x, y, True), "ui_icon_right": lambda x, y: arrow(x, y, False),
    "ui_icon_pause": pause, "ui_icon_play": play, "ui_icon_home": home, "ui_icon_restart": restart,
    "ui_icon_fuel": fuel, "ui_icon_health": health, "ui_icon_video": video, "ui_icon_star": star,
    "ui_icon_shop": cart, "ui_icon_close": close, "ui_icon_check": check, "ui_icon_flag": flag_icon,
    "ui_icon_clock": clock,
}


# ----------------------------------------------------------------------------- flags (96 x 64)


def flag(kind, w=96, h=64):
    red, white, blue = (0.8, 0.1, 0.15), (0.97, 0.97, 0.97), (0.1, 0.2, 0.55)
    green, yellow = (0.0, 0.55, 0.3), (1.0, 0.85, 0.1)

    def colour(u, v):
        if kind == "en":
            # Blue field, a white saltire and cross with red ones over them.
            c = blue
            diag = min(abs((u - 0.5) * 1.5 - (v - 0.5)), abs((u - 0.5) * 1.5 + (v - 0.5)))
            if diag < 0.1:
                c = white
            if diag < 0.04:
                c = red
            if abs(u - 0.5) < 0.1 or abs(v - 0.5) < 0.16:
                c = white
            if abs(u - 0.5) < 0.055 or abs(v - 0.5) < 0.09:
                c = red
            return c
        if kind == "zh-CN":
            c = red
            if math.hypot(u - 0.17, v - 0.27) < 0.1 and star_at(u, v, 0.17, 0.27, 0.1):
                c = yellow
            for sx, sy in ((0.33, 0.12), (0.4, 0.22), (0.4, 0.36), (0.33, 0.46)):
                if star_at(u, v, sx, sy, 0.035):
                    c = yellow
            return c
        if kind == "nl":
            return red if v < 1 / 3 else white if v < 2 / 3 else blue
        if kind == "ja":
            return red if math.hypot((u - 0.5) * w / h, v - 0.5) < 0.3 else white
        if kind == "pt-BR":
            c = green
            if abs(u - 0.5) / 0.42 + abs(v - 0.5) / 0.38 < 1:
                c = yellow
            if math.hypot((u - 0.5) * w / h, v - 0.5) < 0.2:
                c = blue
            return c
        if kind == "fr-FR":
            return blue if u < 1 / 3 else white if u < 2 / 3 else red
        if kind == "ar":
            c = green
            if math.hypot((u - 0.45) * w / h, v - 0.5) < 0.22 and math.hypot((u - 0.5) * w / h, v - 0.47) > 0.19:
                c = white
            if star_at(u, v, 0.6, 0.46, 0.07):
                c = white
            return c
        return white

    def pixel(x, y):
        s = 2
        acc = [0.0, 0.0, 0.0]
        for i in range(s):
            for j in range(s):
                c = colour((x + (i + 0.5) / s) / w, (y + (j + 0.5) / s) / h)
                for k in range(3):
                    acc[k] += c[k]
        a = inside(rounded_box(x + 0.5, y + 0.5, 0, 0, w, h, 6))
        return tuple(v / (s * s) for v in acc) + (a,)
    return w, h, pixel


def star_at(u, v, cx, cy, r):
    a = math.atan2(v - cy, u - cx) + math.pi / 2
    d = math.hypot(u - cx, v - cy)
    k = (a / (2 * math.pi / 5)) % 1.0
    return d < r * (0.45 + 0.55 * abs(k - 0.5) * 2)


FLAGS = ["en", "zh-CN", "nl", "ja", "pt-BR", "fr-FR", "ar"]


# ----------------------------------------------------------------------------- the HUD


def speedometer(size=256):
    """The dial: a dark disc, a ring of ticks over 240 degrees, the top of the scale in red."""
    c = (size - 1) / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        col = (0.05, 0.06, 0.09, 0.72 * coverage(d, size * 0.49))
        col = over((1, 1, 1, 0.9 * coverage(d, size * 0.49) * (1 - coverage(d, size * 0.46))), col)
        ang = math.degrees(math.atan2(dx, -dy))  # 0 up, clockwise
        if -120 <= ang <= 120:
            k = (ang + 120) / 240 * 20
            near = abs(k - round(k))
            major = round(k) % 5 == 0
            r0 = size * (0.34 if major else 0.38)
            if near * 12 < (1.6 if major else 0.9) and r0 < d < size * 0.44:
                tick = (1.0, 0.3, 0.2) if ang > 60 else (1, 1, 1)
                col = over(tick + (0.95,), col)
        return col
    return size, size, pixel


def needle(w=32, h=256):
    """The pointer, drawn pointing up from the dial's centre (the picture's middle)."""
    def pixel(x, y):
        u = (x + 0.5) / w - 0.5
        v = (y + 0.5) / h
        if v > 0.5:
            return (1.0, 0.35, 0.15, inside((math.hypot(u * w, (v - 0.5) * h) - 9)))
        half = 0.08 + 0.3 * (v - 0.1) / 0.4 if v > 0.1 else 0
        a = 1.0 if v > 0.1 and abs(u) < half * 0.5 else 0.0
        return (1.0, 0.35, 0.15, a)
    return w, h, pixel


def pedal(w=96, h=160, grooves=6):
    """A metal pedal seen from the driver's seat: a rounded plate with rubber grooves."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        a = inside(rounded_box(px, py, 0, 0, w, h, 18))
        face = inside(rounded_box(px, py, 6, 6, w - 6, h - 6, 13))
        col = over((0.32, 0.33, 0.36, face), (0.72, 0.74, 0.78, a))
        g = int((py - 14) / ((h - 28) / grooves))
        in_groove = 14 < py < h - 14 and ((py - 14) % ((h - 28) / grooves)) < (h - 28) / grooves * 0.45 and 14 < px < w - 14
        if in_groove:
            col = over((0.12, 0.12, 0.14, 0.95), col)
        return col
    return w, h, pixel


def wheel_hud(size=256):
    """The on-screen steering wheel: a thick rim with grips, three spokes and a hub, see-through
    in between."""
    c = (size - 1) / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        col = (0.05, 0.06, 0.09, 0.28 * coverage(d, size * 0.49))
        rim = coverage(d, size * 0.48) * (1 - coverage(d, size * 0.38))
        col = over((0.16, 0.17, 0.2, 0.95 * rim), col)
        # Grips at ten and two: a lighter band on the rim.
        ang = math.degrees(math.atan2(dx, -dy))
        if rim > 0 and (abs(ang - 60) < 22 or abs(ang + 60) < 22):
            col = over((0.3, 0.32, 0.38, rim * 0.9), col)
        shine = coverage(d, size * 0.47) * (1 - coverage(d, size * 0.455))
        if -100 < ang < 100:
            col = over((1, 1, 1, 0.35 * shine), col)
        for spoke in (90, -90, 180):
            off = abs((ang - spoke + 180) % 360 - 180)
            across = d * math.sin(math.radians(min(off, 90)))
            if off < 90 and size * 0.1 < d < size * 0.4:
                col = over((0.2, 0.21, 0.25, 0.95 * coverage(across, size * 0.045)), col)
        col = over((0.22, 0.23, 0.27, coverage(d, size * 0.13)), col)
        col = over((0.98, 0.56, 0.1, coverage(d, size * 0.05)), col)
        return col
    return size, size, pixel


def speed_lines(w=256, h=256):
    """Streaks rushing out from the middle, clear in the centre: laid over the view in slow motion."""
    def pixel(x, y):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
        r = math.hypot(u, v)
        a = math.atan2(v, u)
        k = (a / (2 * math.pi) * 48) % 1.0
        streak = 1.0 if k < 0.08 + 0.05 * math.sin(a * 7) else 0.0
        fade = clamp((r - 0.22) / 0.28)
        return (1.0, 1.0, 1.0, 0.55 * streak * fade)
    return w, h, pixel


def logo(size=256):
    """The game's badge: an orange disc in a white ring, a chequered road across it and a yellow cab
    with its roof sign driving over the road."""
    c = size / 2

    def cab(u, v):
        # In the badge's 0..1 square, y down: body, cabin, sign, wheels.
        body = box(u, v, 0.2, 0.5, 0.8, 0.62)
        nose = poly(u, v, [(0.8, 0.52), (0.86, 0.56), (0.86, 0.62), (0.8, 0.62)])
        cabin = poly(u, v, [(0.34, 0.5), (0.4, 0.38), (0.6, 0.38), (0.68, 0.5)])
        sign = box(u, v, 0.46, 0.33, 0.54, 0.38)
        return max(body, nose, cabin, sign)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - c, py - c)
        u, v = px / size, py / size
        col = (0.0, 0.0, 0.0, 0.0)
        col = over((0.02, 0.04, 0.1, 0.35 * coverage(math.hypot(px - c, py - c - 6), size * 0.48)), col)  # shadow
        col = over((1, 1, 1, coverage(d, size * 0.47)), col)
        col = over((0.98, 0.5, 0.08, coverage(d, size * 0.42)), col)
        inside_disc = coverage(d, size * 0.42)
        if 0.62 < v < 0.78 and inside_disc > 0:
            k = (int(u * 16) + int((v - 0.62) / 0.08)) % 2
            col = over(((0.97, 0.97, 0.95) if k else (0.08, 0.08, 0.1)) + (inside_disc,), col)
        glass = poly(u, v, [(0.38, 0.49), (0.42, 0.41), (0.58, 0.41), (0.64, 0.49)])
        if cab(u, v):
            col = over((1.0, 0.8, 0.08, 1.0), col)
            if glass:
                col = over((0.12, 0.18, 0.28, 1.0), col)
            if box(u, v, 0.46, 0.33, 0.54, 0.38):
                col = over((1, 1, 1, 1), col)
        for wx in (0.33, 0.7):
            dw = math.hypot(u - wx, v - 0.63) * size
            col = over((0.08, 0.08, 0.09, coverage(dw, size * 0.065)), col)
            col = over((0.8, 0.82, 0.85, coverage(dw, size * 0.03)), col)
        return col
    return size, size, pixel


PICTURES = {
    "ui_logo": logo,
    "ui_panel": panel, "ui_button": button, "ui_bar_back": bar_back, "ui_bar_fill": bar_fill,
    "ui_tile_frame": tile_frame, "ui_frame": frame, "ui_background": background,
    "ui_entry": lambda: entry((0.3, 0.5, 0.86)), "ui_entry_chosen": lambda: entry((0.13, 0.27, 0.58), (1.0, 0.8, 0.15)),
    "ui_speedometer": speedometer, "ui_needle": needle,
    "ui_pedal_gas": lambda: pedal(96, 160, 6), "ui_pedal_brake": lambda: pedal(128, 112, 4),
    "drive_wheel": wheel_hud, "ui_speed_lines": speed_lines,
}
PICTURES.update({name: (lambda f=f: icon(f)) for name, f in ICONS.items()})
PICTURES.update({"ui_flag_" + k: (lambda k=k: flag(k)) for k in FLAGS})

# Nine-slice borders (left, bottom, right, top) of the pictures that stretch.
BORDERS = {
    "ui_panel": [20, 20, 20, 20],
    "ui_button": [18, 22, 18, 18],
    "ui_bar_back": [15, 15, 15, 15],
    "ui_bar_fill": [13, 13, 13, 13],
    "ui_tile_frame": [16, 16, 16, 16],
    "ui_frame": [16, 16, 16, 16],
    "ui_entry": [18, 22, 18, 18],
    "ui_entry_chosen": [18, 22, 18, 18],
}
