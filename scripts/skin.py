"""The interface skin as scene components, shared by the menu (scripts/make_menu.py) and the
levels (scripts/make_levels.py): rounded panels and raised buttons as nine-slice pictures with
drop shadows, gauges, icons and text with a shadow. The pictures are drawn by
scripts/tex_skin.py; this module says how scenes use them.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tex_skin import BORDERS  # noqa: E402

# Text shadows and drop shadows: reference pixels right and down, and their colour.
TEXT_SHADOW = {"shadow": [0, 2], "shadow_color": [0, 0, 0, 0.35]}
PANEL_SHADOW = {"shadow": [0, 8], "shadow_color": [0.02, 0.04, 0.1, 0.28]}
BUTTON_SHADOW = {"shadow": [0, 5], "shadow_color": [0.02, 0.04, 0.1, 0.3]}

# Button states: a little lighter under the mouse, darker while held.
BUTTON_TINTS = {"highlighted_color": [1.12, 1.12, 1.12, 1], "pressed_color": [0.8, 0.8, 0.8, 1]}


def picture(sprite, color, shadow=None, border_scale=1.0, **extra):
    """An Image of a skin picture, nine-sliced when the picture has borders."""
    c = {"type": "Image", "sprite": sprite, "color": list(color)}
    if sprite in BORDERS:
        c["border"] = BORDERS[sprite]
        if border_scale != 1.0:
            c["border_scale"] = border_scale
    if shadow:
        c.update(shadow)
    c.update(extra)
    return c


def panel(color, shadow=True, **extra):
    return picture("ui_panel", color, PANEL_SHADOW if shadow else None, **extra)


def button_face(color, **extra):
    return picture("ui_button", color, BUTTON_SHADOW, **extra)


def bar_back(**extra):
    return picture("ui_bar_back", [1, 1, 1, 1], raycast_target=False, **extra)


def bar_fill(color, fill=1.0, **extra):
    return picture("ui_bar_fill", color, fill_method=1, fill_amount=fill, raycast_target=False, **extra)


def icon(name, color=(1, 1, 1, 1), **extra):
    return {"type": "Image", "sprite": "ui_icon_" + name, "color": list(color), "preserve_aspect": True,
            "raycast_target": False, **extra}


def label_extra(shadow=True):
    return dict(TEXT_SHADOW) if shadow else {}
