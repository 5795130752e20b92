#!/usr/bin/env python3
"""Writes the hunt scene and the prefabs of its animals, targets and bomb.

    scripts/make_hunt.py [content_dir]

The Hunt scene holds one level per animal of the picker, in its order (stag, lion, elephant,
bear, giraffe, wolf, zebra, rhino, bull, kingkong, dino): each level is a hidden root object
Level_N with its start point, its animals (the level's own kind as targets, and some others that
only roam), crates and explosive barrels. The open field, the pond, the cars with their roof
guns, the camera, the projectile pool and the combat display are shared by the eleven levels.
Level 6 holds the bomb to defuse. Reuses the object and interface helpers of make_levels.py;
the output is the same for the same script (a fixed seed).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cars  # noqa: E402
import skin  # noqa: E402
import make_levels as ml  # noqa: E402
import make_menu  # noqa: E402
from make_levels import obj, mesh, box_col, label, button, ui_rect  # noqa: E402

CONTENT = ml.CONTENT
BY = "scripts/make_hunt.py"

# name, body (width, height, length), leg length, colour, hit points, walk and run m/s,
# carnivore, charges when hit, bite (percent of health), sight (m), mass (kg)
SPECIES = [
    dict(name="stag", body=(0.55, 0.7, 1.5), leg=0.9, color=(0.55, 0.35, 0.18), hp=60, walk=2.0, run=9.0, carn=False, angry=False, bite=0, sight=0, mass=120),
    dict(name="lion", body=(0.75, 0.8, 1.9), leg=0.7, color=(0.85, 0.65, 0.3), hp=140, walk=2.2, run=9.5, carn=True, angry=False, bite=9, sight=42, mass=190),
    dict(name="elephant", body=(1.9, 1.9, 3.2), leg=1.4, color=(0.5, 0.5, 0.52), hp=420, walk=1.6, run=5.5, carn=False, angry=True, bite=20, sight=0, mass=5000),
    dict(name="bear", body=(1.05, 1.0, 1.9), leg=0.6, color=(0.32, 0.2, 0.12), hp=240, walk=1.8, run=7.5, carn=True, angry=False, bite=12, sight=36, mass=350),
    dict(name="giraffe", body=(0.9, 1.0, 1.8), leg=1.8, color=(0.9, 0.74, 0.35), hp=160, walk=1.8, run=7.0, carn=False, angry=False, bite=0, sight=0, mass=900),
    dict(name="wolf", body=(0.42, 0.5, 1.2), leg=0.55, color=(0.5, 0.5, 0.5), hp=90, walk=2.6, run=11.0, carn=True, angry=False, bite=6, sight=45, mass=45),
    dict(name="zebra", body=(0.6, 0.8, 1.7), leg=0.85, color=(0.95, 0.95, 0.95), hp=90, walk=2.2, run=10.0, carn=False, angry=False, bite=0, sight=0, mass=350),
    dict(name="rhino", body=(1.3, 1.2, 2.8), leg=0.7, color=(0.45, 0.42, 0.4), hp=360, walk=1.7, run=8.0, carn=False, angry=True, bite=18, sight=0, mass=2300),
    dict(name="bull", body=(1.0, 1.1, 2.2), leg=0.75, color=(0.2, 0.13, 0.1), hp=260, walk=2.0, run=8.5, carn=False, angry=True, bite=14, sight=0, mass=900),
    dict(name="kingkong", body=(1.5, 1.8, 1.6), leg=1.0, color=(0.12, 0.12, 0.13), hp=700, walk=1.8, run=7.0, carn=True, angry=False, bite=15, sight=50, mass=1500),
    dict(name="dino", body=(1.5, 1.6, 4.0), leg=1.6, color=(0.3, 0.5, 0.22), hp=950, walk=2.0, run=8.0, carn=True, angry=False, bite=18, sight=55, mass=6000),
]
BY_NAME = {s["name"]: s for s in SPECIES}

# Per level (the picker's order): targets and how many, the others that only roam, seconds,
# gold for a kill and for the level, and the hints shown at the start.
LEVELS = [
    dict(target="stag", count=3, others=[], time=120, hints=["ammosarelimitedusewisely"]),
    dict(target="lion", count=3, others=[("zebra", 2)], time=150, hints=["gohuntcarnivorousanimalsonly", "beawareofattackinganimals"]),
    dict(target="elephant", count=2, others=[("stag", 2)], time=150, hints=["beawareofattackinganimals", "ammosarelimitedusewisely"]),
    dict(target="bear", count=3, others=[("giraffe", 1)], time=150, hints=["gohuntcarnivorousanimalsonly", "beawareofattackinganimals"]),
    dict(target="giraffe", count=3, others=[("zebra", 2)], time=150, hints=["ammosarelimitedusewisely"]),
    dict(target="wolf", count=5, others=[("stag", 2)], time=180, hints=["gohuntcarnivorousanimalsonly", "beawareofattackinganimals"], bomb=True),
    dict(target="zebra", count=4, others=[("stag", 2)], time=150, hints=["ammosarelimitedusewisely"]),
    dict(target="rhino", count=2, others=[("zebra", 2)], time=160, hints=["beawareofattackinganimals"]),
    dict(target="bull", count=4, others=[("zebra", 3), ("stag", 2), ("giraffe", 2)], time=180, hints=["beawareofattackinganimals", "ammosarelimitedusewisely"]),
    dict(target="kingkong", count=1, others=[("stag", 2)], time=180, hints=["facethefear", "beawareofattackinganimals"]),
    dict(target="dino", count=1, others=[("zebra", 2)], time=200, hints=["facethefear", "beawareofattackinganimals"]),
]

# The roof gun's weapons by the item store's name of each; the gun lists them in the store's
# order (make_menu.WEAPONS), so a weapon index means the same weapon in the store, on the weapons
# screen ("WeaponsId") and on the hunt (total_Guns 5).
WEAPON_STATS = {
    "Pistol": dict(fire_Interval=0.35, damage=22, pellets=1, spread=0.6, magazine=12, ammunition=60,
                   reload_Time=1.2, speed=320, impulse=3, lifetime=2, fire_Clip="gun_shot"),
    "Shotgun": dict(fire_Interval=0.8, damage=9, pellets=8, spread=5, magazine=6, ammunition=36,
                    reload_Time=2.2, speed=280, impulse=2, lifetime=1, fire_Clip="gun_heavy"),
    "Rifle": dict(fire_Interval=0.12, damage=14, pellets=1, spread=1.2, magazine=30, ammunition=150,
                  reload_Time=1.8, speed=420, impulse=3, lifetime=2, fire_Clip="gun_shot"),
    "Sniper": dict(fire_Interval=1.3, damage=110, pellets=1, spread=0, magazine=5, ammunition=25,
                   reload_Time=2.5, speed=700, impulse=8, lifetime=2, fire_Clip="gun_heavy"),
    "Rocket_Launcher": dict(fire_Interval=1.5, damage=60, pellets=1, spread=0, magazine=1, ammunition=8,
                            reload_Time=1.5, speed=45, impulse=20, missile=True, blast_Radius=5, blast_Damage=160,
                            blast_Impulse=2500, turn_Rate=90, lifetime=4, fire_Clip="missile_launch"),
}


def weapons():
    """The gun's weapon list, in the store's order."""
    out = []
    for key, _, _, _ in make_menu.WEAPONS:
        if key not in WEAPON_STATS:
            raise SystemExit(f"{BY}: the store sells \"{key}\", which the hunt's WEAPON_STATS does not arm")
        out.append(dict(Weapon_Name=key, **WEAPON_STATS[key]))
    return out


START = (0.0, 0.6, -70.0)
# The middles of the groves of trees among the animals (each with a rock), clear of the start.
GROVES = [(-38, -32), (34, -36), (-14, 6), (22, 12), (-62, 18), (66, -8), (0, 42)]
OBSTACLES = []  # (x, z, reach) of every tree and rock, filled as the field is made
ARENA = 150  # the fence stands this far from the middle on every side
POND = dict(at=(55.0, 0.06, 35.0), size=(30.0, 22.0))


def r3(v):
    return ml.r3(v)


# ---------------------------------------------------------------- prefabs

def leg(name, at, length, thick, color):
    """A leg hanging from its hip: the object turns at the hip, the shape hangs below it."""
    return obj(name, pos=at, children=[
        obj(name + "_Shape", pos=[0, -length / 2, 0], scale=[thick, length, thick], comps=[mesh("box", color)])])


def animal_prefab(s):
    w, h, l = s["body"]
    L = s["leg"]
    col = list(s["color"]) + [1]
    dark = [c * 0.6 for c in s["color"]] + [1]
    body_y = L + h / 2
    parts = [obj("Body", pos=[0, body_y, 0], scale=[w, h, l], comps=[mesh("box", col)])]
    neck_h = {"giraffe": 2.2, "dino": 0.7, "elephant": 0.3}.get(s["name"], 0.45)
    head = max(0.3, min(w, h) * 0.6) * (1.4 if s["name"] in ("dino", "kingkong") else 1.0)
    neck_top = body_y + h / 2 + neck_h
    parts.append(obj("Neck", pos=[0, body_y + h / 2 + neck_h / 2 - 0.05, l / 2 - 0.15], scale=[w * 0.35, neck_h + 0.1, w * 0.35],
                     comps=[mesh("box", col)]))
    parts.append(obj("Head", pos=[0, neck_top, l / 2 + head * 0.2], scale=[head * 0.8, head * 0.8, head * 1.2], comps=[mesh("box", col)]))
    legs = []
    t = max(0.12, w * 0.22)
    for k, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        legs.append(leg(f"Leg_{k}", [sx * (w / 2 - t / 2), L, sz * (l / 2 - t)], L, t, dark))
    parts += legs
    name = s["name"]
    if name == "stag":
        for sx in (-1, 1):
            parts.append(obj(f"Antler_{sx}", pos=[sx * 0.18, neck_top + 0.45, l / 2 + 0.1], rot=[0, 0, sx * 20], scale=[0.06, 0.6, 0.06],
                             comps=[mesh("box", [0.85, 0.8, 0.7, 1])]))
    elif name == "lion":
        parts.append(obj("Mane", pos=[0, neck_top - 0.05, l / 2], scale=[0.75, 0.75, 0.5], comps=[mesh("box", [0.45, 0.25, 0.1, 1])]))
    elif name == "elephant":
        parts.append(obj("Trunk", pos=[0, neck_top - 0.7, l / 2 + head * 0.75], scale=[0.3, 1.4, 0.3], comps=[mesh("box", col)]))
        for sx in (-1, 1):
            parts.append(obj(f"Ear_{sx}", pos=[sx * (head * 0.55), neck_top, l / 2], scale=[0.1, 1.1, 0.9], comps=[mesh("box", dark)]))
    elif name in ("rhino", "bull"):
        if name == "rhino":
            parts.append(obj("Horn", pos=[0, neck_top + 0.25, l / 2 + head * 0.75], rot=[-20, 0, 0], scale=[0.15, 0.5, 0.15],
                             comps=[mesh("box", [0.85, 0.82, 0.75, 1])]))
        else:
            for sx in (-1, 1):
                parts.append(obj(f"Horn_{sx}", pos=[sx * 0.35, neck_top + 0.2, l / 2 + 0.2], rot=[0, 0, sx * -60], scale=[0.08, 0.45, 0.08],
                                 comps=[mesh("box", [0.9, 0.88, 0.8, 1])]))
    elif name == "zebra":
        for k in range(5):
            parts.append(obj(f"Stripe_{k}", pos=[0, body_y, -l / 2 + (k + 0.5) * l / 5], scale=[w + 0.02, h + 0.02, 0.12],
                             comps=[mesh("box", [0.08, 0.08, 0.08, 1])]))
    elif name == "giraffe":
        for k in range(4):
            parts.append(obj(f"Spot_{k}", pos=[(k % 2 - 0.5) * w * 0.5, body_y + 0.2 * (k // 2), -0.4 + 0.3 * k],
                             scale=[w + 0.02, 0.25, 0.25], comps=[mesh("box", [0.55, 0.35, 0.15, 1])]))
    elif name in ("dino", "wolf", "bear"):
        tail = {"dino": (0.6, 2.2), "wolf": (0.12, 0.5), "bear": (0.15, 0.2)}[name]
        parts.append(obj("Tail", pos=[0, body_y, -l / 2 - tail[1] / 2], scale=[tail[0], tail[0], tail[1]], comps=[mesh("box", col)]))
    height = neck_top + head * 0.5
    hunt = {"type": "Hunt_Animal", "species": name, "carnivore": s["carn"], "angry_When_Hit": s["angry"],
            "walk_Speed": s["walk"], "run_Speed": s["run"], "roam_Radius": 18,
            "give_Up_Range": max(2 * s["sight"], 80), "attack_Range": 0.8, "attack_Damage": s["bite"],
            "attack_Interval": 1.2, "flee_Time": 6, "ref_legs": [f"./Leg_{k}" for k in range(4)],
            "attack_Clip": "animal_roar", "hurt_Clip": "animal_hurt", "death_Clip": "animal_down"}
    if s["carn"]:
        # Its sight: a trigger round it that starts the chase when the car comes in.
        parts.append(obj("Sight", comps=[{"type": "SphereCollider", "radius": s["sight"], "is_trigger": True},
                                         {"type": "Enemy_Near_Trigger"}]))
    return obj(f"Animal_{name}", tag="Animal", comps=[
        {"type": "Rigidbody", "mass": s["mass"], "is_kinematic": True, "angular_drag": 0.5, "drag": 0.2},
        box_col([w, height, l], center=[0, height / 2, 0]),
        {"type": "Damageable", "hit_points": s["hp"]},
        # Walked over the field's navigation mesh, round trees, rocks and the other animals.
        {"type": "NavAgent", "speed": s["walk"], "acceleration": 25, "radius": r3(((w + l) / 4,))[0],
         "height": r3((height,))[0], "turn_speed": 240, "avoidance_quality": 1},
        {"type": "Animal_Enemy_Handler"},
        {"type": "Animal_Navigator"},
        hunt,
        {"type": "AudioSource", "volume": 0.8},
    ], children=parts)


def prefabs():
    p = {}
    for s in SPECIES:
        p[f"Animal_{s['name']}"] = animal_prefab(s)
    p["Crate"] = obj("Crate", comps=[box_col([1.4, 1.4, 1.4], center=[0, 0.7, 0]),
                                     {"type": "Damageable", "hit_points": 35, "debris_pieces": 6, "hide_on_death": True,
                                      "debris_color": [0.6, 0.42, 0.22, 1]}], children=[
        obj("Crate_Shape", pos=[0, 0.7, 0], scale=[1.4, 1.4, 1.4], comps=[mesh("box", [0.62, 0.44, 0.24, 1])]),
        obj("Crate_Band", pos=[0, 0.7, 0], scale=[1.44, 0.2, 1.44], comps=[mesh("box", [0.35, 0.24, 0.12, 1])])])
    p["Explosive_Barrel"] = obj("Explosive_Barrel", comps=[
        box_col([1.0, 1.3, 1.0], center=[0, 0.65, 0]),
        {"type": "Damageable", "hit_points": 20, "debris_pieces": 4, "hide_on_death": True, "debris_color": [0.8, 0.15, 0.1, 1],
         "death_blast_radius": 6, "death_blast_damage": 120, "death_blast_impulse": 3000}], children=[
        obj("Barrel_Shape", pos=[0, 0.65, 0], scale=[1.0, 1.3, 1.0], comps=[mesh("cylinder", [0.85, 0.15, 0.1, 1])]),
        obj("Barrel_Band", pos=[0, 0.9, 0], scale=[1.04, 0.12, 1.04], comps=[mesh("cylinder", [1, 0.85, 0.1, 1])])])
    p["Bomb"] = obj("Bomb", tag="Bomb", comps=[box_col([1.2, 0.8, 0.9], center=[0, 0.4, 0]),
                                               {"type": "Hunt_Bomb", "ref_lamp": "./Bomb_Lamp"}], children=[
        obj("Bomb_Case", pos=[0, 0.35, 0], scale=[1.2, 0.7, 0.9], comps=[mesh("box", [0.15, 0.15, 0.17, 1])]),
        obj("Bomb_Lamp", pos=[0, 0.85, 0], scale=0.3, comps=[mesh("sphere", [1, 0.1, 0.05, 1])]),
        obj("Bomb_Light", pos=[0, 1.2, 0], comps=[{"type": "Light", "light_type": 1, "color": [1, 0.2, 0.1, 1], "range": 6, "intensity": 2}])])
    return p


# ---------------------------------------------------------------- the field

def field(rng):
    out = []
    half = ARENA + 60
    # A flat slab rather than a triangle mesh: debris comes to rest on a box far more cheaply.
    out.append(obj("Hunt_Ground", comps=[box_col([2 * half, 2, 2 * half], center=[0, -1, 0])], children=[
        obj("Grass", pos=[0, 0, 0], scale=[half / 5, 1, half / 5], comps=[mesh("plane", [0.42, 0.58, 0.28, 1])])]))
    for k, (wx, wz, sx, sz) in enumerate([(0, ARENA, 2 * ARENA, 1), (0, -ARENA, 2 * ARENA, 1),
                                          (ARENA, 0, 1, 2 * ARENA), (-ARENA, 0, 1, 2 * ARENA)]):
        out.append(obj(f"Fence_{k}", pos=[wx, 1.2, wz], scale=[sx, 2.4, sz], comps=[mesh("box", [0.45, 0.32, 0.2, 1]), box_col()]))
    # Groves and rocks among the animals, which walk round them; more trees round the edge.
    k = 0
    for gx, gz in GROVES:
        for _ in range(rng.randint(3, 5)):
            x, z = gx + rng.uniform(-7, 7), gz + rng.uniform(-7, 7)
            out.append(tree(k, x, z, rng.uniform(5, 9)))
            k += 1
        s = rng.uniform(1.5, 3.0)
        x, z = gx + rng.uniform(-9, 9), gz + rng.uniform(-9, 9)
        out.append(rock(f"Rock_Grove_{len(OBSTACLES)}", x, z, s, rng.uniform(0, 90)))
    edge = 0
    while edge < 36:
        x, z = rng.uniform(-ARENA + 8, ARENA - 8), rng.uniform(-ARENA + 8, ARENA - 8)
        if abs(x) < 90 and -100 < z < 100:
            continue
        out.append(tree(k, x, z, rng.uniform(5, 9)))
        k += 1
        edge += 1
    for k in range(10):
        x, z = rng.uniform(-ARENA + 10, ARENA - 10), rng.choice([rng.uniform(100, ARENA - 10), rng.uniform(-ARENA + 10, -100)])
        out.append(rock(f"Rock_{k}", x, z, rng.uniform(1.5, 3.5), rng.uniform(0, 90)))
    (px, py, pz), (sx, sz) = POND["at"], POND["size"]
    out.append(obj("Pond", pos=[px, py, pz], comps=[{"type": "WaterSurface", "size": [sx, sz]}], children=[
        obj("Pond_Water", scale=[sx / 10, 1, sz / 10], comps=[mesh("plane", [0.2, 0.45, 0.75, 0.85])]),
        obj("Pond_Shore", pos=[0, -0.03, 0], scale=[sx / 10 + 0.3, 1, sz / 10 + 0.3], comps=[mesh("plane", [0.55, 0.48, 0.3, 1])])]))
    # Where the animals can walk: the whole field inside the fence, kept 1.2 m from trees, rocks and
    # the fence, so that even the big animals' bodies keep clear of them.
    out.append(obj("Hunt_NavMesh", comps=[{"type": "NavMesh", "center": [0, 0, 0], "size": [2 * ARENA, 20, 2 * ARENA],
                                           "cell_size": 1, "cell_height": 0.2, "agent_radius": 1.2,
                                           "agent_height": 2, "max_climb": 0.5, "max_agents": 32, "watershed": True, "step_interval": 2}]))
    return obj("Hunting_Ground", children=out)


def tree(k, x, z, hgt):
    OBSTACLES.append((x, z, 1.0))
    return obj(f"Tree_{k}", pos=[x, 0, z], comps=[box_col([0.8, hgt, 0.8], center=[0, hgt / 2, 0])], children=[
        obj("Trunk", pos=[0, hgt * 0.35, 0], scale=[0.6, hgt * 0.7, 0.6], comps=[mesh("cylinder", [0.4, 0.27, 0.15, 1])]),
        obj("Crown", pos=[0, hgt * 0.8, 0], scale=[hgt * 0.55, hgt * 0.5, hgt * 0.55], comps=[mesh("sphere", [0.2, 0.45, 0.18, 1])])])


def rock(name, x, z, s, yaw):
    OBSTACLES.append((x, z, s))
    return obj(name, pos=[x, s * 0.4, z], rot=[0, yaw, 0], scale=[s, s * 0.8, s * 1.2],
               comps=[mesh("box", [0.5, 0.5, 0.48, 1]), box_col()])


def spot(rng, near, far, used):
    """A place in front of the start, `near` to `far` metres from it, away from the pond and the
    other animals."""
    for _ in range(200):
        a = math.radians(rng.uniform(-60, 60))
        d = rng.uniform(near, far)
        x, z = START[0] + math.sin(a) * d, START[2] + math.cos(a) * d
        (px, _, pz), (sx, sz) = POND["at"], POND["size"]
        if abs(x - px) < sx / 2 + 6 and abs(z - pz) < sz / 2 + 6:
            continue
        if any(math.hypot(x - u, z - v) < r + 5 for u, v, r in OBSTACLES):
            continue
        if all(math.hypot(x - u, z - v) > 9 for u, v in used):
            used.append((x, z))
            return x, z
    raise RuntimeError("no room for another animal")


def level(n, spec, rng):
    kids = [obj("Start_1", pos=list(START))]
    used = []
    target = BY_NAME[spec["target"]]
    # Carnivores start within their sight of the start point: they come for the car.
    near, far = (22, 38) if target["carn"] else (28, 70)
    for i in range(spec["count"]):
        x, z = spot(rng, near, far, used)
        kids.append(obj(f"{spec['target'].capitalize()}_{i + 1}", prefab=f"Animal_{spec['target']}", pos=[x, 0, z],
                        rot=[0, rng.uniform(0, 360), 0]))
    for other, count in spec["others"]:
        for i in range(count):
            x, z = spot(rng, 45, 110, used)
            kids.append(obj(f"{other.capitalize()}_Other_{i + 1}", prefab=f"Animal_{other}", pos=[x, 0, z],
                            rot=[0, rng.uniform(0, 360), 0], comps=[{"type": "Hunt_Animal", "is_target": False}]))
    for i in range(3):
        x, z = spot(rng, 14, 60, used)
        kids.append(obj(f"Crate_{i + 1}", prefab="Crate", pos=[x, 0, z], rot=[0, rng.uniform(0, 90), 0]))
    for i in range(2):
        x, z = spot(rng, 16, 60, used)
        kids.append(obj(f"Explosive_Barrel_{i + 1}", prefab="Explosive_Barrel", pos=[x, 0, z]))
    meta = {"type": "Hunt_Level", "hunt_Time": spec["time"], "kill_Reward": 40 + 10 * n, "completion_Reward": 150 + 50 * n,
            "hint_Texts": spec["hints"] + ["bestofluck"],
            "ref_level_Info": {"level_No": n, "ref_player_Starting_POS": [f"Level_{n}/Start_1"], "ref_basic_Time": 0,
                               "ref_Total_Passengers": []}}
    if spec.get("bomb"):
        kids.append(obj("Bomb", prefab="Bomb", pos=[14, 0, START[2] + 30]))
        meta["ref_bomb"] = f"Level_{n}/Bomb"
    return obj(f"Level_{n}", active=False, comps=[meta], children=kids)


# ---------------------------------------------------------------- cars, pool, display

def roof_gun(i):
    l = cars.SHAPES[i]["size"][2]
    roof = cars.cabin(i)[1] + 0.02  # on the cabin's roof
    gun = {"type": "Roof_Gun", "weapons": weapons(), "ref_turret": "./Turret", "ref_barrel": "./Turret/Barrel_Pivot",
           "ref_muzzle": "./Turret/Barrel_Pivot/Muzzle", "ref_camera": "Main Camera", "ref_ui": "Combat_HUD",
           "ref_projectiles": "Projectiles", "empty_Clip": "gun_empty"}
    return obj("Roof_Gun", pos=[0, roof, -0.1 * l], comps=[gun, {"type": "AudioSource", "volume": 0.7}], children=[
        obj("Turret", children=[
            obj("Turret_Base", pos=[0, 0.12, 0], scale=[0.7, 0.24, 0.7], comps=[mesh("cylinder", [0.2, 0.22, 0.24, 1])]),
            obj("Barrel_Pivot", pos=[0, 0.36, 0], children=[
                obj("Gun_Body", scale=[0.34, 0.3, 0.7], comps=[mesh("box", [0.25, 0.27, 0.3, 1])]),
                obj("Barrel", pos=[0, 0.02, 0.75], scale=[0.12, 0.12, 1.1], comps=[mesh("box", [0.1, 0.1, 0.11, 1])]),
                obj("Muzzle", pos=[0, 0.02, 1.35])])])])


def car_instance(i):
    return obj(f"Car_{i}", prefab=f"Car_{i}", pos=list(START), children=[roof_gun(i)])


def effects():
    def emitter(name, **fields):
        return obj(name, comps=[dict({"type": "ParticleEmitter", "rate": 0}, **fields)])
    return [
        emitter("Impact_Effect", preset="sparks"),
        emitter("Smoke_Effect", preset="smoke", lifetime=1.6, size=0.6),
        emitter("Splash_Effect", lifetime=0.9, speed=5, size=0.16, color=[0.75, 0.88, 1, 0.9], gravity=1),
        emitter("Explosion_Effect", preset="explosion", burst=0),
        emitter("Trail_Effect", preset="smoke", lifetime=0.9, size=0.35, speed=0.3),
    ]


def projectiles():
    return obj("Projectiles", comps=[
        {"type": "Projectiles", "capacity": 256, "debris_capacity": 64, "debris_lifetime": 10, "impact_effect": "Projectiles/Impact_Effect",
         "smoke_effect": "Projectiles/Smoke_Effect", "splash_effect": "Projectiles/Splash_Effect",
         "explosion_effect": "Projectiles/Explosion_Effect", "trail_effect": "Projectiles/Trail_Effect",
         "hit_clip": "bullet_hit", "explosion_clip": "barrelsound", "splash_clip": "water_splash"},
        {"type": "AudioSource", "volume": 0.8}], children=effects())


def hud_call(method, arg=None):
    c = {"target": "Combat_HUD", "component": "UIController", "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def panel(name, title_key, color, buttons, lines=()):
    """A result or pause panel on the levels' dialog panel: its title and buttons themed by their
    identifiers; its lines are filled by the hunt's rules."""
    extra = [label(lname, [0.5, 0.5], [0, 10 + 60 * (len(lines) - 1 - k)], [700, 56], "", 38, (1, 0.9, 0.5, 1), fit=True)
             for k, lname in enumerate(lines)]
    # The result panels hold the game still behind them, as the missions' dialogs do.
    comps = [] if name == "Pause_Panel" else [{"type": "LevelFailedPanel"}]
    return ml.dialog(name, title_key, buttons, color, extra,
                     calls=lambda b: [hud_call("ResetTime"), hud_call("ButtonClicked", b)], comps=comps)


def crosshair():
    """Four ticks round a dot; the gun moves it to where its shots would strike."""
    def part(name, pos, size, color):
        return obj(name, comps=[ui_rect([0.5, 0.5], pos, size), {"type": "Image", "color": color, "raycast_target": False}])
    white = [1, 1, 1, 0.95]
    return obj("CrossHair", comps=[ui_rect([0, 0], [640, 360], [60, 60]),
                                   {"type": "Image", "color": [1, 1, 1, 0], "raycast_target": False}], children=[
        part("CrossHair_Up", [0, 19], [4, 18], white), part("CrossHair_Down", [0, -19], [4, 18], white),
        part("CrossHair_Left", [-19, 0], [18, 4], white), part("CrossHair_Right", [19, 0], [18, 4], white),
        part("CrossHair_Dot", [0, 0], [6, 6], [1, 0.15, 0.1, 1])])


def hud():
    tl, tr, tc, bl, br, c = [0, 1], [1, 1], [0.5, 1], [0, 0], [1, 0], [0.5, 0.5]
    dark = (0.05, 0.06, 0.09, 0.6)

    def round_button(name, anchor, pos, size, key, calls, color, font=30, text=None, which=None):
        return button(name, anchor, pos, size, text, calls, color, key=key, font=font, which=which)

    fire = round_button("Fire", br, [-120, 330], [170, 170], "fire", [], (0.9, 0.2, 0.15, 0.85), 34)
    fire["components"][2]["on_down"] = [hud_call("firePressed")]
    fire["components"][2]["on_up"] = [hud_call("fireReleased")]
    anim_cash = {"type": "Animator", "states": [{"name": "cash_Anim_1", "length": 0.9, "tracks": [
        {"position": [[0, 0, 120, 0], [0.9, 0, 220, 0]], "opacity": [[0, 1], [0.9, 0]]}]}]}
    kids = [
        {"prefab": "Drive_Controls"},
        ml.gauge_frame("Health_Frame", tl, [210, -40], [300, 32], "HealthBar", (0, 1, 0, 1), "health", "health"),
        ml.cash_panel(tl, [175, -96]),
        label("Anim_Cash", c, [0, 120], [300, 80], "", 48, (1, 0.85, 0.2, 1), active=False, extra=[anim_cash]),
        ml.hud_panel("Kills_Panel", tl, [195, -150], [330, 40], [label("Kills_Text", [0.5, 0.5], [0, 0], [320, 40], "", 24,
                                                                      fit=True)]),
        ml.hud_panel("Time_Panel", tc, [0, -54], [250, 96], [ml.icon("Time_Icon", [0, 0.5], [34, -10], [40, 40], "clock")]),
        label("Time_Caption", tc, [14, -26], [200, 32], None, 22, (1, 1, 1, 0.85), key="remainingtime"),
        label("Remaining_Time", tc, [18, -70], [180, 56], "", 48),
        ml.hud_panel("Ammo_Panel", br, [-120, 440], [190, 50]),
        label("Ammo_Text", br, [-120, 440], [190, 44], "", 34, (1, 0.95, 0.7, 1)),
        fire,
        round_button("Jump", br, [-320, 300], [120, 90], "jump", [hud_call("jump")], (0.6, 0.8, 1, 0.85), 26),
        round_button("Zoom", br, [-320, 410], [120, 80], "zoom", [hud_call("zoom")], (0.6, 0.8, 1, 0.85), 26),
        round_button("ChangeMode", br, [-120, 520], [170, 70], "weapons", [hud_call("weaponChange")], (1, 0.8, 0.3, 0.9), 26),
        round_button("Medikit", bl, [100, 380], [160, 80], "medikit", [hud_call("consume_Health")], (0.3, 0.85, 0.4, 0.9), 22,
                     which="health"),
        ml.hud_panel("Medikit_Panel", bl, [100, 446], [90, 44], [ml.icon("Medikit_Icon", [0, 0.5], [20, 0], [30, 30], "health")]),
        label("Medikit_Text", bl, [112, 446], [60, 40], "1", 30),
        button("Pause", tr, [-52, -46], [80, 80], "", [hud_call("ButtonClicked", "Pause")], (0.95, 0.55, 0.1, 1), which="pause"),
        crosshair(),
        # Left of the middle, clear of the Jump and Zoom buttons.
        obj("Hint_Prompt", comps=[ui_rect(c, [-30, 20], [520, 190]), skin.panel(list(dark[:3]) + [0.8])], children=[
            label("Hint_Text", [0.5, 0.5], [0, 30], [500, 120], "", 30, fit=True),
            button("Skip", [0.5, 0], [0, 34], [150, 52], None, [hud_call("ButtonClicked", "Skip")], key="skip")]),
        obj("Defuse_Display", active=False, comps=[ui_rect(c, [0, -40], [420, 240]),
                                                   skin.panel(list(dark[:3]) + [0.8], raycast_target=False)],
            children=[
                obj("Defuse_Ring", comps=[ui_rect([0.5, 0.5], [0, 25], [150, 150]),
                                          {"type": "Image", "color": [1, 0.55, 0.1, 1], "fill_method": 3, "fill_amount": 0,
                                           "raycast_target": False}]),
                label("Defuse_Text", [0.5, 0], [0, 30], [400, 44], "", 30, fit=True)]),
        obj("Pain_Flash", active=False, comps=[ui_rect([0, 0], [0, 0], [0, 0]) | {"anchor_max": [1, 1]},
                                               {"type": "Image", "color": [0.9, 0.05, 0.05, 0.3], "raycast_target": False},
                                               {"type": "Hunt_Flash", "seconds": 0.25}]),
        panel("Pause_Panel", "gpaused", (0, 0, 0, 0.6), [("Resume", "resume"), ("Restart", "restart"), ("Home", "home")]),
        panel("Complete_Panel", "gcompleted", (0.05, 0.2, 0.05, 0.75), [("Next", "next"), ("Restart", "restart"), ("Home", "home")],
              ["Complete_Kills", "Complete_Bullets"]),
        panel("Failed_Panel", "gfailed", (0.25, 0.02, 0.02, 0.75), [("Restart", "restart"), ("Home", "home")],
              ["Failed_Kills", "Failed_Bullets"]),
        obj("loading_Screen", active=False, comps=[ui_rect([0, 0], [0, 0], [0, 0]) | {"anchor_max": [1, 1]},
                                                    {"type": "Image", "sprite": "ui_background",
                                                     "color": [0.55, 0.6, 0.75, 1]},
                                                    {"type": "loadingScene", "isGamePlay": True, "next_Scene": "Main_Menu",
                                                     "ref_Image": "loading_Screen/Loading_Bar",
                                                     "ref_loadingBarText": "loading_Screen/Loading_Percent"}], children=[
            label("loading_Text", c, [0, 60], [500, 80], None, 48, key="loading"),
            obj("Loading_Bar_Frame", comps=[ui_rect(c, [0, -30], [610, 38]), skin.bar_back()], children=[
                ml.gauge("Loading_Bar", [0.5, 0.5], [0, 0], [600, 30], (1, 0.8, 0.2, 1), fill=0.0)]),
            label("Loading_Percent", c, [0, -90], [300, 50], None, 32, value="0 %")]),
    ]
    ui = {"type": "UIController", "ChangeModeButton": "Combat_HUD/ChangeMode", "oxygen_Value": 150,
          "Remaining_Time": "Combat_HUD/Remaining_Time", "ref_crossHair": "Combat_HUD/CrossHair", "ref_skip": "Combat_HUD/Hint_Prompt",
          "ref_LoadingScreen": "Combat_HUD/loading_Screen",
          "ref_gameStatusPanel": ["Combat_HUD/Pause_Panel", "Combat_HUD/Complete_Panel", "Combat_HUD/Failed_Panel"],
          "ref_objs_To_Hide": ["Combat_HUD/Fire", "Combat_HUD/Jump", "Combat_HUD/Zoom", "Combat_HUD/ChangeMode"],
          "ref_painObj": "Combat_HUD/Pain_Flash", "ref_ammos_Info": "Combat_HUD/Ammo_Text", "ref_HealthBar": "Combat_HUD/HealthBar",
          "ref_availble_HealthTEXT": "Combat_HUD/Medikit_Text",
          "ref_basicUI": ["Combat_HUD/Fire", "Combat_HUD/Jump", "Combat_HUD/Zoom", "Combat_HUD/ChangeMode", "Combat_HUD/Medikit"]}
    hand = {"type": "UI_helpingHand", "loading_value": 0.005, "helping_Loader": "Combat_HUD/Defuse_Ring",
            "ref_healing": "Combat_HUD/Defuse_Text"}
    return obj("Combat_HUD", comps=[{"type": "Canvas", "sort_order": 1}, ui, hand], children=kids)


def scene(rng):
    cars = [f"Car_{i}" for i in range(len(ml.CARS))]
    levels = [level(n, spec, rng) for n, spec in enumerate(LEVELS, start=1)]
    controller = {"type": "Hunt_Controller", "ref_UIController": "Combat_HUD", "ref_Scene_Organiser": "Scene_Organiser",
"ref_kills_Text": "Combat_HUD/Kills_Text",
                  "ref_hint_Text": "Combat_HUD/Hint_Text", "ref_complete_Kills": "Complete_Panel/Complete_Kills",
                  "ref_complete_Bullets": "Complete_Panel/Complete_Bullets", "ref_failed_Kills": "Failed_Panel/Failed_Kills",
                  "ref_failed_Bullets": "Failed_Panel/Failed_Bullets"}
    objs = [
        # Flat open ground: whole 1/60 s physics steps and exact wheel rays do here (no thin ramps
        # to keep a fast car from passing through), at about half the cost of the missions' way.
        obj("Physics_Settings", comps=[{"type": "PhysicsSettings", "max_substep": 1 / 60, "exact_wheel_rays": True}]),
        obj("Directional Light", rot=[50, -30, 0], comps=[{"type": "Light", "light_type": 0, "intensity": 1.1, "shadows": True}]),
        obj("Main Camera", pos=[0, 8, START[2] - 10], comps=[{"type": "Camera", "far": 900},
                                                            {"type": "Vehicle_Camera", "cars": cars, "distance": 10, "height": 4.5,
                                                             "look_height": 3}]),
        obj("Scene_Organiser", comps=[{"type": "Scene_Organiser", "ref_mission_organiser": "Mission_Organiser",
                                       "ref_selected_player": cars, "barell_effect": "Explosion",
                                       "ref_Cash_text": "Cash_Text", "ref_Anim_Cash": "Anim_Cash",
                                       "loading_Screen": "Combat_HUD/loading_Screen"}]),
        obj("Mission_Organiser", comps=[{"type": "Mission_Organiser", "ref_Organiser": ["Level_Organiser"]}]),
        obj("Level_Organiser", comps=[{"type": "Hunt_Level_Organiser", "ref_level_Metas": [f"Level_{n}" for n in range(1, len(LEVELS) + 1)]}]),
        obj("Hunt_Controller", comps=[controller]),
        projectiles(),
        field(rng),
    ] + levels + [car_instance(i) for i in range(len(ml.CARS))] + [hud()]
    env = {"sky_top": [0.3, 0.55, 0.9, 1], "sky_horizon": [0.85, 0.88, 0.8, 1], "fog_color": [0.82, 0.85, 0.78, 1],
           "fog_start": 180, "fog_end": 700}
    return {"environment": env, "objects": objs}


def main():
    rng = random.Random(13)
    pdir = os.path.join(CONTENT, "prefabs")
    for name, doc in prefabs().items():
        ml.write(os.path.join(pdir, name + ".json"), doc, f"Prefab {name}.", BY)
    doc = scene(rng)
    ml.write(os.path.join(CONTENT, "scenes", "Hunt.json"), doc, "The hunt: one level per animal of the picker, eleven levels.", BY)
    for n, spec in enumerate(LEVELS, start=1):
        others = sum(c for _, c in spec["others"])
        print(f"Hunt Level_{n}: {spec['count']} {spec['target']} to hunt, {others} others{', a bomb' if spec.get('bomb') else ''}")
    print(f"Hunt: {ml.count_objects(doc)} objects")


if __name__ == "__main__":
    main()
