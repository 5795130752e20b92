"""The game's title in each of the seven languages, as pictures (content/textures/Menu_Title_<i>.png,
in the order of the language table): the name set in a bold face of the language's script by
hb-view (HarfBuzz's own drawing tool, Debian libharfbuzz-bin, so Arabic comes out joined and right
to left), then filled with a gold-to-orange gradient, outlined in ink and given a drop shadow, over
a checkered taxi stripe.
"""
import os
import shutil
import subprocess
import tempfile

from png import read_png, write_png

# Text, the fontconfig patterns to try for a bold face of its script (first found wins).
TITLES = [
    ("STUNT CAB", ["DejaVu Sans:bold"]),
    ("特技出租车", ["Noto Sans CJK SC:bold", "WenQuanYi Micro Hei"]),
    ("STUNTTAXI", ["DejaVu Sans:bold"]),
    ("スタントタクシー", ["Noto Sans CJK JP:bold", "WenQuanYi Micro Hei"]),
    ("TÁXI RADICAL", ["DejaVu Sans:bold"]),
    ("TAXI CASCADES", ["DejaVu Sans:bold"]),
    ("تاكسي المغامرات", ["Noto Kufi Arabic:bold", "Noto Sans Arabic:bold", "Amiri:bold"]),
]

W, H = 1024, 192
OUTLINE = 7
SHADOW = (6, 8)
TOP, BOTTOM = (255, 226, 80), (250, 128, 24)
INK = (34, 40, 62)


def sprite(i):
    return f"Menu_Title_{i}"


def font_file(patterns):
    for p in patterns:
        out = subprocess.run(["fc-match", "-f", "%{file}\n%{index}\n%{family}", p], capture_output=True, text=True)
        lines = out.stdout.split("\n")
        if out.returncode == 0 and len(lines) >= 3 and p.split(":")[0].lower() in lines[2].lower():
            return lines[0], int(lines[1] or 0)
    raise SystemExit(f"no font for the title among {patterns}; run scripts/setup")


def text_mask(text, patterns, size):
    """The text's coverage (0..255) as rows, drawn by hb-view at a font size."""
    if not shutil.which("hb-view"):
        raise SystemExit("hb-view is missing (Debian libharfbuzz-bin); run scripts/setup")
    path, index = font_file(patterns)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "t.png")
        subprocess.run(["hb-view", f"--font-file={path}", f"--face-index={index}", f"--font-size={size}",
                        "--margin=0", "--background=00000000", "--foreground=ffffffff", "-O", "png", "-o", out,
                        f"--text={text}"], check=True)
        w, h, rows = read_png(out)
    mask = [[p[3] for p in row] for row in rows]
    # Cropped to the ink: fonts of some scripts reserve far more room above and below than others.
    ys = [y for y in range(h) if any(mask[y])]
    xs = [x for x in range(w) if any(mask[y][x] for y in ys)]
    if not ys:
        raise SystemExit(f"hb-view drew nothing for {text!r} with {path}")
    mask = [row[xs[0]:xs[-1] + 1] for row in mask[ys[0]:ys[-1] + 1]]
    return xs[-1] - xs[0] + 1, ys[-1] - ys[0] + 1, mask


def dilate(mask, w, h, r):
    """Square dilation by r pixels, one axis at a time."""
    rows = []
    for row in mask:
        rows.append([max(row[max(0, x - r):x + r + 1]) for x in range(w)])
    out = [[0] * w for _ in range(h)]
    for x in range(w):
        col = [rows[y][x] for y in range(h)]
        for y in range(h):
            out[y][x] = max(col[max(0, y - r):y + r + 1])
    return out


def fit(text, patterns):
    """The mask at the largest size that fits the picture with room for outline and shadow."""
    size = 150
    room_w, room_h = W - 2 * OUTLINE - SHADOW[0] - 24, H - 2 * OUTLINE - SHADOW[1] - 48
    while True:
        w, h, m = text_mask(text, patterns, size)
        if (w <= room_w and h <= room_h) or size <= 40:
            return w, h, m
        size = int(size * min(room_w / w, room_h / h) * 0.98)


def title_picture(text, patterns):
    tw, th, m = fit(text, patterns)
    ox, oy = (W - SHADOW[0] - tw) // 2, (H - 28 - th) // 2
    mask = [[0] * W for _ in range(H)]
    for y in range(th):
        if 0 <= y + oy < H:
            mask[y + oy][ox:ox + tw] = m[y][:max(0, min(tw, W - ox))]
    ring = dilate(mask, W, H, OUTLINE)
    top = min((y for y in range(H) if any(mask[y])), default=0)
    bottom = max((y for y in range(H) if any(mask[y])), default=H - 1)

    def pixel(x, y):
        # The taxi stripe under the title: two rows of black and yellow squares.
        px = (0, 0, 0, 0)
        if H - 30 <= y < H - 6 and 80 <= x < W - 80:
            cell = ((x - 80) // 12 + (y - (H - 30)) // 12) % 2
            px = (20, 20, 24, 255) if cell else (255, 204, 0, 255)
        sx, sy = x - SHADOW[0], y - SHADOW[1]
        shadow = ring[sy][sx] if 0 <= sx < W and 0 <= sy < H else 0
        if shadow:
            px = blend(px, (0, 0, 0), shadow / 255 * 0.45)
        if ring[y][x]:
            px = blend(px, INK, ring[y][x] / 255)
        if mask[y][x]:
            t = (y - top) / max(1, bottom - top)
            fill = tuple(round(TOP[i] + (BOTTOM[i] - TOP[i]) * t) for i in range(3))
            px = blend(px, fill, mask[y][x] / 255)
        return px

    return pixel


def blend(under, colour, a):
    """Colour at opacity a (0..1) over a straight-alpha RGBA pixel."""
    ua = under[3] / 255
    out_a = a + ua * (1 - a)
    if out_a <= 0:
        return (0, 0, 0, 0)
    rgb = tuple(round((colour[i] * a + under[i] * ua * (1 - a)) / out_a) for i in range(3))
    return rgb + (round(out_a * 255),)


def write_titles(folder):
    for i, (text, patterns) in enumerate(TITLES):
        write_png(os.path.join(folder, sprite(i) + ".png"), W, H, title_picture(text, patterns))
