#!/usr/bin/env python3
"""Writes the menu scene content/scenes/Main_Menu.json and the menu's pictures under
content/textures (Menu_*.png). Run from anywhere: python3 scripts/make_menu.py

The layout is for the 1280 x 720 reference canvas (origin lower left, y up): a top bar over every
screen, big buttons, and the car screen left open in the middle so the 3D display shows through.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cars  # noqa: E402
import skin  # noqa: E402
from tex_skin import FLAGS  # noqa: E402
from png import write_png  # noqa: E402
import menu_art  # noqa: E402
from themed import button_component, english, text_component, value_component  # noqa: E402
import titles  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENE = os.path.join(ROOT, "content", "scenes", "Main_Menu.json")
TEXTURES = os.path.join(ROOT, "content", "textures")

# ----------------------------------------------------------------------------- colours

WHITE = [1, 1, 1, 1]
INK = [0.13, 0.16, 0.24, 1]
BG = [0.91, 0.95, 1.0, 1]
BAR = [0.11, 0.3, 0.6, 1]
ORANGE = [0.98, 0.56, 0.1, 1]
GREEN = [0.18, 0.68, 0.32, 1]
BLUE = [0.2, 0.5, 0.9, 1]
RED = [0.86, 0.26, 0.24, 1]
PURPLE = [0.55, 0.36, 0.85, 1]
TEAL = [0.1, 0.62, 0.66, 1]
GOLD = [1.0, 0.8, 0.15, 1]
DIM = [0.05, 0.07, 0.12, 0.6]
PANEL = [1, 1, 1, 1]

# The cars: name, price, body colour. Prices match the shop's price list.
CARS = [  # names and colours of the level's cars, Car_0 .. Car_5
    ("Yellow Cab", 2000, [0.95, 0.78, 0.1]),
    ("Blue Hatch", 1600, [0.2, 0.55, 0.95]),
    ("Red Muscle", 1200, [0.85, 0.12, 0.1]),
    ("White Van", 1000, [0.95, 0.95, 0.95]),
    ("Green Rally", 800, [0.15, 0.7, 0.3]),
    ("Purple Super", 600, [0.55, 0.15, 0.75]),
]
MISSION_PRICES = [0, 3000, 5000]
LEVELS = 10

# ----------------------------------------------------------------------------- object helpers


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchor_min": list(amin), "anchor_max": list(amax or amin),
            "pivot": list(pivot), "position": list(pos), "size": list(size)}


def full():
    return rect((0, 0), (1, 1), size=(0, 0))


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(name, text, r, size=32, color=INK, align="center", key=None, args=(), fit=False, value=None, shadow=False):
    """A label; with `key` (an identifier: "play", "fuel" ...) it is themed and `text` may be None;
    with `value` (a number) it shows that value in the language's digits. `shadow` gives light text
    a soft shadow, so it reads over pictures."""
    if value is not None:
        text = str(value)
    lab = {"type": "Label", "text": english(key, args) if key else text, "font_size": size, "alignment": align,
           "color": color}
    if key or fit:
        lab["shrink_to_fit"] = True  # other languages run longer
    lab.update(skin.label_extra(shadow))
    comps = [r, lab]
    if key:
        comps.append(text_component(key, args))
    elif value is not None:
        comps.append(value_component(value))
    return obj(name, comps)


def mirrored(o, swap_arrows=False):
    """The object mirrored left to right while the language is Arabic; with `swap_arrows` its
    arrows (caption and arrow icons) turn round too."""
    o["components"].append({"type": "Mirror_For_Arabic", "swap_arrows": True} if swap_arrows
                           else {"type": "Mirror_For_Arabic"})
    return o


def image(color, sprite=None, **extra):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, text, r, color, calls=(), size=34, text_color=WHITE, active=True, children=(), sprite=None, key=None,
           args=(), icon=None):
    """A raised button of the skin (or a picture of its own) with its caption as first child, the
    text shadowed when light; with `key` the caption is themed (`args` fill its {0} ...). An icon,
    when given, stands at the caption's left and the caption moves over to make room; without a
    caption the icon fills the middle."""
    face = image(color, sprite) if sprite else skin.button_face(color)
    comps = [r, face, {"type": "Button", "on_click": list(calls), **skin.BUTTON_TINTS}]
    own = button_component(key) if key and not args else None
    if own:
        comps.append(own)
    h = r["size"][1] if r["anchor_min"][1] == r["anchor_max"][1] else 86  # a stretched button: the row's height
    icons = []
    text_rect = rect((0, 0), (1, 1), pos=(0, 3), size=(0, 0))
    if icon and (text or key):
        side = min(46, h * 0.5)
        icons.append(obj(name + "_Icon", [rect((0, 0.5), pos=(18, 3), size=(side, side), pivot=(0, 0.5)),
                                          skin.icon(icon, text_color)]))
        text_rect = rect((0, 0), (1, 1), pos=(side / 2 + 8, 3), size=(-side - 16, 0))
    elif icon:
        side = min(64, h * 0.6)
        icons.append(obj(name + "_Icon", [rect(pos=(0, 3), size=(side, side)), skin.icon(icon, text_color)]))
    light = text_color[0] + text_color[1] + text_color[2] > 2.4
    caption = label(name + "_Text", english(key, args) if key else text, text_rect, size, text_color,
                    key=None if own else key, args=args, fit=bool(key), shadow=light)
    return obj(name, comps, [caption] + icons + list(children), active=active)


def with_component(o, component):
    """The object with one more component (the host's registration helpers on a button)."""
    o["components"].append(component)
    return o


def dialog(name, title, message, buttons, active=False, panel_size=(640, 340), heading_name=None,
           message_name=None, title_key=None, message_key=None):
    """A dimmed full-screen blocker with a white panel: heading, message and a row of buttons. With
    `title_key` / `message_key` the heading / message are themed (then title / message may be None)."""
    return obj(name, [full(), image(DIM), {"type": "MenuPanel"}], [
        obj(name + "_Panel", [rect(size=panel_size), skin.panel(PANEL)], [
            label(heading_name or name + "_Heading", title,
                  rect((0.5, 1), pos=(0, -60), size=(600, 70), pivot=(0.5, 0.5)), 44, BAR, key=title_key),
            label(message_name or name + "_Message", message, rect((0.5, 0.5), pos=(0, 20), size=(600, 110)), 28, INK,
                  key=message_key),
        ] + buttons),
    ], active=active)


def screen(name, components, children, active=False, background=BG):
    """A full screen over the skin's backdrop (a sky that fades to white; another colour tints it),
    or open to the 3D with background=None."""
    comps = [full()]
    if background:
        comps.append(image(WHITE if background == BG else background, "ui_background"))
    return obj(name, comps + list(components), children, active=active)


def heading(name, key=None, text=None):
    """A screen's heading over the backdrop: themed by `key`, or a plain `text`."""
    return label(name, text, rect((0.5, 1), pos=(0, -140), size=(900, 80)), 54, WHITE, key=key, shadow=True)


# ----------------------------------------------------------------------------- the top bar


def top_bar():
    tb = "Top_Bar"
    clicked = lambda n: [call(tb, "ButtonClicked", n)]
    return obj(tb, [
        rect((0, 1), (1, 1), size=(0, 90), pivot=(0.5, 1)), image(BAR, **skin.PANEL_SHADOW),
        {"type": "TopBarUI", "BackButton": "Top_Bar/Back", "ExitButton": "Top_Bar/Exit",
         "maincam": "Car_Camera", "modelcam": "Main Camera", "ref_canvas": "Menu_Canvas",
         "Gold_text": "Top_Bar/Gold_Text", "Gems_Text": "Top_Bar/Gems_Text"},
    ], [
        mirrored(button("Back", None, rect((0, 0.5), pos=(20, 0), size=(170, 64), pivot=(0, 0.5)), ORANGE,
                        clicked("Back"), active=False, key="back")),
        mirrored(button("Exit", None, rect((0, 0.5), pos=(20, 0), size=(170, 64), pivot=(0, 0.5)), RED, clicked("Exit"),
                        key="exith", icon="close")),
        mirrored(label("Bar_Title", None, rect((0, 0.5), pos=(215, 0), size=(260, 64), pivot=(0, 0.5)), 38, GOLD, "left",
                       key="game_title", shadow=True)),
        mirrored(obj("gold_btn", [rect((0.5, 0.5), pos=(-40, 0), size=(250, 62)),
                                  skin.panel([0.05, 0.13, 0.3, 1], shadow=False), {"type": "Button", **skin.BUTTON_TINTS}], [
            obj("Gold_Icon", [rect((0, 0.5), pos=(10, 0), size=(46, 46), pivot=(0, 0.5)), skin.icon("gold", GOLD)]),
            label("Gold_Text", None, rect((0, 0), (1, 1), pos=(30, 0), size=(-70, 0)), 36, WHITE, value=0, shadow=True),
        ])),
        mirrored(obj("Gems_Box", [rect((0.5, 0.5), pos=(210, 0), size=(200, 62)),
                                  skin.panel([0.05, 0.13, 0.3, 1], shadow=False)], [
            obj("Gems_Icon", [rect((0, 0.5), pos=(10, 0), size=(46, 46), pivot=(0, 0.5)),
                              skin.icon("gem", [0.45, 0.92, 1, 1])]),
            label("Gems_Text", None, rect((0, 0), (1, 1), pos=(30, 0), size=(-70, 0)), 36, WHITE, value=0, shadow=True),
        ])),
        mirrored(button("Store", None, rect((1, 0.5), pos=(-20, 0), size=(190, 64), pivot=(1, 0.5)), GREEN,
                        clicked("Store"), key="store", icon="shop")),
        # The car shop's buy button: it belongs to the bar but stands on the car screen, right side.
        # A light button, so that shown as not clickable (in the garage) it greys instead of browning.
        obj("BuyBtnNew", [rect((1, 0), pos=(-30, -470), size=(300, 110), pivot=(1, 0)), skin.button_face(WHITE),
                          {"type": "Button", **skin.BUTTON_TINTS, "disabled_color": [0.7, 0.74, 0.8, 0.85]}], [
            obj("BuyBtn_Icon", [rect((0, 0.5), pos=(20, 3), size=(50, 50), pivot=(0, 0.5)), skin.icon("gold", GOLD)]),
            label("BuyBtn_Label", "", rect((0, 0), (1, 1), pos=(30, 3), size=(-70, 0)), 30, INK)],
            active=False),
    ])


# ----------------------------------------------------------------------------- screens


def main_menu():
    m = "MainMenu_Screen"
    clicked = lambda n: [call(m, "ButtonClicked", n)]
    row = lambda i, y: rect((0.5, 0.5), pos=(-435 + i * 290, y), size=(260, 86))
    return screen(m, [
        {"type": "MainMenuUI", "SettingDialouge": "Setting_Dialog", "ExitDialouge": "Exit_Dialog",
         "Daily_Panel": "Daily_Dialog", "Video_Dialouge": "Coin_Offer", "Language_Pannel": "Language_Pannel"},
    ], [
        # The badge and, beside it, the title picture of the saved language.
        obj("Logo", [rect((0.5, 1), pos=(-470, -168), size=(150, 150)),
                     image(WHITE, "ui_logo", preserve_aspect=True, raycast_target=False)]),
        obj("Title", [rect((0.5, 1), pos=(60, -168), size=(820, 150)),
                      image(WHITE, titles.sprite(0), preserve_aspect=True, raycast_target=False),
                      {"type": "tittle_Change_Sprite", "Tittle_Image": "MainMenu_Screen/Title",
                       "tittle_Sprites": [titles.sprite(i) for i in range(len(titles.TITLES))]}]),
        label("Subtitle", None, rect((0.5, 1), pos=(0, -268), size=(900, 46)), 30, INK, key="tagline"),
        button("Play", None, rect((0.5, 0.5), pos=(0, -5), size=(420, 110)), GREEN, clicked("Play"), 64, key="play",
               icon="play"),
        # The hunt's two entries, left of PLAY (the web banner stands on its right).
        button("Hunt", None, rect((0.5, 0.5), pos=(-390, 45), size=(260, 64)), ORANGE, clicked("Hunt"), 36, key="hunt",
               icon="star"),
        button("Weapons", None, rect((0.5, 0.5), pos=(-390, -25), size=(260, 64)), [0.4, 0.42, 0.5, 1],
               clicked("Weapons"), 34, key="weapons", icon="shop"),
        button("Setting", None, row(0, -120), BLUE, clicked("Setting"), key="setting", icon="settings"),
        button("FreeCoins", None, row(1, -120), GOLD, clicked("FreeCoins"), text_color=INK, key="free", icon="video"),
        button("Daily_Reward", None, row(2, -120), PURPLE, clicked("Daily_Reward"), key="daily", icon="star"),
        obj("Language_Pannel", [row(3, -120)], [
            button("Language", None, full(), TEAL, clicked("Language"), key="languages", icon="flag")]),
        with_component(button("MoreApps", None, row(0, -230), [0.45, 0.52, 0.62, 1], clicked("MoreApps"), key="more",
                              icon="play"), {"type": "MoreGameManager"}),
        button("RateUs", None, row(1, -230), [0.45, 0.52, 0.62, 1], clicked("RateUs"), key="rate", icon="star"),
        button("Game_Featured", None, row(2, -230), [0.45, 0.52, 0.62, 1], clicked("Game_Featured"), key="featured",
               icon="check"),
        button("Exit", None, row(3, -230), RED, clicked("Exit"), key="exith", icon="close"),
        web_banner(),
    ], active=True)


def web_banner():
    """The promoted game's banner beside PLAY. Its picture (and the badge on it) is hidden until
    the banner shows itself a few seconds in; either may be replaced by a downloaded picture. A
    press opens the promoted game's store page. The addresses are settings (content/settings.json)."""
    b = "Web_Banner"
    return obj(b, [
        rect((0.5, 0.5), pos=(400, 25), size=(300, 140)),
        {"type": "WebTextFileChecker", "img": b + "/Banner_Image", "target": b},
        {"type": "ExampleClass", "img": b + "/Banner_Badge", "target": b},
    ], [
        obj("Banner_Image", [full(), image(WHITE, "Menu_Banner", preserve_aspect=True, enabled=False, **skin.PANEL_SHADOW),
                             {"type": "Button", "on_click": [call(b, "OpenRealLink")], **skin.BUTTON_TINTS}], [
            # The skin's frame round the picture, whichever picture it is.
            obj("Banner_Frame", [rect((0, 0), (1, 1), size=(10, 10)),
                                 skin.picture("ui_frame", WHITE, raycast_target=False)]),
            obj("Banner_Badge", [rect((1, 1), pos=(10, 10), size=(58, 58), pivot=(1, 1)),
                                 image(WHITE, "Menu_Banner_Badge", preserve_aspect=True, raycast_target=False)]),
        ], active=False),
    ])


def levels_screen():
    s = "Levels_Screen"
    levels = []
    for i in range(LEVELS):
        col, row_ = i % 5, i // 5
        r = rect((0.5, 0.5), pos=(-440 + col * 220, 95 - row_ * 190), size=(180, 160))
        # Mirrored for Arabic: level 1 stands top right and the rows read from the right. A locked
        # level's panel covers its number: a lock and the word under it.
        levels.append(mirrored(obj(f"Level_{i + 1}", [r, image(WHITE, "Menu_Level_Normal", **skin.BUTTON_SHADOW),
                                               {"type": "Button", "on_click": [call(s, "ButtonClicked", i + 1)],
                                                **skin.BUTTON_TINTS},
                                               {"type": "Selected_Mark", "mark": f"Level_{i + 1}/Level_{i + 1}_Mark",
                                                "selected_sprite": "Menu_Level_Clicked"}], [
            label(f"Level_{i + 1}_Text", None, rect((0, 0), (1, 1), pos=(0, 4), size=(0, 0)), 64, BAR, value=i + 1),
            # Beside the chosen level's colour, a tick, shown with the colour-blind palette.
            dict(label(f"Level_{i + 1}_Mark", "\u2714", rect((1, 1), pos=(-6, -4), size=(44, 44), pivot=(1, 1)), 36, BAR),
                 active=False),
            obj("Lock", [full(), skin.panel([0.1, 0.13, 0.24, 1], shadow=False)], [
                obj(f"Level_{i + 1}_Lock_Icon", [rect(pos=(0, 16), size=(64, 64)), skin.icon("lock", [1, 0.85, 0.3, 1])]),
                label(f"Level_{i + 1}_Lock_Text", None, rect((0, 0), (1, 0), pos=(0, 14), size=(-16, 30), pivot=(0.5, 0)),
                      22, WHITE, key="locked")]),
        ])))
    return screen(s, [
        {"type": "Level_SelectionUI", "NormalSprite": "Menu_Level_Normal", "ClickedSprite": "Menu_Level_Clicked",
         "LoadingScreen": "Loading_Screen", "maincam": "Car_Camera", "modelcam": "Main Camera",
         "ref_canvas": "Menu_Canvas",
         "ref_total_levels": [{"ref_level": f"Levels_Screen/Level_{i + 1}",
                               "ref_lockImg": f"Levels_Screen/Level_{i + 1}/Lock"} for i in range(LEVELS)]},
    ], [heading("Levels_Heading", "levels")] + levels + [
        with_component(button("Missions", None, rect((0, 0), pos=(40, 40), size=(280, 100), pivot=(0, 0)), BLUE,
                              [call("Levels_Screen/Missions", "Click")], key="missions"), {"type": "MenuButton", "screen": 3}),
        with_component(button("Button_UnlockLevel", None,
                              rect((0.5, 0), pos=(0, 40), size=(380, 100), pivot=(0.5, 0)), PURPLE,
                              [call("Levels_Screen/Button_UnlockLevel", "Click")], 32, key="unlock_all_video"),
                       {"type": "MenuButton", "open": "Level_Offer"}),
        button("Next", None, rect((1, 0), pos=(-40, 40), size=(280, 100), pivot=(1, 0)), GREEN,
               [call(s, "BasicButtonClick", "Next")], 44, key="next"),
        # The chosen level's replays.
        button("Replays", None, rect((1, 1), pos=(-40, -110), size=(240, 76), pivot=(1, 1)), TEAL,
               [call("Replay_List", "Show")], 32, key="replays"),
    ])


def missions_screen():
    s = "Missions_Screen"
    missions = []
    for i, price in enumerate(MISSION_PRICES):
        r = rect((0.5, 0.5), pos=(-380 + i * 380, -10), size=(320, 330))
        missions.append(mirrored(obj(f"Mission_{i + 1}", [r, skin.button_face([0.98, 0.74, 0.2, 1]),
                                                   {"type": "Button", "on_click": [call(s, "ButtonClicked", i + 1)],
                                                    **skin.BUTTON_TINTS}], [
            label(f"Mission_{i + 1}_Text", None, rect((0.5, 1), pos=(0, -60), size=(300, 80)), 46, WHITE,
                  key="mission_name", args=[i + 1], shadow=True),
            obj(f"Mission_{i + 1}_Art", [rect(pos=(0, 0), size=(150, 150)),
                                         skin.icon(["flag", "home", "star"][i % 3], [1, 1, 1, 0.9])]),
            label(f"Mission_{i + 1}_Info", None, rect((0.5, 0), pos=(0, 50), size=(300, 60)), 30, INK,
                  key="mission_levels", args=[LEVELS]),
            obj("Lock", [full(), skin.panel([0.08, 0.1, 0.18, 1], shadow=False)], [
                obj(f"Mission_{i + 1}_Lock_Icon", [rect(pos=(0, 50), size=(90, 90)), skin.icon("lock", [1, 0.85, 0.3, 1])]),
                label(f"Mission_{i + 1}_Lock_Text", None, rect(pos=(0, -70), size=(300, 100)), 30, WHITE,
                      key="mission_locked", args=[price])]),
        ])))
    popup = obj("Mission_Popup", [full(), image(DIM)], [
        obj("Mission_Popup_Panel", [rect(size=(700, 360)), skin.panel(PANEL)], [
            label("Heading", "", rect((0.5, 1), pos=(0, -60), size=(660, 70)), 46, BAR),
            label("Message", "", rect((0.5, 0.5), pos=(0, 10), size=(660, 110)), 30, INK),
            button("Close", None, rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call(s, "Disable_POPUP")], key="ok"),
        ]),
    ], active=False)
    return screen(s, [
        {"type": "Mission_SelectionUI", "ref_popUP": "Missions_Screen/Mission_Popup",
         "ref_heading": "Mission_Popup/Heading", "ref_msg": "Mission_Popup/Message",
         "ref_total_missions": [{"ref_mission": f"Missions_Screen/Mission_{i + 1}",
                                 "ref_lockImg": f"Missions_Screen/Mission_{i + 1}/Lock", "price": p}
                                for i, p in enumerate(MISSION_PRICES)]},
    ], [heading("Missions_Heading", "missions")] + missions + [mission_pictures(), popup])


def mission_pictures():
    # What each mission holds, one picture at a time with arrows that wrap around.
    c = "Mission_Pictures"
    pictures = [obj(f"Mission_Picture_{i}", [rect((0, 0), (1, 1), size=(-12, -12)), image(WHITE, f"Menu_Mission_{i}")],
                    active=(i == 0)) for i in range(len(MISSION_PRICES))]
    return obj(c, [rect((0.5, 0), pos=(0, 45), size=(400, 120), pivot=(0.5, 0)), skin.panel(PANEL),
                   {"type": "change_Mission_Sprites", "mission_Sprites": [f"{c}/Mission_Picture_{i}"
                                                                          for i in range(len(pictures))]}],
               pictures + [
                   # For Arabic the arrows swap sides and turn, as the car carousel's do.
                   mirrored(button("Picture_Back", "", rect((0, 0.5), pos=(-20, 0), size=(70, 90), pivot=(1, 0.5)),
                                   BLUE, [call(c, "Back_button")], 48, icon="left"), swap_arrows=True),
                   mirrored(button("Picture_Next", "", rect((1, 0.5), pos=(20, 0), size=(70, 90), pivot=(0, 0.5)),
                                   BLUE, [call(c, "Next_button")], 48, icon="right"), swap_arrows=True),
               ])


def car_screen():
    s = "Car_Screen"
    clicks = lambda n: [call(s, "other_buttons_Clicks", n)]
    tiles = []
    for i, (name, _, _) in enumerate(CARS):
        r = rect((0, 0), pos=(30 + i * 142, 30), size=(130, 90), pivot=(0, 0))
        # The tile's own picture is its frame: the car screen colours it by ownership (violet owned,
        # teal chosen, black not yet bought); the card inside stays light.
        tiles.append(obj(f"Car_{i}", [r, skin.picture("ui_tile_frame", [0, 0, 0, 1]),
                                      {"type": "Button", "on_click": [call(s, "click_Car", i)], **skin.BUTTON_TINTS}], [
            obj(f"Car_{i}_Card", [rect((0, 0), (1, 1), size=(-10, -10)), skin.panel([0.96, 0.97, 1, 0.95], shadow=False,
                                                                              raycast_target=False, border_scale=0.6)]),
            obj(f"Car_{i}_Picture", [rect(size=(112, 56), pos=(0, 8)), image(WHITE, f"Menu_Car_{i}", raycast_target=False)]),
            label(f"Car_{i}_Text", None, rect((0, 0), (1, 0), size=(0, 24), pivot=(0.5, 0), pos=(0, 4)), 18, INK,
                  value=i + 1),
        ]))
    popup = obj("Buy_Popup", [full(), image(DIM)], [
        obj("Buy_Popup_Panel", [rect(size=(640, 320)), skin.panel(PANEL)], [
            label("Buy_Success", None, rect(pos=(0, 40), size=(600, 140)), 40, GREEN, key="car_bought"),
            label("Buy_Fail", None, rect(pos=(0, 40), size=(600, 140)), 40, RED, key="not_enough_gold"),
            button("Cancel", None, rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), BLUE, clicks("Cancel"),
                   key="ok", icon="check"),
        ]),
    ], active=False)
    return screen(s, [
        {"type": "car_selection_Handler", "car_Name": "Car_Screen/Car_Name", "Car_Image": "Car_Screen/Car_Picture",
         "Buy_Car": "Car_Screen/Buy_Car", "car_price": "Car_Screen/Car_Price", "ramp": "Ramp",
         "play_Btn": "Car_Screen/Play", "newlight": "Display_Light",
         "ref_car_Details": [{"ref_car_name": n, "ref_car_id": i, "ref_car_price": p, "ref_car_sprite": f"Menu_Car_{i}",
                              "ref_car_image": f"Car_Screen/Car_{i}", "model": f"Model_{i}"}
                             for i, (n, p, _) in enumerate(CARS)],
         "Buy_Popup": "Car_Screen/Buy_Popup", "buy_success": "Buy_Popup/Buy_Success", "buy_fail": "Buy_Popup/Buy_Fail",
         "Video_Btn": "Car_Screen/Video", "Video_Dialouge": "Coin_Offer", "loadingScreen": "Loading_Screen"},
    ], [
        # The middle stays open: the car camera's display shows through.
        obj("Car_Header", [rect((0.5, 1), pos=(0, -100), size=(560, 110), pivot=(0.5, 1)), skin.panel([1, 1, 1, 0.92])], [
            label("Car_Name", "", rect((0.5, 1), pos=(0, -30), size=(540, 56)), 44, BAR),
            # The caption, then the price, in reading order.
            mirrored(label("Car_Price_Caption", None, rect((0.5, 0), pos=(-80, 22), size=(140, 40)), 28, INK, "right",
                           key="price")),
            mirrored(label("Car_Price", "", rect((0.5, 0), pos=(80, 22), size=(140, 40)), 30, ORANGE, "left")),
        ]),
        obj("Car_Picture_Frame", [rect((0, 1), pos=(30, -110), size=(240, 130), pivot=(0, 1)), skin.panel([1, 1, 1, 0.92])], [
            obj("Car_Picture", [rect(size=(220, 110)), image(WHITE, "Menu_Car_0", raycast_target=False)])]),
        # Carousel arrows: for Arabic, next is on the left and points left.
        mirrored(button("Previous", "", rect((0, 0.5), pos=(30, 20), size=(100, 140), pivot=(0, 0.5)), BLUE,
                        [call(s, "previous_button")], 72, icon="left"), swap_arrows=True),
        mirrored(button("Next", "", rect((1, 0.5), pos=(-30, 20), size=(100, 140), pivot=(1, 0.5)), BLUE,
                        [call(s, "next_button")], 72, icon="right"), swap_arrows=True),
    ] + tiles + [
        button("Video", None, rect((0, 0), pos=(30, 135), size=(300, 70), pivot=(0, 0)), GOLD,
               clicks("Video"), 28, INK, key="free", icon="video"),
        button("Buy_Car", None, rect((0, 0), pos=(345, 135), size=(220, 70), pivot=(0, 0)), ORANGE,
               [call(s, "buy_Car_Btn")], 30, active=False, key="buy", icon="gold"),
        button("Play", None, rect((1, 0), pos=(-30, 30), size=(300, 110), pivot=(1, 0)), GREEN, clicks("Play"), 56,
               active=False, key="play", icon="play"),
        popup,
    ], background=None)


# The languages in the order of the language table, each under its own name.
LANGUAGE_NAMES = ["English", "中文", "Nederlands", "日本語", "Português (Brasil)", "Français", "العربية"]


def flag_sprite(i):
    """The skin's flag of the language at index i of the language table."""
    return "ui_flag_" + FLAGS[i]


def language_screen():
    s = "Language_Screen"
    entries = []
    for i, name in enumerate(LANGUAGE_NAMES):
        col, line = i % 2, i // 2
        x = 0 if i == len(LANGUAGE_NAMES) - 1 and i % 2 == 0 else -250 + 500 * col
        r = rect(pos=(x, 60 - line * 95), size=(460, 80))
        # The entry's first child is its name label; the flag follows. For Arabic the list reads
        # from the right: columns, flags and names swap sides.
        entries.append(mirrored(obj(f"Lang_{i}", [r, skin.picture("ui_entry", WHITE, skin.BUTTON_SHADOW),
                                                  {"type": "Button", "on_click": [call(s, "Change_Lang", i)],
                                                   **skin.BUTTON_TINTS},
                                                  {"type": "Selected_Mark", "mark": f"Lang_{i}/Lang_{i}_Mark",
                                                   "selected_sprite": "ui_entry_chosen"}], [
            mirrored(label(f"Lang_{i}_Name", name, rect((0, 0), (1, 1), pos=(45, 3), size=(-130, 0)), 34, WHITE, "left",
                           fit=True, shadow=True)),
            mirrored(obj(f"Lang_{i}_Flag", [rect((0, 0.5), pos=(18, 3), size=(66, 44), pivot=(0, 0.5)),
                                            image(WHITE, flag_sprite(i), raycast_target=False, **skin.TEXT_SHADOW)])),
            # Beside the chosen entry's colour, a tick, shown with the colour-blind palette.
            mirrored(dict(label(f"Lang_{i}_Mark", "\u2714", rect((1, 0.5), pos=(-14, 0), size=(44, 44), pivot=(1, 0.5)),
                                36, WHITE), active=False)),
        ])))
    default_row = obj("Default_Row", [rect(pos=(0, 150), size=(560, 56))], [
        mirrored(obj("Default_Flag", [rect((0, 0.5), pos=(0, 0), size=(60, 40), pivot=(0, 0.5)),
                                      image(WHITE, flag_sprite(1), raycast_target=False)])),
        mirrored(label("Default_Text", "Default(Chinese)", rect((0, 0), (1, 1), pos=(40, 0), size=(-80, 0)), 30, INK,
                       "left")),
    ])
    return screen(s, [
        {"type": "Language_Handler", "ref_Default_language_Text": "Language_Screen/Default_Text",
         "ref_Default_Language_img": "Language_Screen/Default_Flag",
         "ref_languages": [f"Language_Screen/Lang_{i}" for i in range(len(LANGUAGE_NAMES))],
         "flag_sprites": [flag_sprite(i) for i in range(len(LANGUAGE_NAMES))],
         "normal_Sprite": "ui_entry", "selected_Sprite": "ui_entry_chosen", "MM": "MainMenu_Screen"},
    ], [heading("Language_Heading", "languages"), default_row] + entries)


def offers():
    # The two video offers; their confirm buttons reach the host through the screen manager.
    return obj("MyPanel", [full()], [
        dialog("Coin_Offer", None, None, title_key="free", message_key="offer_coins_msg", buttons=[
            button("Button_Sure", None, rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Coin_Offer", "Close")], 30, key="video"),
            button("Coin_Offer_Cancel", None, rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), RED,
                   [call("Coin_Offer", "Close")], 30, key="no_thanks"),
        ]),
        dialog("Level_Offer", None, None, title_key="offer_levels", message_key="offer_levels_msg", buttons=[
            button("Button_Sure2", None, rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Level_Offer", "Close")], 30, key="video"),
            button("Level_Offer_Cancel", None, rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), RED,
                   [call("Level_Offer", "Close")], 30, key="no_thanks"),
        ]),
    ])



# ----------------------------------------------------------------------------- settings, exit, daily bonus

SENSITIVITY_RANGE = (0.1, 0.9)  # the saved default 0.5 sits in the middle
HOT_GAMES = [("Sky_Rally", "game_sky_rally"), ("Harbour_Tow", "game_harbour_tow"), ("Night_Courier", "game_night_courier")]
# The daily bonus cycle: (kind, quantity); day 0 is 100 gold. Cash is paid in gems.
DAYS = [("Coins", 100), ("Coins", 200), ("Medikit", 1), ("Coins", 300), ("Cash", 5), ("Medikit", 2), ("Coins", 1000)]
REWARD_PICTURES = {"Coins": "Menu_Reward_Coins", "Cash": "Menu_Reward_Gems", "Medikit": "Menu_Reward_Medikit"}
CLAIM_HOURS = 24


def setting_row(i, name, key, control, sprite=None):
    """One row of a settings page, counted from the top: an icon (if any) and a themed caption on the
    left, a control on the right (the other way round for Arabic)."""
    icon = [mirrored(obj(f"Setting_Row_{name}_Icon", [rect((0, 0.5), pos=(14, 0), size=(44, 44), pivot=(0, 0.5)),
                                                      image(BAR, sprite, preserve_aspect=True, raycast_target=False)]))
            ] if sprite else []
    return obj(f"Setting_Row_{name}", [rect((0.5, 1), pos=(0, -205 - i * 72), size=(760, 66))], icon + [
        mirrored(label(f"Setting_Row_{name}_Caption", None, rect((0, 0.5), pos=(72, 0), size=(420, 60), pivot=(0, 0.5)),
                       34, INK, "left", key=key)),
        mirrored(control),
    ])


# The controls page: the driving actions in the input's order, each with two keys and two gamepad inputs.
BIND_ACTIONS = [("SteerLeft", "bind_steer_left"), ("SteerRight", "bind_steer_right"), ("Accelerate", "bind_accelerate"),
                ("Brake", "bind_brake"), ("Handbrake", "bind_handbrake"), ("Camera", "bind_camera")]
BIND_SLOTS = ["Key1", "Key2", "Pad1", "Pad2"]
BIND_COLUMNS = [-80, 55, 200, 335]  # slot centres, from the panel's middle


def settings_dialog():
    d = "Setting_Dialog"
    pages_call = lambda method, arg=None: [call(d, method, arg)]
    switch = lambda name, calls, sprite="Menu_Switch_On": button(
        name, "", rect((1, 0.5), pos=(-20, 0), size=(128, 64), pivot=(1, 0.5)), WHITE, calls, sprite=sprite)
    lo, hi = SENSITIVITY_RANGE
    slider = obj("Sensitivity", [
        rect((1, 0.5), pos=(-20, 0), size=(300, 24), pivot=(1, 0.5)), skin.picture("ui_bar_back", [1, 1, 1, 0.55]),
        {"type": "Slider", "min_value": lo, "max_value": hi, "value": 0.5,
         "on_value_changed": [call(d, "Set_Sensitivity")],
         "fill_rect": f"{d}/Sensitivity/Sensitivity_Fill", "handle_rect": f"{d}/Sensitivity/Sensitivity_Handle"},
    ], [
        obj("Sensitivity_Fill", [rect((0, 0), (0.5, 1), size=(0, -6)), skin.picture("ui_bar_fill", BLUE, border_scale=0.6)]),
        obj("Sensitivity_Handle", [rect((0.5, 0.5), size=(36, 46)), image(WHITE, "Menu_Slider_Knob", **skin.TEXT_SHADOW)]),
    ])
    # Saved switches of the pages beyond sound and music: (name, saved key, default, caption key).
    toggles = {"Game": [("Ghost", "Ghost", 1, "ghost_car")],
               "Access": [("Palette", "Palette", 0, "palette"), ("Reduced_Motion", "ReducedMotion", 0, "reduced_motion"),
                          ("One_Thumb", "OneThumb", 0, "one_thumb"), ("Subtitles", "Subtitles", 0, "subtitles")]}
    toggle = lambda name, key: switch(name, pages_call("Toggle", key), "Menu_Switch_Off")
    # Rows of each page go on its list (five rows fit a page).
    # Day or night in the levels: the button shows the saved choice and flips it.
    day_night = with_component(
        button("DayNight", "", rect((1, 0.5), pos=(-20, 0), size=(200, 60), pivot=(1, 0.5)), BLUE,
               [call(f"{d}/DayNight", "Switch_DayNight")], 30),
        {"type": "DayNight_Switch", "ref_label": f"{d}/DayNight/DayNight_Text"})
    game_rows = [setting_row(0, "Sound", "sound", switch("Sound", [call(d, "ButtonClicked", "Sound")]), "ui_icon_sound"),
                 setting_row(1, "Music", "music", switch("Music", [call(d, "ButtonClicked", "Music")]), "ui_icon_music"),
                 setting_row(2, "Sensitivity", "sensitivity", slider, "drive_wheel")]
    game_rows += [setting_row(3 + i, n, c, toggle(n, k), "ui_icon_play") for i, (n, k, _, c) in enumerate(toggles["Game"])]
    game_rows.append(setting_row(len(game_rows), "DayNight", "time_of_day", day_night, "ui_icon_clock"))
    access = toggles["Access"]
    access_rows = [setting_row(i, n, c, toggle(n, k)) for i, (n, k, _, c) in enumerate(access[:3])]
    access_rows.append(setting_row(3, "Text_Size", "text_size", button(
        "Text_Size", "100 %", rect((1, 0.5), pos=(-20, 0), size=(160, 60), pivot=(1, 0.5)), BLUE, pages_call("Text_Size"), 30)))
    access_rows += [setting_row(4, n, c, toggle(n, k)) for n, k, _, c in access[3:]]

    # The controls page: a hint, the column heads, a row per action, the layout and reset buttons.
    controls = [
        label("Bind_Hint", None, rect((0.5, 1), pos=(0, -187), size=(820, 30)), 22, INK, key="bind_hint"),
        label("Bind_Head_Keys", None, rect((0.5, 1), pos=(-12, -217), size=(265, 28)), 24, BAR, key="keyboard"),
        label("Bind_Head_Pad", None, rect((0.5, 1), pos=(267, -217), size=(265, 28)), 24, BAR, key="gamepad"),
    ]
    bind_paths = []
    for i, (action, key) in enumerate(BIND_ACTIONS):
        y = -252 - i * 42
        kids = [label(f"Bind_{action}_Caption", None, rect((0.5, 1), pos=(-282, y), size=(250, 38)), 26, INK, "left", key=key)]
        for j, slot in enumerate(BIND_SLOTS):
            kids.append(button(f"Bind_{action}_{slot}", "", rect((0.5, 1), pos=(BIND_COLUMNS[j], y), size=(128, 38)),
                               [0.86, 0.9, 0.97, 1] if j < 2 else [0.9, 0.86, 0.97, 1],
                               pages_call("Bind", i * len(BIND_SLOTS) + j), 22, INK))
            bind_paths.append(f"{d}/Bind_{action}_{slot}")
        controls.append(obj(f"Bind_Row_{action}", [full()], kids))
    controls += [
        button("Touch_Controls", None, rect((0.5, 1), pos=(-230, -508), size=(320, 48)), TEAL,
               pages_call("Arrange_Touch"), 26, key="touch_layout"),
        button("Reset_Controls", None, rect((0.5, 1), pos=(250, -508), size=(220, 48)), ORANGE,
               pages_call("Reset_Controls"), 26, key="reset"),
    ]

    tabs = [("Game", "settings_game"), ("Access", "settings_access"), ("Controls", "settings_controls")]
    tab_buttons = [button(f"Tab_{t}", None, rect((0.5, 1), pos=(-280 + i * 280, -130), size=(260, 56)), [0.6, 0.8, 1, 1],
                          pages_call("Tab", i), 28, INK, key=k) for i, (t, k) in enumerate(tabs)]
    pages = [obj("Page_Game", [full()], game_rows), obj("Page_Access", [full()], access_rows, active=False),
             obj("Page_Controls", [full()], controls, active=False)]
    switches = [{"key": k, "fallback": f, "button": f"{d}/{n}"} for page in toggles.values() for n, k, f, _ in page]
    return with_component(with_component(dialog(d, None, "", tab_buttons + pages + [
        with_component(label("Mailbox", "", rect((0.5, 0), pos=(0, 122), size=(600, 40), pivot=(0.5, 0)), 24, INK),
                       {"type": "EmailManager", "EmailNum": f"{d}/Mailbox"}),
        with_component(button("Privacy", None, rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)),
                              [0.45, 0.52, 0.62, 1], key="privacy"), {"type": "PolicyManager"}),
        button("OK", None, rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
               [call(d, "ButtonClicked", "OK")], key="ok")], panel_size=(880, 700), title_key="setting"),
        {"type": "Setting_Screen", "Sound_btn": f"{d}/Sound", "Music_btn": f"{d}/Music", "OnSprite": "Menu_Switch_On",
         "OffSprite": "Menu_Switch_Off", "sensitivity_Slider": f"{d}/Sensitivity"}),
        {"type": "Settings_Pages", "tabs": [f"{d}/Tab_{t}" for t, _ in tabs],
         "pages": [f"{d}/Page_{t}" for t, _ in tabs], "OnSprite": "Menu_Switch_On", "OffSprite": "Menu_Switch_Off",
         "switches": switches, "text_size_text": f"{d}/Text_Size/Text_Size_Text", "bind_buttons": bind_paths,
         "bind_hint": f"{d}/Bind_Hint", "touch_layout": "Touch_Layout"})


def touch_layout():
    """The on-screen controls' layout screen: the level's wheel, buttons and pedals, as the prefab
    has them, to be dragged and resized."""
    with open(os.path.join(ROOT, "content", "prefabs", "Drive_Controls.json"), encoding="utf-8") as f:
        text = "\n".join(line for line in f.read().splitlines() if not line.lstrip().startswith("//"))
    prefab = json.loads(text)

    def find(node, name):
        if node.get("name") == name:
            return node
        for c in node.get("children", []):
            got = find(c, name)
            if got:
                return got
        return None

    parts = [json.loads(json.dumps(find(prefab, n))) for n in ["Wheel", "Left", "Right", "Gas", "Brake"]]
    t = "Touch_Layout"
    small = lambda name, text, key, pos, size, calls, color=BLUE: button(
        name, text, rect((0.5, 1), pos=pos, size=size), color, calls, 28, key=key)
    return obj(t, [full(), image([0.2, 0.25, 0.32, 1]),
                   {"type": "Touch_Layout", "parts": [f"{t}/Touch_Parts/{p['name']}" for p in parts],
                    "size_text": f"{t}/Touch_Size"}], [
        obj("Touch_Parts", [full()], parts),
        label("Touch_Title", None, rect((0.5, 1), pos=(0, -50), size=(900, 60)), 44, WHITE, key="touch_layout"),
        label("Touch_Hint", None, rect((0.5, 1), pos=(0, -100), size=(1100, 40)), 26, [0.85, 0.9, 1, 1], key="touch_hint"),
        small("Touch_Wheel", None, "touch_wheel", (-470, -165), (250, 64), [call(t, "Show_Wheel")]),
        small("Touch_Buttons", None, "touch_buttons", (-205, -165), (250, 64), [call(t, "Show_Buttons")]),
        small("Touch_Smaller", "\u2212", None, (10, -165), (70, 64), [call(t, "Smaller")]),
        label("Touch_Size", "100 %", rect((0.5, 1), pos=(100, -165), size=(110, 64)), 30, WHITE),
        small("Touch_Bigger", "+", None, (190, -165), (70, 64), [call(t, "Bigger")]),
        small("Touch_Reset", None, "reset", (345, -165), (190, 64), [call(t, "Reset")], ORANGE),
        small("Touch_Done", None, "ok", (530, -165), (150, 64), [call(t, "Done")], GREEN),
    ], active=False)


REPLAY_ROWS = 6  # the best run and the five last runs the game keeps of a level


def replays():
    """The level screen's replay list: always there to bring the list back after watching one."""
    d = "Replays_Dialog"
    rows = [button(f"Replay_Row_{i}", "", rect((0.5, 1), pos=(0, -150 - i * 66), size=(680, 58)),
                   [0.86, 0.9, 0.97, 1], [call("Replay_List", "Pick", i)], 26, INK, active=False)
            for i in range(REPLAY_ROWS)]
    return obj("Replay_List", [full(), {"type": "Replay_List", "dialog": d, "heading": f"{d}/{d}_Heading",
                                    "rows": [f"{d}/Replay_Row_{i}" for i in range(REPLAY_ROWS)],
                                    "message": f"{d}/{d}_Message"}], [
        dialog(d, "", "", rows + [
            button("Close", None, rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Replay_List", "Close")], key="close"),
        ], panel_size=(760, 640)),
    ])


def exit_dialog():
    d = "Exit_Dialog"
    games = []
    for i, (key, title_key) in enumerate(HOT_GAMES):
        games.append(obj(f"HotGame_{i}", [rect((0.5, 0.5), pos=(-190 + i * 190, 20), size=(128, 128)),
                                          image(WHITE, **skin.BUTTON_SHADOW),
                                          {"type": "Button", "on_click": [call(d, "ButtonClicked", i)], **skin.BUTTON_TINTS}], [
            label(f"HotGame_{i}_Text", None, rect((0.5, 0), pos=(0, -8), size=(180, 30), pivot=(0.5, 1)), 22, INK,
                  key=title_key)]))
    return with_component(dialog(d, None, "", [
        label("Exit_Message", None, rect((0.5, 1), pos=(0, -115), size=(700, 40)), 26, INK, key="hotgames"),
    ] + games + [
        button("YES", None, rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), RED,
               [call(d, "BaiscButton", "YES")], key="yes"),
        button("NO", None, rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
               [call(d, "BaiscButton", "NO")], key="no"),
    ], panel_size=(760, 500), title_key="exitd"), {"type": "Exit_Screen", "ref_Hot_Games": [
        # The links are settings (promoted_games.<item_Name> in content/settings.json).
        {"item_Name": key, "iD": i, "game_Sprite": f"Menu_Game_{key}", "game_Image": f"{d}/HotGame_{i}"}
        for i, (key, _) in enumerate(HOT_GAMES)]})


def daily_dialogs():
    d = "Daily_Dialog"
    manager = "Daily_Bonus"
    days = []
    for i, (kind, qty) in enumerate(DAYS):
        # For Arabic the days run from the right.
        days.append(mirrored(obj(f"Day_{i}", [rect((0.5, 0.5), pos=(-414 + i * 138, 40), size=(120, 120)),
                                     image(WHITE, "Menu_Day_Normal"),
                                     {"type": "Button", "on_click": [call(manager, "ButtonId", i)]}], [
            # Its day number fills the "Day {0}" of the caption (set from code, bonus_day_string).
            label(f"Day_{i}_Text", None, rect((0.5, 1), pos=(0, 4), size=(130, 30), pivot=(0.5, 0)), 24, BAR,
                  key="day_n", args=[i + 1]),
            obj(f"Day_{i}_Prize", [rect((0, 0), pos=(14, -62), size=(54, 54), pivot=(0, 0)),
                                   image(WHITE, REWARD_PICTURES[kind], raycast_target=False)]),
            label(f"Day_{i}_Amount", None, rect((1, 0), pos=(-2, -48), size=(50, 30), pivot=(1, 0)), 22, INK,
                  "left", value=qty),
        ])))
    daily = dialog(d, None, "", days + [
        label("Claim_Text", None, rect((0.5, 0), pos=(0, 150), size=(900, 40)), 28, GREEN, key="youcanclaimyourreward"),
        # The caption, then the countdown, in reading order.
        mirrored(label("Remaining_Text", None, rect((0.5, 0), pos=(-110, 150), size=(300, 40)), 28, INK, "right",
                       key="remainingtime")),
        mirrored(label("Timer_Text", "", rect((0.5, 0), pos=(150, 150), size=(200, 40)), 30, ORANGE, "left")),
        button("Claim", None, rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
               [call(manager, "StartCounter", CLAIM_HOURS)], key="claim"),
        button("Back", None, rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), BLUE,
               [call(manager, "ButtonClicked", "Back")], key="close"),
    ], panel_size=(1020, 540), title_key="daily")
    reward = obj("Reward_Dialog", [full(), image(DIM)], [
        obj("Reward_Dialog_Panel", [rect(size=(640, 430)), skin.panel(PANEL)], [
            label("Congrats_Heading", None, rect((0.5, 1), pos=(0, -55), size=(600, 60)), 44, GREEN, key="congratsh"),
            label("Failed_Heading", None, rect((0.5, 1), pos=(0, -55), size=(600, 60)), 44, RED, key="not_yet"),
            obj("Reward_Image", [rect(pos=(0, 40), size=(128, 128)), image(WHITE, "Menu_Reward_Coins", **skin.TEXT_SHADOW)]),
            label("Congrats_Text", None, rect(pos=(0, -60), size=(600, 50)), 28, INK, key="congratsreward"),
            label("Failed_Text", None, rect(pos=(0, -60), size=(600, 50)), 28, INK, key="failedreward"),
            button("OK", None, rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call(manager, "ButtonClicked", "OK")], key="ok"),
        ]),
    ], active=False)
    return [daily, reward]


def daily_bonus():
    d = "Daily_Dialog"
    return obj("Daily_Bonus", [{
        "type": "Daily_Reward", "Daily_Reward_Button": "MainMenu_Screen/Daily_Reward", "Daily_Bonus_Dialouge": d,
        "Reward_Dialouge": "Reward_Dialog",
        "Congrats_Reward_Text_Heading": "Reward_Dialog/Congrats_Heading",
        "Congrats_Reward_Text_Description": "Reward_Dialog/Congrats_Text",
        "Failed_Reward_Text_Heading": "Reward_Dialog/Failed_Heading",
        "Failed_Reward_Text_Description": "Reward_Dialog/Failed_Text",
        "Reward_Image": "Reward_Dialog/Reward_Image", "remaining_Time": f"{d}/Remaining_Text",
        "claim_reward_text": f"{d}/Claim_Text", "timer_text": f"{d}/Timer_Text",
        "ref_Get_Daily_Bonus": [
            {"selected_Item": kind, "bonus_Quantity": qty, "bonus_Button": f"{d}/Day_{i}",
             "bonus_day_string": str(i + 1), "bonus_day_Text": f"{d}/Day_{i}/Day_{i}_Text",
             "noraml_Sprite": "Menu_Day_Normal", "claim_Sprite": "Menu_Day_Claimed",
             "reward_Sprite": REWARD_PICTURES[kind]}
            for i, (kind, qty) in enumerate(DAYS)]}])


# ----------------------------------------------------------------------------- the item store

# The catalogue, by type index (type 1 is the weapons): (key, text identifier of its name, price, pack
# size). A weapon's key is also its ownership key. The store's preview charges the same prices: both the
# catalogue's `price` and the preview's `ref_price` / `ref_medikit_price` are written from this
# one table, so what is shown is what is charged.
MEDIKITS = [("Medikit_x1", "medikit", 300, 1), ("Medikit_x3", "medikit_pack", 800, 3)]
WEAPONS = [("Pistol", "pistol", 0, 1), ("Shotgun", "shotgun", 0, 1), ("Rifle", "rifle", 800, 1),
           ("Sniper", "sniper", 1500, 1), ("Rocket_Launcher", "rocket_launcher", 3000, 1)]
ARMOURS = [("Armor_x1", "armour", 400, 1), ("Armor_x3", "armour_pack", 1000, 3)]
CATALOGUE = [("Medikits", "Madikit", MEDIKITS), ("Weapons", "Weapons", WEAPONS), ("Armour", "Armor", ARMOURS)]
TAB_KEYS = ["medikit", "weapons", "armour"]  # the tabs' captions, by type index


def item_picture_name(key):
    return f"Menu_Item_{key}"


def store_screen():
    s = "Store_Screen"
    tabs, panels = [], []
    preview_mode = {0: "Medikit", 1: "Weapon"}  # the preview follows the tab (armour has none)
    for t, (title, _, items) in enumerate(CATALOGUE):
        calls = [call(s, "ButtonClicked", t)]
        if t in preview_mode:
            calls.append(call(s, "Clicks_Handler", preview_mode[t]))
        tabs.append(button(f"Tab_{t}", None, rect((0, 0), pos=(40 + t * 245, 474), size=(230, 60), pivot=(0, 0)),
                           BLUE, calls, 30, key=TAB_KEYS[t]))
        cells = []
        for i, (key, name, price, qty) in enumerate(items):
            col, row_ = i % 3, i // 3
            owned = [obj("Owned", [rect((1, 1), pos=(-8, -8), size=(96, 30), pivot=(1, 1)),
                                   skin.panel(GREEN, shadow=False, border_scale=0.5)], [
                label("Owned_Text", None, full(), 18, WHITE, key="owned", shadow=True)], active=False)] if t == 1 else []
            cells.append(obj(f"Item_{i}", [
                rect((0, 1), pos=(20 + col * 240, -15 - row_ * 207), size=(225, 195), pivot=(0, 1)),
                skin.panel(WHITE, skin.BUTTON_SHADOW),
                {"type": "Button", "on_click": [call(s, "SubItemClicked", i)], **skin.BUTTON_TINTS}], [
                obj(f"Item_{i}_Picture", [rect((0.5, 1), pos=(0, -8), size=(200, 100), pivot=(0.5, 1)),
                                          image(WHITE, item_picture_name(key), raycast_target=False)]),
                label(f"Item_{i}_Name", None, rect((0.5, 0), pos=(0, 52), size=(215, 30)), 24, INK, key=name),
                label(f"Item_{i}_Price", None, rect((0.5, 0), pos=(0, 18), size=(215, 30)), 24, ORANGE,
                      key="free_item" if price == 0 else "price_gold", args=[] if price == 0 else [price]),
            ] + owned))
        strip = []
        if t == 1:
            strip = [obj("Guns", [rect((1, 0), pos=(-30, 170), size=(440, 70), pivot=(1, 0))], [
                obj(f"Gun_{i}", [rect((0, 0.5), pos=(i * 88, 0), size=(84, 64), pivot=(0, 0.5)),
                                 image(WHITE, item_picture_name(key), preserve_aspect=True),
                                 {"type": "Button", "on_click": [call(s, "Click_weapon", i)]}])
                for i, (key, _, _, _) in enumerate(WEAPONS)])]
        elif t == 0:
            strip = [obj("Packs", [rect((1, 0), pos=(-30, 170), size=(440, 70), pivot=(1, 0))], [
                obj(f"Pack_{i}", [rect((0, 0.5), pos=(i * 120, 0), size=(110, 64), pivot=(0, 0.5)),
                                  image(WHITE, item_picture_name(key), preserve_aspect=True),
                                  {"type": "Button", "on_click": [call(s, "click_Medikit", i)]}])
                for i, (key, _, _, _) in enumerate(MEDIKITS)])]
        body = [obj(f"Panel_{t}_Items", [rect((0, 0), pos=(30, 40), size=(740, 430), pivot=(0, 0)),
                                         skin.panel([0.8, 0.86, 0.95, 0.92])], cells)]
        if t == 2:  # armour has no preview: its panel covers the preview column
            body.append(obj("Armour_Note", [rect((1, 0), pos=(-30, 40), size=(440, 430), pivot=(1, 0)), skin.panel(PANEL)], [
                label("Armour_Note_Text", None, full(), 32, BAR, key="armour_note")]))
        panels.append(obj(f"Panel_{t}", [full()], strip + body, active=(t == 1)))
    # The preview shows these names by their keys, in the saved language.
    sel_weapons = [{"ref_weapon_name": "key_" + name, "ref_weapon_id": i, "ref_price": price,
                    "ref_weapon_sprite": item_picture_name(key), "ref_weapon_image": f"{s}/Gun_{i}"}
                   for i, (key, name, price, _) in enumerate(WEAPONS)]
    sel_packs = [{"ref_medikit_name": "key_" + name, "ref_medikit_id": i, "ref_medikit_price": price,
                  "ref_medikit_sprite": item_picture_name(key), "ref_medikit_image": f"{s}/Pack_{i}"}
                 for i, (key, name, price, _) in enumerate(MEDIKITS)]
    # The preview column: its backing comes before the panels, so a panel's strip of entries shows
    # on it; its contents come after them.
    preview_back = obj("Preview_Back", [rect((1, 0), pos=(-30, 40), size=(440, 430), pivot=(1, 0)), skin.panel(PANEL)])
    preview = obj("Preview", [rect((1, 0), pos=(-30, 40), size=(440, 430), pivot=(1, 0))], [
        obj("Preview_Picture", [rect((0.5, 1), pos=(0, -14), size=(256, 128), pivot=(0.5, 1)),
                                image(WHITE, item_picture_name("Shotgun"), raycast_target=False)]),
        label("Preview_Name", "", rect((0.5, 1), pos=(0, -168), size=(420, 40)), 32, BAR),
        obj("Buy_Objects", [rect((0.5, 0), pos=(0, 14), size=(420, 80), pivot=(0.5, 0))], [
            label("Buy_Price", "", rect((0, 0.5), pos=(10, 0), size=(180, 50), pivot=(0, 0.5)), 30, ORANGE, "left"),
            button("Buy", None, rect((1, 0.5), pos=(-10, 0), size=(200, 70), pivot=(1, 0.5)), ORANGE,
                   [call(s, "Buy_Click")], 34, key="buy"),
        ], active=False),
        button("Continue", None, rect((0.5, 0), pos=(0, 18), size=(300, 74), pivot=(0.5, 0)), GREEN,
               [call(s, "continueBtn")], 32, key="continuee"),
    ])
    purchase = obj("Purchase_Dialog", [full(), image(DIM)], [
        obj("Purchase_Panel", [rect(size=(640, 360)), skin.panel(PANEL)], [
            obj("Purchase_Success", [full()], [
                label("Purchase_Success_Heading", None, rect((0.5, 1), pos=(0, -60), size=(600, 60)), 42, GREEN,
                      key="purchase_done"),
                label("Purchase_Success_Text", None, rect(pos=(0, 20), size=(600, 60)), 30, INK, key="purchase_done_msg"),
            ], active=False),
            obj("Purchase_Fail", [full()], [
                label("Purchase_Fail_Heading", None, rect((0.5, 1), pos=(0, -60), size=(600, 60)), 42, RED,
                      key="purchase_fail"),
                label("Purchase_Fail_Text", None, rect(pos=(0, 20), size=(600, 80)), 28, INK, key="purchase_fail_msg"),
                button("Video", None, rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), GOLD,
                       [call(s, "BasicButtonClicked", "Video")], 30, INK, key="video", icon="video"),
            ], active=False),
            button("Cancel", None, rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call(s, "BasicButtonClicked", "Cancel")], key="ok"),
        ]),
    ], active=False)
    gun_popup = dialog("Gun_Popup", None, "", [
        label("Gun_Popup_Done", None, rect(pos=(0, 20), size=(600, 60)), 34, GREEN, key="weapon_bought"),
        label("Gun_Popup_Fail", None, rect(pos=(0, 20), size=(600, 60)), 34, RED, key="weapon_no_gold"),
        button("Gun_Popup_OK", None, rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
               [call("Gun_Popup", "Close"), call(s, "Basic_Store_Settings")], key="ok"),
    ], title_key="weapons")
    return screen(s, [
        {"type": "Store_ScreenUI", "ref_Btns": [f"{s}/Tab_{t}" for t in range(len(CATALOGUE))],
         "ref_Pannles": [f"{s}/Panel_{t}" for t in range(len(CATALOGUE))], "Video_Dialouge": "Coin_Offer",
         "congrats_Dialouge_Btns": "Purchase_Dialog/Purchase_Success",
         "not_Enough_Cash_Dialouge_Btns": "Purchase_Dialog/Purchase_Fail",
         "IsPurchaseSuccessDialouge": f"{s}/Purchase_Dialog", "Continue_Btn": f"{s}/Continue",
         "LoadingScreen": "Loading_Screen"},
        {"type": "Store_Selection_Handler", "Object_name": f"{s}/Preview_Name", "Object_Image": f"{s}/Preview_Picture",
         "Buy_Objects": f"{s}/Buy_Objects", "object_price": f"{s}/Buy_Price", "ref_store_Setting": "Store_Inventory",
         "Continue_Btn": f"{s}/Continue", "ref_weapons_Details": sel_weapons, "ref_Medikit_Details": sel_packs,
         "ref_buy_Popup": f"{s}/Gun_Popup", "ref_fail_buy_Popup": "Gun_Popup/Gun_Popup_Fail",
         "ref_comp_buy_Popup": "Gun_Popup/Gun_Popup_Done"},
    ], [heading("Store_Heading", "store")] + tabs + [preview_back] + panels[:2] +
        [preview, panels[2], purchase, gun_popup])


def inventory():
    def entries(items, weapons):
        out = []
        for i, (key, _, price, qty) in enumerate(items):
            e = {"inventory_Sub_name": key, "price": price, "quantity": qty}
            if weapons:
                e["ref_obj"] = f"Panel_1/Item_{i}"
                e["equipped_text"] = f"Panel_1/Item_{i}/Owned"
            out.append(e)
        return out
    return obj("Store_Inventory", [{"type": "Store_Inventroy", "ref_Inventory_Types": [
        {"inventory_name": title, "_PlayerPrefesKey": key, "ref_Inventory_Sub_Types": entries(items, t == 1)}
        for t, (title, key, items) in enumerate(CATALOGUE)]}])


# ----------------------------------------------------------------------------- weapons and animals

# The hunt's animals, as the levels of mission 1: (text identifier, shown name).
ANIMALS = [("stag", "Stag"), ("lion", "Lion"), ("elephant", "Elephant"), ("bear", "Bear"), ("giraffe", "Giraffe"),
           ("wolf", "Wolf"), ("zebra", "Zebra"), ("rhino", "Rhino"), ("bull", "Bull"), ("kingkong", "King Kong"),
           ("dino", "Dino")]


def weapons_screen():
    s = "Weapons_Screen"
    cards = []
    for i, (key, name, price, _) in enumerate(WEAPONS):
        cards.append(obj(f"Weapon_{i}", [
            rect(pos=(0, -10), size=(600, 330)), skin.panel(PANEL),
            {"type": "Button", "on_click": [call(s, "BasicButtonClicked", i), call(s, "Set_Weapons", i)],
             **skin.BUTTON_TINTS}], [
            obj(f"Weapon_{i}_Picture", [rect((0.5, 1), pos=(0, -14), size=(440, 220), pivot=(0.5, 1)),
                                        image(WHITE, item_picture_name(key), raycast_target=False)]),
            # The name, then the buy button, in reading order.
            mirrored(label(f"Weapon_{i}_Name", None, rect((0, 0), pos=(30, 24), size=(300, 50), pivot=(0, 0)), 38, BAR,
                           "left", key=name)),
            mirrored(button(f"Buy_{i}", None, rect((1, 0), pos=(-20, 18), size=(260, 64), pivot=(1, 0)), ORANGE,
                            [call(s, "ButtonClicked", i)], 30, key="buy_price" if price else "buy_free",
                            args=[price] if price else ())),
        ], active=(i == 0)))
    return screen(s, [
        {"type": "Weapons_Screen",
         "ref_Weapons_Meta": [{"Weapon_Name": english(name), "Weapon_Id": i, "Weapon_Price": price,
                               "EquiptSprite": item_picture_name(key)} for i, (key, name, price, _) in enumerate(WEAPONS)],
         "IsPurchaseSuccesDialouge": f"{s}/Weapons_Dialog", "DialougeHeadingText": "Weapons_Dialog/Heading",
         "DialougeDescriptionText": "Weapons_Dialog/Description"},
        {"type": "Change_Weapons_Button", "weapons_Buttons": [f"{s}/Weapon_{i}" for i in range(len(WEAPONS))]},
    ], [heading("Weapons_Heading", "weapons")] + cards + [
        label("Weapons_Hint", None, rect((0.5, 0), pos=(0, 110), size=(700, 40)), 28, INK, key="weapons_hint"),
        # For Arabic the carousel's arrows swap sides and turn.
        mirrored(button("Weapon_Back", "", rect((0.5, 0.5), pos=(-390, -10), size=(100, 140)), BLUE,
                        [call(s, "Back_button")], 72, icon="left"), swap_arrows=True),
        mirrored(button("Weapon_Next", "", rect((0.5, 0.5), pos=(390, -10), size=(100, 140)), BLUE,
                        [call(s, "Next_button")], 72, icon="right"), swap_arrows=True),
        with_component(button("Play", None, rect((1, 0), pos=(-30, 30), size=(280, 100), pivot=(1, 0)), GREEN,
                              [call(f"{s}/Play", "Click")], 44, key="hunt_next"), {"type": "MenuButton", "screen": 7}),
        # Its heading and description are set from code, in the same words in every language.
        dialog("Weapons_Dialog", "", "", [
            button("Close", None, rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Weapons_Dialog", "Close")], key="ok")], heading_name="Heading", message_name="Description"),
    ])


def animal_screen():
    s = "Animal_Screen"
    cards, entries = [], []
    for i, (_, _name) in enumerate(ANIMALS):
        col, row_ = i % 4, i // 4
        place = rect((1, 1), pos=(-30 - (3 - col) * 160, -200 - row_ * 125), size=(150, 115), pivot=(1, 1))
        # A card under each entry (the entry is its picture, which the picker tints); for Arabic the
        # list and the picture frame swap sides, and the list reads from the right.
        cards.append(mirrored(obj(f"Animal_{i}_Card", [dict(place), skin.panel([1, 1, 1, 0.9], raycast_target=False)])))
        entries.append(mirrored(obj(f"Animal_{i}", [
            place, image(WHITE, f"Menu_Animal_{ANIMALS[i][0]}"),
            {"type": "Button", "on_click": [call(s, "Click_Animal", i)], **skin.BUTTON_TINTS}])))
    return screen(s, [
        {"type": "Animal_Selection_Handler", "current_level_Cliked": 0, "animal_name": f"{s}/Animal_Name",
         "animal_Image": f"{s}/Animal_Image", "Next_Btn": f"{s}/Next",
         "ref_Animals_Details": [{"ref_animal_name": name, "ref_animal_sprite": f"Menu_Animal_{key}",
                                  "ref_animal_image": f"{s}/Animal_{i}"} for i, (key, name) in enumerate(ANIMALS)]},
    ], [heading("Animal_Heading", "choose_hunt")] + [
        mirrored(obj("Animal_Frame", [rect((0, 1), pos=(40, -190), size=(520, 400), pivot=(0, 1)), skin.panel(PANEL)], [
            obj("Animal_Image", [rect((0.5, 1), pos=(0, -20), size=(480, 300), pivot=(0.5, 1)),
                                 image(WHITE, "Menu_Animal_stag", preserve_aspect=True)]),
            # The picked animal's name, by its text identifier (the picker sets it).
            # Clear of the frame's lower edge: Arabic letters reach below the line.
            label("Animal_Name", None, rect((0.5, 0), pos=(0, 30), size=(480, 60)), 48, BAR, key="stag"),
        ])),
        label("Animal_Hint", None, rect((0, 0), pos=(40, 60), size=(620, 40), pivot=(0, 0)), 26, INK, "left",
              key="animal_hint"),
    ] + cards + entries + [
        button("Next", None, rect((1, 0), pos=(-30, 30), size=(280, 100), pivot=(1, 0)), GREEN,
               [call(s, "Next_Clicked")], 44, key="next"),
    ])


def loading_screen():
    return obj("Loading_Screen", [full(), image(BAR),
                                  {"type": "loadingScene", "isGamePlay": False,
                                   "ref_sceneList": ["Mission1", "Mission2", "Mission3"], "hunt_Scene": "Hunt",
                                   "ref_Loadig_Bar": "Loading_Screen/Loading_Bar_Frame",
                                   "ref_Image": "Loading_Screen/Loading_Bar",
                                   "ref_loadingBarText": "Loading_Screen/Loading_Text"}], [
        label("Loading_Title", None, rect(pos=(0, 120), size=(900, 100)), 72, WHITE, key="loading", shadow=True),
        obj("Loading_Bar_Frame", [rect(pos=(0, -20), size=(820, 56)), skin.bar_back()], [
            obj("Loading_Bar", [rect((0, 0), (1, 1), size=(-12, -12)), skin.bar_fill(GOLD, 0)]),
        ]),
        label("Loading_Text", None, rect(pos=(0, -100), size=(400, 60)), 40, WHITE, value="0 %"),
    ], active=False)


# ----------------------------------------------------------------------------- the 3D display


def car_model(i):
    """The car as the levels have it (scripts/cars.py): the same models and wheels, standing."""
    parts = [obj(f"Model_{i}_{name}", [{"type": "MeshRenderer", "mesh": mesh, "material": mat}], position=pos)
             for name, mesh, mat, pos, _, _ in cars.model_parts(i)]
    r = cars.SHAPES[i]["wheel_r"]
    for n, (x, z) in enumerate(cars.wheel_layout(i)):
        rot, scale = cars.tyre_transform(i, n)
        parts.append(obj(f"Model_{i}_Wheel_{n}", [{"type": "MeshRenderer", "mesh": "Car_Wheel", "material": "Car_Paint"}],
                         position=[x, r, z], rotation=rot, scale=scale))
    return obj(f"Model_{i}", [], parts, active=(i == 0), position=[0, 0.3, 0])


def showroom():
    """The garage's room behind the turntable: a back wall with light strips and a skirting, wide
    and tall enough for the swaying camera at any window shape."""
    wall, z = [0.8, 0.85, 0.93, 1], 9.0
    kids = [obj("Showroom_Wall", [{"type": "MeshRenderer", "mesh": "box", "color": wall, "material": "Showroom", "cast_shadows": False}],
                position=[0, 6, z], scale=[44, 12, 0.4]),
            obj("Showroom_Skirting", [{"type": "MeshRenderer", "mesh": "box", "color": [0.62, 0.68, 0.8, 1],
                                       "material": "Showroom", "cast_shadows": False}], position=[0, 0.15, z - 0.25], scale=[44, 0.3, 0.2])]
    for k, x in enumerate([-12, -6, 6, 12]):
        kids.append(obj(f"Showroom_Light_{k}", [{"type": "MeshRenderer", "mesh": "box", "color": [1, 1, 1, 1],
                                                 "material": "Showroom", "cast_shadows": False}],
                        position=[x, 5.5, z - 0.22], scale=[0.35, 7, 0.05]))
    return obj("Showroom", [], kids)


def display():
    return obj("Car_Display", [], [
        obj("Display_Floor", [{"type": "MeshRenderer", "mesh": "plane", "color": [0.7, 0.75, 0.85, 1], "cast_shadows": False}],
            scale=[4, 1, 4]),
        showroom(),
        obj("Ramp", [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.62, 0.67, 0.76, 1]}],
            position=[0, 0.15, 0], scale=[6.5, 0.3, 6.5], children=[
                obj("Ramp_Ring", [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.98, 0.56, 0.1, 1],
                                   "cast_shadows": False}], position=[0, -0.06, 0], scale=[1.03, 0.98, 1.03])]),
        obj("Display_Light", [{"type": "Light", "light_type": 1, "intensity": 1.6, "range": 14}],
            position=[0, 5, -3], active=False),
        obj("Car_Models", [], [car_model(i) for i in range(len(CARS))], rotation=[0, 215, 0]),
    ], position=[100, 0, 0])


# ----------------------------------------------------------------------------- the scene


def persistent_objects():
    """The settings component and the sound controller, exactly as the game core keeps them."""
    return [
        {"name": "Constants", "components": [{"type": "Constants"}]},
        {"name": "Sound_Controller", "components": [
            {"type": "AudioSource", "clip": "menu_music", "loop": True, "volume": 0.6},
            {"type": "Sound_Controller",
             "ButtonSound": "ButtonSound", "cage_hit": "cage_hit",
             "ref_bombPlanted": "ref_bombPlanted", "ref_bombDefused": "ref_bombDefused",
             "ref_terrorsitWin": "ref_terrorsitWin",
             "VoiceOvers": ["voice_0", "voice_1", "voice_2"], "DeathVoiceOvers": ["death_voice_0", "death_voice_1"],
             "gameComplete": "gameComplete", "gameFailed": "gameFailed", "game_play": "game_play",
             "CoinSound": "CoinSound", "barrelsound": "barrelsound", "MMsound": "MMsound",
             "ref_whistles": ["whistle_0", "whistle_1", "whistle_2"]}]},
    ]


def theme_holder():
    """The theme holder: its fonts and backgrounds are listed for the themed labels' ids."""
    return obj("UI_Theme", [{"type": "UI_Theme",
                             "ref_Text_Font": ["sans-serif", "DejaVu Sans", "Noto Sans CJK SC", "Noto Sans Arabic"],
                             "ref_bg_Sprite": ["ui_entry", "ui_entry_chosen", "Menu_Level_Normal",
                                               "Menu_Level_Clicked"]}])


def canvas_watch():
    """Everything whose showing or hiding the screen fade follows: the screens, the dialogs and
    popups, the loading screen."""
    return ["MainMenu_Screen", "Levels_Screen", "Missions_Screen", "Store_Screen", "Car_Screen", "Language_Screen",
            "Animal_Screen", "Weapons_Screen", "Coin_Offer", "Level_Offer", "Setting_Dialog", "Exit_Dialog",
            "Daily_Dialog", "Reward_Dialog", "Loading_Screen", "Mission_Popup", "Buy_Popup", "Purchase_Dialog",
            "Gun_Popup", "Weapons_Dialog", "Touch_Layout", "Replays_Dialog"]


def screen_fade(watch):
    """A short dip to dark whenever a watched screen or dialog comes or goes (over everything)."""
    return obj("Screen_Fade", [full(), image([0.02, 0.03, 0.08, 0], raycast_target=False),
                               {"type": "Fader", "watch": watch}])


def scene():
    # Screen indices: 0 main menu, 2 levels, 3 missions, 4 item store, 5 cars, 6 language, 7 animals,
    # 8 weapons; 1 is unused.
    screens = ["MainMenu_Screen", None, "Levels_Screen", "Missions_Screen", "Store_Screen", "Car_Screen",
               "Language_Screen", "Animal_Screen", "Weapons_Screen"]
    canvas = obj("Menu_Canvas", [
        {"type": "Canvas", "render_mode": 0},
        {"type": "UIScreens", "ref_cams": ["Main Camera", "Car_Camera"], "ref_screens": screens},
    ], [
        main_menu(), levels_screen(), missions_screen(), store_screen(), car_screen(), language_screen(),
        animal_screen(), weapons_screen(), top_bar(), offers(), settings_dialog(), touch_layout(), exit_dialog(), replays(),
    ] + daily_dialogs() + [loading_screen(), screen_fade(canvas_watch())])
    return {"objects": [
        # First, so the themed labels of the scene find it when they are created.
        theme_holder(),
        obj("Main Camera", [{"type": "Camera", "clear_color": BG}], position=[0, 1, -10]),
        # The garage camera sways a few degrees toward the pointer.
        obj("Car_Camera", [{"type": "Camera", "fov": 42, "clear_color": [0.62, 0.8, 0.98, 1]}, {"type": "PanWM"}],
            active=False, position=[100, 3.4, -10.5], rotation=[13, 0, 0]),
        obj("Menu_Sun", [{"type": "Light", "light_type": 0, "intensity": 1.0}], rotation=[50, -30, 0]),
    ] + persistent_objects() + [
        # The relay comes before the screen manager, so its screen request at creation finds no
        # listener: the menu always opens on the main menu.
        obj("ActionHandler", [{"type": "ActionHandler"}]),
        canvas,
        inventory(),
        daily_bonus(),
        display(),
    ]}


# ----------------------------------------------------------------------------- pictures


def level_tile(face_top, face_bottom, rim, size=96):
    """A level button: a rounded tile lit from above with a coloured rim and a darker lip."""
    from paint import inside, mix, over, rounded_box, to_bytes

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        outer = inside(rounded_box(px, py, 0, 0, size, size, 18))
        face = inside(rounded_box(px, py, 6, 6, size - 6, size - 11, 13))
        c = over(mix(face_top, face_bottom, py / size) + (face,), rim + (outer,))
        return to_bytes(c)
    return pixel


def car_picture(i):
    """The car seen from its side, as its model is built (scripts/cars.py): body, cabin with its
    windows, wheels with rims, lamps."""
    from paint import coverage, inside, over, to_bytes
    w, h = 256, 128
    s = cars.SHAPES[i]
    width, height, length = s["size"]
    k = min(200 / length, 44)  # pixels a metre
    ground = 112
    foot, roof, z0, z1, z2, z3 = cars.cabin(i)
    paint = tuple(s["paint"])
    dark = tuple(c * 0.55 for c in paint)
    glass = (0.16, 0.22, 0.3)
    r = s["wheel_r"]
    belt = cars.belt(i)
    X = lambda z: w / 2 + z * k  # the car faces right
    Y = lambda yy: ground - yy * k

    def pixel(x, y):
        c = (0.0, 0.0, 0.0, 0.0)
        zx = (x + 0.5 - w / 2) / k
        yy = (ground - (y + 0.5)) / k
        # Body: between the clearance and the belt, rounded at the ends.
        if -length / 2 <= zx <= length / 2 and cars.CLEARANCE - 0.03 <= yy <= belt:
            end = min(zx + length / 2, length / 2 - zx)
            if end > 0.12 or yy < belt - 0.1:
                c = paint + (1.0,)
        # Cabin: a trapezoid from the foot to the roof, glass inside a frame of paint.
        if foot <= yy <= roof:
            t = (yy - foot) / max(roof - foot, 1e-3)
            back, front = z0 + (z2 - z0) * t, z1 + (z3 - z1) * t
            if back <= zx <= front:
                frame = min(zx - back, front - zx) < 0.07 or roof - yy < 0.07
                c = (paint if frame else glass) + (1.0,)
        # Lamps at both ends.
        if abs(yy - (belt - 0.15)) < 0.06:
            if zx > length / 2 - 0.1 and zx <= length / 2:
                c = (1.0, 0.98, 0.85, 1.0)
            if zx < -length / 2 + 0.08 and zx >= -length / 2:
                c = (0.85, 0.1, 0.08, 1.0)
        # Wheels.
        for wx, wz in cars.wheel_layout(i)[:1] + cars.wheel_layout(i)[2:3]:
            d = ((x + 0.5 - X(wz)) ** 2 + (y + 0.5 - Y(r)) ** 2) ** 0.5
            if d < r * k + 1:
                c = over((0.08, 0.08, 0.09, coverage(d, r * k)), c)
                c = over((0.78, 0.8, 0.83, coverage(d, r * k * 0.6)), c)
                c = over((0.3, 0.3, 0.32, coverage(d, r * k * 0.18)), c)
        # A soft shadow under the car.
        if abs(y - ground) < 5 and abs(zx) < length / 2 + 0.2:
            c = over((0, 0, 0, 0.18), c) if c[3] < 1 else c
        return to_bytes(c)
    return w, h, pixel


# A 5 x 7 pixel font for the few letters the banner's picture spells.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    " ": ["00000"] * 7,
}


def text_mask(text, scale):
    """The pixels a text covers, as a set of (x, y) from its top-left corner, and its width."""
    cells = set()
    for i, ch in enumerate(text):
        for gy, row_ in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row_):
                if bit == "1":
                    for dx in range(scale):
                        for dy in range(scale):
                            cells.add(((i * 6 + gx) * scale + dx, gy * scale + dy))
    return cells, (len(text) * 6 - 1) * scale


def banner_picture():
    """The banner's built-in picture: a cab leaping a ramp at dusk, with the promoted game's name."""
    w, h = 300, 140
    title, tw = text_mask("STUNT CAB 2", 3)
    sub, sw = text_mask("PLAY FREE NOW!", 2)
    tx, ty = (w - tw) // 2, 12
    sx, sy = (w - sw) // 2, 112
    def pixel(x, y):
        if (x - tx, y - ty) in title:
            return (255, 214, 60, 255)
        if (x - tx - 2, y - ty - 2) in title:
            return (90, 30, 20, 255)  # the title's drop shadow
        if (x - sx, y - sy) in sub:
            return (255, 255, 255, 255)
        if y >= 100:
            return (40, 44, 60, 255)  # the road under the caption
        if 96 <= y < 100:
            return (250, 250, 250, 255) if (x // 16) % 2 == 0 else (40, 44, 60, 255)
        # The ramp: a wedge rising to the right, with the cab in the air beyond it.
        if 150 <= x <= 210 and y >= 96 - (x - 150) * 0.45:
            return (120, 70, 40, 255)
        cx, cy = 236, 62
        if cx - 28 <= x <= cx + 28 and cy - 6 <= y <= cy + 8:
            return (250, 200, 20, 255)
        if cx - 14 <= x <= cx + 12 and cy - 18 <= y < cy - 6:
            return (170, 215, 245, 255) if cx - 10 <= x <= cx + 8 and y > cy - 16 else (200, 150, 10, 255)
        for wx in (cx - 17, cx + 17):
            if (x - wx) ** 2 + (y - cy - 10) ** 2 <= 49:
                return (25, 25, 25, 255)
        t = y / 96.0  # the sky, from deep blue down to a warm horizon
        return (int(40 + 215 * t), int(60 + 90 * t), int(140 - 60 * t), 255)
    return w, h, pixel


def badge_picture():
    """A round red badge with "NEW" on it, for the banner's corner."""
    w = h = 64
    word, ww = text_mask("NEW", 2)
    wx, wy = (w - ww) // 2, (h - 14) // 2
    def pixel(x, y):
        d = (x - 31.5) ** 2 + (y - 31.5) ** 2
        if d > 31 ** 2:
            return (0, 0, 0, 0)
        if (x - wx, y - wy) in word:
            return (255, 255, 255, 255)
        return (200, 30, 40, 255) if d > 27 ** 2 else (235, 60, 50, 255)
    return w, h, pixel


def write_pictures():
    os.makedirs(TEXTURES, exist_ok=True)
    titles.write_titles(TEXTURES)
    write_png(os.path.join(TEXTURES, "Menu_Level_Normal.png"), 96, 96,
              level_tile((1.0, 1.0, 1.0), (0.86, 0.92, 1.0), (0.18, 0.43, 0.78)))
    write_png(os.path.join(TEXTURES, "Menu_Level_Clicked.png"), 96, 96,
              level_tile((1.0, 0.9, 0.4), (1.0, 0.72, 0.2), (0.94, 0.47, 0.08)))
    for i in range(len(CARS)):
        w, h, pixel = car_picture(i)
        write_png(os.path.join(TEXTURES, f"Menu_Car_{i}.png"), w, h, pixel)
    for name, picture in (("Menu_Banner", banner_picture), ("Menu_Banner_Badge", badge_picture)):
        w, h, pixel = picture()
        write_png(os.path.join(TEXTURES, name + ".png"), w, h, pixel)
    art = menu_art
    pictures = {"Menu_Switch_On": art.switch(True), "Menu_Switch_Off": art.switch(False),
                "Menu_Slider_Knob": art.slider_knob(),
                "Menu_Day_Normal": art.gift(False), "Menu_Day_Claimed": art.gift(True),
                "Menu_Reward_Coins": art.coins(), "Menu_Reward_Gems": art.gem(),
                "Menu_Reward_Medikit": art.reward_medikit()}
    for key, _, _, qty in MEDIKITS:
        pictures[item_picture_name(key)] = art.item_picture("medikit", qty)
    for key, _, _, qty in ARMOURS:
        pictures[item_picture_name(key)] = art.item_picture("armour", qty)
    for key, _, _, _ in WEAPONS:
        pictures[item_picture_name(key)] = art.weapon_picture(key)
    for key, _ in ANIMALS:
        pictures[f"Menu_Animal_{key}"] = art.animal_picture(key)
    for key, _ in HOT_GAMES:
        pictures[f"Menu_Game_{key}"] = art.game_icon(key)
    for i in range(len(MISSION_PRICES)):
        pictures[f"Menu_Mission_{i}"] = art.mission_picture(i)
    for name, picture in pictures.items():
        picture.save(os.path.join(TEXTURES, name + ".png"))


def main():
    text = ("// The menu scene, written by scripts/make_menu.py (edit the script, not this file).\n"
            + json.dumps(scene(), ensure_ascii=False, indent=1) + "\n")
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(text)
    write_pictures()


if __name__ == "__main__":
    main()
