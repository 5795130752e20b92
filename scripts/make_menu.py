#!/usr/bin/env python3
"""Writes the menu scene content/scenes/Main_Menu.json and the menu's pictures under
content/textures (Menu_*.png). Run from anywhere: python3 scripts/make_menu.py

The layout is for the 1280 x 720 reference canvas (origin lower left, y up): a top bar over every
screen, big buttons, and the car screen left open in the middle so the 3D display shows through.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cars  # noqa: E402
import skin  # noqa: E402
from png import write_png  # noqa: E402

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


def label(name, text, r, size=32, color=INK, align="center", shadow=False):
    lab = {"type": "Label", "text": text, "font_size": size, "alignment": align, "color": color}
    lab.update(skin.label_extra(shadow))
    return obj(name, [r, lab])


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


def button(name, text, r, color, calls=(), size=34, text_color=WHITE, active=True, children=(), sprite=None, icon=None):
    """A raised button of the skin (or a picture of its own), its text shadowed when light; an
    icon, when given, stands at its left and the text moves over to make room."""
    face = image(color, sprite) if sprite else skin.button_face(color)
    kids = []
    text_rect = full()
    if icon:
        h = r["size"][1] if r["anchor_min"] == r["anchor_max"] else 86  # a stretched button: the row's height
        side = min(46, h * 0.5)
        kids.append(obj(name + "_Icon", [rect((0, 0.5), pos=(18, 3), size=(side, side), pivot=(0, 0.5)),
                                         skin.icon(icon, text_color)]))
        text_rect = rect((0, 0), (1, 1), pos=(side / 2 + 8, 3), size=(-side - 16, 0))
    else:
        text_rect = rect((0, 0), (1, 1), pos=(0, 3), size=(0, 0))
    light = text_color[0] + text_color[1] + text_color[2] > 2.4
    return obj(name, [r, face, {"type": "Button", "on_click": list(calls), **skin.BUTTON_TINTS}],
               kids + [label(name + "_Text", text, text_rect, size, text_color, shadow=light)] + list(children),
               active=active)


def with_component(o, component):
    """The object with one more component (the host's registration helpers on a button)."""
    o["components"].append(component)
    return o


def dialog(name, title, message, buttons, active=False, panel_size=(640, 340)):
    """A dimmed full-screen blocker with a white panel: heading, message and a row of buttons."""
    return obj(name, [full(), image(DIM), {"type": "MenuPanel"}], [
        obj(name + "_Panel", [rect(size=panel_size), skin.panel(PANEL)], [
            label(name + "_Heading", title, rect((0.5, 1), pos=(0, -60), size=(600, 70), pivot=(0.5, 0.5)), 44, BAR),
            label(name + "_Message", message, rect((0.5, 0.5), pos=(0, 20), size=(600, 110)), 28, INK),
        ] + buttons),
    ], active=active)


def screen(name, components, children, active=False, background=BG):
    """A full screen over the skin's backdrop (a sky that fades to white; another colour tints it),
    or open to the 3D with background=None."""
    comps = [full()]
    if background:
        comps.append(image(WHITE if background == BG else background, "ui_background"))
    return obj(name, comps + list(components), children, active=active)


def heading(name, text):
    return label(name, text, rect((0.5, 1), pos=(0, -140), size=(900, 80)), 54, WHITE, shadow=True)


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
        button("Back", "Back", rect((0, 0.5), pos=(20, 0), size=(170, 64), pivot=(0, 0.5)), ORANGE, clicked("Back"),
               active=False, icon="left"),
        button("Exit", "Exit", rect((0, 0.5), pos=(20, 0), size=(170, 64), pivot=(0, 0.5)), RED, clicked("Exit"),
               icon="close"),
        label("Bar_Title", "STUNT CAB", rect((0, 0.5), pos=(215, 0), size=(260, 64), pivot=(0, 0.5)), 38, GOLD, "left",
              shadow=True),
        obj("gold_btn", [rect((0.5, 0.5), pos=(-40, 0), size=(250, 62)), skin.panel([0.05, 0.13, 0.3, 1], shadow=False),
                         {"type": "Button", **skin.BUTTON_TINTS}], [
            obj("Gold_Icon", [rect((0, 0.5), pos=(10, 0), size=(46, 46), pivot=(0, 0.5)), skin.icon("gold", GOLD)]),
            label("Gold_Text", "0", rect((0, 0), (1, 1), pos=(30, 0), size=(-70, 0)), 36, WHITE, shadow=True),
        ]),
        obj("Gems_Box", [rect((0.5, 0.5), pos=(210, 0), size=(200, 62)), skin.panel([0.05, 0.13, 0.3, 1], shadow=False)], [
            obj("Gems_Icon", [rect((0, 0.5), pos=(10, 0), size=(46, 46), pivot=(0, 0.5)), skin.icon("gem", [0.45, 0.92, 1, 1])]),
            label("Gems_Text", "0", rect((0, 0), (1, 1), pos=(30, 0), size=(-70, 0)), 36, WHITE, shadow=True),
        ]),
        button("Store", "Shop", rect((1, 0.5), pos=(-20, 0), size=(190, 64), pivot=(1, 0.5)), GREEN, clicked("Store"),
               icon="shop"),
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
        obj("Logo", [rect((0.5, 1), pos=(-330, -178), size=(150, 150)),
                     image(WHITE, "ui_logo", preserve_aspect=True, raycast_target=False)]),
        label("Title", "Stunt Cab", rect((0.5, 1), pos=(40, -175), size=(700, 120)), 104, ORANGE, shadow=True),
        label("Subtitle", "Drive, park, earn gold", rect((0.5, 1), pos=(0, -255), size=(900, 50)), 32, INK),
        button("Play", "PLAY", rect((0.5, 0.5), pos=(0, 10), size=(420, 120)), GREEN, clicked("Play"), 64, icon="play"),
        button("Setting", "Settings", row(0, -120), BLUE, clicked("Setting"), icon="settings"),
        button("FreeCoins", "Free Coins", row(1, -120), GOLD, clicked("FreeCoins"), text_color=INK, icon="video"),
        button("Daily_Reward", "Daily Reward", row(2, -120), PURPLE, clicked("Daily_Reward"), 30, icon="star"),
        obj("Language_Pannel", [row(3, -120)], [
            button("Language", "Language", full(), TEAL, clicked("Language"), icon="flag")]),
        with_component(button("MoreApps", "More Games", row(0, -230), [0.45, 0.52, 0.62, 1], clicked("MoreApps"), 30,
                              icon="play"), {"type": "MoreGameManager"}),
        button("RateUs", "Rate Us", row(1, -230), [0.45, 0.52, 0.62, 1], clicked("RateUs"), icon="star"),
        button("Game_Featured", "Featured", row(2, -230), [0.45, 0.52, 0.62, 1], clicked("Game_Featured"), icon="check"),
        button("Exit", "Exit", row(3, -230), RED, clicked("Exit"), icon="close"),
    ], active=True)


def levels_screen():
    s = "Levels_Screen"
    levels = []
    for i in range(LEVELS):
        col, row_ = i % 5, i // 5
        r = rect((0.5, 0.5), pos=(-440 + col * 220, 95 - row_ * 190), size=(180, 160))
        levels.append(obj(f"Level_{i + 1}", [r, image(WHITE, "Menu_Level_Normal", **skin.BUTTON_SHADOW),
                                               {"type": "Button", "on_click": [call(s, "ButtonClicked", i + 1)],
                                                **skin.BUTTON_TINTS}], [
            label(f"Level_{i + 1}_Text", str(i + 1), rect((0, 0), (1, 1), pos=(0, 4), size=(0, 0)), 64, BAR),
            obj("Lock", [full(), skin.panel([0.1, 0.13, 0.24, 0.96], shadow=False)], [
                obj(f"Level_{i + 1}_Lock_Icon", [rect(pos=(0, 16), size=(64, 64)), skin.icon("lock", [1, 0.85, 0.3, 1])]),
                label(f"Level_{i + 1}_Lock_Text", "LOCKED", rect((0, 0), (1, 0), pos=(0, 14), size=(0, 30), pivot=(0.5, 0)),
                      22, WHITE)]),
        ]))
    return screen(s, [
        {"type": "Level_SelectionUI", "NormalSprite": "Menu_Level_Normal", "ClickedSprite": "Menu_Level_Clicked",
         "LoadingScreen": "Loading_Screen", "maincam": "Car_Camera", "modelcam": "Main Camera",
         "ref_canvas": "Menu_Canvas",
         "ref_total_levels": [{"ref_level": f"Levels_Screen/Level_{i + 1}",
                               "ref_lockImg": f"Levels_Screen/Level_{i + 1}/Lock"} for i in range(LEVELS)]},
    ], [heading("Levels_Heading", "Select a Level")] + levels + [
        button("Missions", "Missions", rect((0, 0), pos=(40, 40), size=(280, 100), pivot=(0, 0)), BLUE,
               [call("Menu_Canvas", "setScreen", 3)]),
        button("Button_UnlockLevel", "Unlock All (Video)", rect((0.5, 0), pos=(0, 40), size=(380, 100), pivot=(0.5, 0)),
               PURPLE, [call("Level_Offer", "Open")], 32),
        button("Next", "NEXT >", rect((1, 0), pos=(-40, 40), size=(280, 100), pivot=(1, 0)), GREEN,
               [call(s, "BasicButtonClick", "Next")], 44),
    ])


def missions_screen():
    s = "Missions_Screen"
    missions = []
    for i, price in enumerate(MISSION_PRICES):
        r = rect((0.5, 0.5), pos=(-380 + i * 380, -10), size=(320, 330))
        missions.append(obj(f"Mission_{i + 1}", [r, skin.button_face([0.98, 0.74, 0.2, 1]),
                                                   {"type": "Button", "on_click": [call(s, "ButtonClicked", i + 1)],
                                                    **skin.BUTTON_TINTS}], [
            label(f"Mission_{i + 1}_Text", f"Mission {i + 1}", rect((0.5, 1), pos=(0, -60), size=(300, 80)), 46, WHITE,
                  shadow=True),
            obj(f"Mission_{i + 1}_Art", [rect(pos=(0, 0), size=(150, 150)),
                                         skin.icon(["flag", "home", "star"][i % 3], [1, 1, 1, 0.9])]),
            label(f"Mission_{i + 1}_Info", "10 levels", rect((0.5, 0), pos=(0, 50), size=(300, 60)), 30, INK),
            obj("Lock", [full(), skin.panel([0.08, 0.1, 0.18, 0.9], shadow=False)], [
                obj(f"Mission_{i + 1}_Lock_Icon", [rect(pos=(0, 50), size=(90, 90)), skin.icon("lock", [1, 0.85, 0.3, 1])]),
                label(f"Mission_{i + 1}_Lock_Text", f"LOCKED\nBuy for {price} gold", rect(pos=(0, -70), size=(300, 100)),
                      30, WHITE)]),
        ]))
    popup = obj("Mission_Popup", [full(), image(DIM)], [
        obj("Mission_Popup_Panel", [rect(size=(700, 360)), skin.panel(PANEL)], [
            label("Heading", "", rect((0.5, 1), pos=(0, -60), size=(660, 70)), 46, BAR),
            label("Message", "", rect((0.5, 0.5), pos=(0, 10), size=(660, 110)), 30, INK),
            button("Close", "OK", rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call(s, "Disable_POPUP")]),
        ]),
    ], active=False)
    return screen(s, [
        {"type": "Mission_SelectionUI", "ref_popUP": "Missions_Screen/Mission_Popup",
         "ref_heading": "Mission_Popup/Heading", "ref_msg": "Mission_Popup/Message",
         "ref_total_missions": [{"ref_mission": f"Missions_Screen/Mission_{i + 1}",
                                 "ref_lockImg": f"Missions_Screen/Mission_{i + 1}/Lock", "price": p}
                                for i, p in enumerate(MISSION_PRICES)]},
    ], [heading("Missions_Heading", "Select a Mission")] + missions + [popup])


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
            label(f"Car_{i}_Text", str(i + 1), rect((0, 0), (1, 0), size=(0, 24), pivot=(0.5, 0), pos=(0, 4)), 18, INK),
        ]))
    popup = obj("Buy_Popup", [full(), image(DIM)], [
        obj("Buy_Popup_Panel", [rect(size=(640, 320)), skin.panel(PANEL)], [
            label("Buy_Success", "Car bought!\nIt is yours now.", rect(pos=(0, 40), size=(600, 140)), 40, GREEN),
            label("Buy_Fail", "Not enough gold.\nEarn more in the levels.", rect(pos=(0, 40), size=(600, 140)), 40, RED),
            button("Cancel", "OK", rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), BLUE, clicks("Cancel")),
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
            label("Car_Price_Caption", "Price:", rect((0.5, 0), pos=(-80, 22), size=(140, 40)), 28, INK, "right"),
            label("Car_Price", "", rect((0.5, 0), pos=(80, 22), size=(140, 40)), 30, ORANGE, "left"),
        ]),
        obj("Car_Picture_Frame", [rect((0, 1), pos=(30, -110), size=(240, 130), pivot=(0, 1)), skin.panel([1, 1, 1, 0.92])], [
            obj("Car_Picture", [rect(size=(220, 110)), image(WHITE, "Menu_Car_0", raycast_target=False)])]),
        button("Previous", "", rect((0, 0.5), pos=(30, 20), size=(100, 140), pivot=(0, 0.5)), BLUE,
               [call(s, "previous_button")], 72, children=[
                   obj("Previous_Icon", [rect(pos=(0, 4), size=(64, 64)), skin.icon("left")])]),
        button("Next", "", rect((1, 0.5), pos=(-30, 20), size=(100, 140), pivot=(1, 0.5)), BLUE,
               [call(s, "next_button")], 72, children=[
                   obj("Next_Icon", [rect(pos=(0, 4), size=(64, 64)), skin.icon("right")])]),
    ] + tiles + [
        button("Video", "Free Coins", rect((0, 0), pos=(30, 135), size=(300, 70), pivot=(0, 0)), GOLD,
               clicks("Video"), 28, INK, icon="video"),
        button("Buy_Car", "Buy Car", rect((0, 0), pos=(345, 135), size=(220, 70), pivot=(0, 0)), ORANGE,
               [call(s, "buy_Car_Btn")], 30, active=False, icon="gold"),
        button("Play", "PLAY", rect((1, 0), pos=(-30, 30), size=(300, 110), pivot=(1, 0)), GREEN, clicks("Play"), 56,
               active=False, icon="play"),
        popup,
    ], background=None)


def language_screen():
    # The language entries arrive with the language screen itself; the screen stands so that the
    # main menu's "Language" has somewhere to go and Back returns from it.
    return screen("Language_Screen", [], [
        heading("Language_Heading", "Language"),
        label("Language_Note", "More languages are on their way.", rect(pos=(0, 0), size=(900, 80)), 34, INK),
    ])


def offers():
    # The two video offers; their confirm buttons reach the host through the screen manager.
    return obj("MyPanel", [full()], [
        dialog("Coin_Offer", "Free Coins", "Watch a short video\nand get 500 gold.", [
            button("Button_Sure", "Watch", rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Coin_Offer", "Close")]),
            button("Coin_Offer_Cancel", "No thanks", rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), RED,
                   [call("Coin_Offer", "Close")]),
        ]),
        dialog("Level_Offer", "Unlock All Levels", "Watch a short video\nand open every level.", [
            button("Button_Sure2", "Watch", rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Level_Offer", "Close")]),
            button("Level_Offer_Cancel", "No thanks", rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), RED,
                   [call("Level_Offer", "Close")]),
        ]),
    ])


def later_dialogs():
    # Settings, exit and daily bonus dialogs arrive later; until then each opens and closes.
    return [
        dialog("Setting_Dialog", "Settings", "Sound, music and steering\nsettings are coming soon.", [
            with_component(label("Mailbox", "", rect((0.5, 0), pos=(0, 122), size=(600, 40), pivot=(0.5, 0)), 24, INK),
                           {"type": "EmailManager", "EmailNum": "Setting_Dialog/Mailbox"}),
            with_component(button("Privacy", "Privacy", rect((0.5, 0), pos=(-140, 30), size=(240, 86), pivot=(0.5, 0)),
                                  [0.45, 0.52, 0.62, 1]), {"type": "PolicyManager"}),
            button("OK", "OK", rect((0.5, 0), pos=(140, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Setting_Dialog", "Close")])], panel_size=(640, 400)),
        dialog("Exit_Dialog", "Leave the game?", "Come back soon!", [
            button("NO", "Stay", rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Exit_Dialog", "Close")])]),
        dialog("Daily_Dialog", "Daily Reward", "Daily rewards are coming soon.", [
            button("Back", "OK", rect((0.5, 0), pos=(0, 30), size=(240, 86), pivot=(0.5, 0)), GREEN,
                   [call("Daily_Dialog", "Close")])]),
    ]


def loading_screen():
    return obj("Loading_Screen", [full(), image(BAR),
                                  {"type": "loadingScene", "isGamePlay": False,
                                   "ref_sceneList": ["Mission1", "Mission2", "Mission3"],
                                   "ref_Loadig_Bar": "Loading_Screen/Loading_Bar_Frame",
                                   "ref_Image": "Loading_Screen/Loading_Bar",
                                   "ref_loadingBarText": "Loading_Screen/Loading_Text"}], [
        label("Loading_Title", "Loading...", rect(pos=(0, 120), size=(900, 100)), 72, WHITE, shadow=True),
        obj("Loading_Bar_Frame", [rect(pos=(0, -20), size=(820, 56)), skin.bar_back()], [
            obj("Loading_Bar", [rect((0, 0), (1, 1), size=(-12, -12)), skin.bar_fill(GOLD, 0)]),
        ]),
        label("Loading_Text", "0 %", rect(pos=(0, -100), size=(400, 60)), 40, WHITE),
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


def display():
    return obj("Car_Display", [], [
        obj("Display_Floor", [{"type": "MeshRenderer", "mesh": "plane", "color": [0.86, 0.9, 0.96, 1], "cast_shadows": False}],
            scale=[4, 1, 4]),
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


def inventory():
    item = lambda name, price, qty=1: {"inventory_Sub_name": name, "price": price, "quantity": qty}
    return obj("Store_Inventory", [{"type": "Store_Inventroy", "ref_Inventory_Types": [
        {"inventory_name": "Medikits", "_PlayerPrefesKey": "Madikit",
         "ref_Inventory_Sub_Types": [item("Medikit_x1", 300, 1), item("Medikit_x3", 800, 3)]},
        {"inventory_name": "Weapons", "_PlayerPrefesKey": "Weapons",
         "ref_Inventory_Sub_Types": [item("Pistol", 0), item("Shotgun", 0), item("Rifle", 800),
                                     item("Sniper", 1500), item("Rocket_Launcher", 3000)]},
        {"inventory_name": "Armour", "_PlayerPrefesKey": "Armor",
         "ref_Inventory_Sub_Types": [item("Armor_x1", 400, 1), item("Armor_x3", 1000, 3)]},
    ]}])


def canvas_watch():
    """Everything whose showing or hiding the screen fade follows: the screens, the dialogs and
    popups, the loading screen."""
    return ["MainMenu_Screen", "Levels_Screen", "Missions_Screen", "Car_Screen", "Language_Screen",
            "Coin_Offer", "Level_Offer", "Setting_Dialog", "Exit_Dialog", "Daily_Dialog", "Loading_Screen",
            "Mission_Popup", "Buy_Popup"]


def screen_fade(watch):
    """A short dip to dark whenever a watched screen or dialog comes or goes (over everything)."""
    return obj("Screen_Fade", [full(), image([0.02, 0.03, 0.08, 0], raycast_target=False),
                               {"type": "Fader", "watch": watch}])


def scene():
    # Screen indices: 0 main menu, 2 levels, 3 missions, 5 cars, 6 language; 1 and 4 are unused.
    screens = ["MainMenu_Screen", None, "Levels_Screen", "Missions_Screen", None, "Car_Screen", "Language_Screen"]
    canvas = obj("Menu_Canvas", [
        {"type": "Canvas", "render_mode": 0},
        {"type": "UIScreens", "ref_cams": ["Main Camera", "Car_Camera"], "ref_screens": screens},
    ], [
        main_menu(), levels_screen(), missions_screen(), car_screen(), language_screen(),
        top_bar(), offers(),
    ] + later_dialogs() + [loading_screen(), screen_fade(canvas_watch())])
    return {"objects": [
        obj("Main Camera", [{"type": "Camera", "clear_color": BG}], position=[0, 1, -10]),
        obj("Car_Camera", [{"type": "Camera", "fov": 42, "clear_color": [0.62, 0.8, 0.98, 1]}],
            active=False, position=[100, 3.4, -10.5], rotation=[13, 0, 0]),
        obj("Menu_Sun", [{"type": "Light", "light_type": 0, "intensity": 1.0}], rotation=[50, -30, 0]),
    ] + persistent_objects() + [
        # The relay comes before the screen manager, so its screen request at creation finds no
        # listener: the menu always opens on the main menu.
        obj("ActionHandler", [{"type": "ActionHandler"}]),
        canvas,
        inventory(),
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


def write_pictures():
    os.makedirs(TEXTURES, exist_ok=True)
    write_png(os.path.join(TEXTURES, "Menu_Level_Normal.png"), 96, 96,
              level_tile((1.0, 1.0, 1.0), (0.86, 0.92, 1.0), (0.18, 0.43, 0.78)))
    write_png(os.path.join(TEXTURES, "Menu_Level_Clicked.png"), 96, 96,
              level_tile((1.0, 0.9, 0.4), (1.0, 0.72, 0.2), (0.94, 0.47, 0.08)))
    for i in range(len(CARS)):
        w, h, pixel = car_picture(i)
        write_png(os.path.join(TEXTURES, f"Menu_Car_{i}.png"), w, h, pixel)


def main():
    text = ("// The menu scene, written by scripts/make_menu.py (edit the script, not this file).\n"
            + json.dumps(scene(), ensure_ascii=False, indent=1) + "\n")
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(text)
    write_pictures()


if __name__ == "__main__":
    main()
