#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the game's own content and playtests, and the
large regression cases that are easier to make than to keep.

    scripts/make_fuzz_corpus.py

tests/fuzz/corpus/<target>/ gets small, valid inputs (the fuzzer mutates them: small seeds keep
it fast): every prefab, the settings, the language files, the build list, short playtests, and
each scene cut into one small scene per root object (the first few objects of each kind).
tests/fuzz/regressions/<target>/ holds inputs that once crashed a reader; the hand-made ones are
kept as they are, the generated ones below are rewritten.
"""
import json
import os
import re
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
FUZZ = os.path.join(ROOT, "tests", "fuzz")
PER_SCENE = 12          # root objects of a scene taken as seeds
MAX_SEED_BYTES = 16384  # larger pieces are left out


def read(path):
    with open(path, "rb") as f:
        return f.read()


def load_commented_json(path):
    """Our content files may start with // comment lines."""
    text = "\n".join(l for l in read(path).decode("utf-8").splitlines() if not l.lstrip().startswith("//"))
    return json.loads(text)


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def fresh(target):
    d = os.path.join(FUZZ, "corpus", target)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


def put(folder, name, data):
    if len(data) <= MAX_SEED_BYTES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def scene_pieces():
    """(name, bytes) of one small scene per root object, plus the environment."""
    build = load_commented_json(os.path.join(CONTENT, "scenes", "build.json"))
    for scene in build["scenes"]:
        doc = load_commented_json(os.path.join(CONTENT, "scenes", scene + ".json"))
        objects = doc.get("objects", [])
        by_size = sorted(range(len(objects)), key=lambda i: len(compact(objects[i])))
        # The smallest ones and a spread of the rest, so every kind of object shows up.
        chosen = sorted(set(by_size[: PER_SCENE // 2] + by_size[:: max(1, len(by_size) // (PER_SCENE // 2))]))
        for i in chosen:
            piece = {"objects": [objects[i]]}
            if i == chosen[0] and "environment" in doc:
                piece["environment"] = doc["environment"]
            yield "%s_%03d.json" % (scene, i), compact(piece)


def main():
    prefabs = sorted(f for f in os.listdir(os.path.join(CONTENT, "prefabs")) if f.endswith(".json"))
    locales = sorted(f for f in os.listdir(os.path.join(CONTENT, "locale")) if f.endswith(".json"))

    scene = fresh("scene")
    for name, data in scene_pieces():
        put(scene, name, data)
    for p in prefabs:
        put(scene, "prefab_" + p, read(os.path.join(CONTENT, "prefabs", p)))

    js = fresh("json")
    for p in prefabs[:6]:
        put(js, "prefab_" + p, read(os.path.join(CONTENT, "prefabs", p)))
    put(js, "build.json", read(os.path.join(CONTENT, "scenes", "build.json")))
    put(js, "settings.json", read(os.path.join(CONTENT, "settings.json")))
    for n, (name, data) in enumerate(scene_pieces()):
        if n % 4 == 0:
            put(js, name, data)
    # What the reader must get right beyond plain content.
    put(js, "escapes.json", rb'["\u00e9\uD83D\uDE00\n\t\\\"\/", "\u0000"]')
    put(js, "comments.json", b'// head\n{"a": [1, -2.5e3, true, null,], /* note */ "b": {},}\n')

    settings = fresh("settings")
    put(settings, "settings.json", read(os.path.join(CONTENT, "settings.json")))
    put(settings, "override.json", b'{"host": {"rewarded_video": "grant"}, "remote.url": "http://b/", "n": 1.5e3}')

    locale = fresh("locale")
    for f in locales:
        put(locale, f, read(os.path.join(CONTENT, "locale", f)))

    playtest = fresh("playtest")
    plays = os.path.join(ROOT, "tests", "playtests")
    for f in sorted(os.listdir(plays)):
        if f.endswith(".play"):
            data = read(os.path.join(plays, f))
            if f.startswith("level_drive_"):  # long recordings: their head shows every command kind
                data = b"\n".join(data.split(b"\n")[:40]) + b"\n"
            put(playtest, f, data)

    # The saved bindings and touch places: the controls' places as raw floats, then a line per slot
    # (two keys and two gamepad inputs of each action, in the input's order).
    bindings = fresh("bindings")
    places = struct.pack("<15f", *([0.0, 0.0, 1.0] * 5))
    defaults = [["left", "a", "pad_lstick_left", "pad_left"], ["right", "d", "pad_lstick_right", "pad_right"],
                ["up", "w", "pad_rt", "pad_up"], ["down", "s", "pad_lt", "pad_down"], ["space", "", "pad_x", ""],
                ["c", "", "pad_y", ""]]
    put(bindings, "defaults", places + "\n".join(n for row in defaults for n in row).encode() + b"\n")
    moved = struct.pack("<15f", *([-120.0, 40.0, 1.6] * 5))
    put(bindings, "rebound", moved + b"kp8\nf5\npad_rb\n\nescape\npad_a\nshift\n" * 3)
    # Replays: tests/fuzz/corpus/replay/ holds three files recorded by the game from drive-throughs
    # (kept by hand, like the regression cases).

    # Generated regression cases: nesting that once overflowed the stack of the settings reader.
    reg = os.path.join(FUZZ, "regressions", "settings")
    os.makedirs(reg, exist_ok=True)
    with open(os.path.join(reg, "deep_objects_20000.json"), "wb") as f:
        f.write(b'{"a":' * 20000 + b"1" + b"}" * 20000)
    with open(os.path.join(reg, "deep_arrays_300000.json"), "wb") as f:
        f.write(b"[" * 300000 + b"]" * 300000)


if __name__ == "__main__":
    sys.exit(main())
