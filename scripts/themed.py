"""Themed labels for the scene scripts: a label names its text by an identifier and the game
fetches it by the key "key_" + identifier in the saved language (content/locale/<code>.json).

Identifiers of the two fixed lists get the game's Text_Handler (texts) or Buttons_Handler (button
captions); any other identifier gets a Themed_Text with the whole key; a value (a number) gets a Themed_Text
without a key. The scene keeps the English
text from content/locale/en.json, so a scene file reads as it shows in English.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EN = os.path.join(ROOT, "content", "locale", "en.json")

# The identifier lists of the themed texts and buttons, by value (9 of the texts is unused).
TEXT_IDS = [
    "congratsh", "congratsd", "failh", "faild", "gcompleted", "gfailed", "gpaused", "missions", "levels", None,
    "store", "setting", "music", "sound", "sensitivity", "exith", "exitd", "hotgames", "daily", "day",
    "pleaseWait", "skip", "clearDes", "failedDes", "tips", "description", "facethefear", "equipped",
    "ammosarelimitedusewisely", "animalkilled", "animlasnames", "beawareofattackinganimals", "bestofluck",
    "bulletsused", "gohuntcarnivorousanimalsonly", "loading", "missiontips", "remainingtime", "reward",
    "youcanclaimyourreward", "enemies", "score", "congratsreward", "failedreward", "deathvalley",
    "mysteriousland", "unleashthebeast", "videoisnotavailable", "stag", "lion", "elephant", "bear", "giraffe",
    "wolf", "zebra", "rhino", "bull", "kingkong", "dino", "jeep", "legojeep", "rubicon", "heli"]
BUTTON_IDS = [
    "none", "play", "more", "rate", "free", "setting", "medikit", "weapons", "back", "yes", "no", "video",
    "home", "resume", "restart", "store", "exith", "next", "missions", "continuee", "auto", "languages",
    "skip", "buy", "daily"]

_english = None


def english(ident, args=()):
    """The English text of an identifier, {0}, {1} ... filled from args."""
    global _english
    if _english is None:
        with open(EN, encoding="utf-8") as f:
            _english = json.load(f)
    key = "key_" + ident
    if key not in _english:
        raise SystemExit(f"{EN}: no text for \"{key}\"; add its English text there first")
    text = _english[key]
    for i, a in enumerate(args):
        text = text.replace("{%d}" % i, str(a))
    return text


def text_component(ident, args=()):
    """The component that themes a label of its own object."""
    if ident in TEXT_IDS and not args:
        return {"type": "Text_Handler", "txt_Name": ident}
    c = {"type": "Themed_Text", "key": "key_" + ident}
    if args:
        c["args"] = [str(a) for a in args]
    return c


def value_component(value):
    """The component of a label that shows a value rather than a text (a level's number, a price):
    the same in every language but for its digits (Arabic-Indic in Arabic)."""
    return {"type": "Themed_Text", "args": [str(value)]}


def button_component(ident):
    """The component that themes a button's caption (its first child's label), or None when the
    identifier is not a button's: then the caption carries a text_component of its own."""
    return {"type": "Buttons_Handler", "btn_Name": ident} if ident in BUTTON_IDS else None
