#!/usr/bin/env python3
"""Writes the three mission level scenes and the prefabs they use.

    scripts/make_levels.py [content_dir]

Mission1: stunt tracks in the air, Mission2: taxi levels in a small town, Mission3: both mixed.
Every level is a hidden root object Level_N holding its own track, pick-ups and zones; the cars,
cameras, interface and organisers are shared by the ten levels of a scene. Run it again after a
change: the output is the same for the same script (no randomness beyond a fixed seed).
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cars  # noqa: E402
import dressing  # noqa: E402
import skin  # noqa: E402
from themed import button_component, english, text_component, value_component  # noqa: E402

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# Stunt camera points and the rotation given to each section's camera (world coordinates).
SECTIONS = {
    "rotate_path": ((-325, 19, -570), -93, (0, 63, 0)),
    "rotate_path1": ((-626, 17, -596), -93, (0, 0, 0)),
    "rotate_path2": ((-322, 18, -574), -93, (0, 63, 0)),
    "rotate_path3": ((-344, 18, -599), 90, (0, -1, 0)),
}
SECTION_ORDER = ["rotate_path", "rotate_path1", "rotate_path2", "rotate_path3"]
CAMERA_REACH = 30  # metres from a stunt camera to the middle of its jump

CARS = [
    # name, mass, engine N per wheel, top km/h, grip, drive, steer (sizes and looks: scripts/cars.py)
    dict(label="Cab", mass=1200, engine=2600, top=135, grip=2.4, drive=1, steer=32),
    dict(label="Hatch", mass=1000, engine=2300, top=125, grip=2.7, drive=0, steer=35),
    dict(label="Muscle", mass=1500, engine=3800, top=160, grip=2.1, drive=1, steer=28),
    dict(label="Van", mass=1900, engine=3400, top=120, grip=2.5, drive=1, steer=30),
    dict(label="Rally", mass=1150, engine=3300, top=150, grip=3.0, drive=2, steer=33),
    dict(label="Super", mass=1350, engine=4600, top=185, grip=2.8, drive=2, steer=27),
]
CAR_PATHS = [f"Car_{i}" for i in range(len(CARS))]

# Shared materials (content/materials), the level's and the garage's.
MATERIALS = {
    **dressing.MATERIALS,
    # The cars: glossy paint over the whole body, lamps that glow; braking swaps the tail lamps'.
    "Car_Paint": {"color": [1, 1, 1, 1], "specular": 0.35},
    "Car_Headlamp": {"color": [1, 0.98, 0.9, 1], "emissive": [0.9, 0.88, 0.8, 1], "specular": 0.1},
    "Car_Taillamp": {"color": [0.55, 0.05, 0.04, 1], "emissive": [0.45, 0.03, 0.02, 1], "specular": 0.1},
    "Gold": {"color": [1, 1, 1, 1], "emissive": [0.25, 0.17, 0.0, 1], "specular": 0.8},
    "Gem": {"color": [1, 1, 1, 1], "emissive": [0.05, 0.3, 0.12, 1], "specular": 0.9},
    "Skid_Marks": {"color": [0.06, 0.06, 0.07, 0.55], "transparent": True, "specular": 0},
    "Car_Brakelamp": {"color": [1, 0.15, 0.1, 1], "emissive": [1, 0.12, 0.06, 1], "specular": 0.1},
    # The garage's showroom walls: plain colour, no light or shadow to work out behind the car.
    "Showroom": {"color": [1, 1, 1, 1], "unlit": True, "receive_shadows": False},
}


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=None, rot=None, scale=None, tag=None, active=None, comps=None, children=None, prefab=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None:
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else scale
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(kind, color=None, material=None, shadows=None, **extra):
    c = {"type": "MeshRenderer", "mesh": kind}
    if color:
        c["color"] = color
    if material:
        c["material"] = material
    if shadows is not None:
        c["cast_shadows"] = shadows
    c.update(extra)
    return c


def box_col(size=(1, 1, 1), trigger=False, center=None):
    c = {"type": "BoxCollider", "size": r3(size)}
    if trigger:
        c["is_trigger"] = True
    if center:
        c["center"] = r3(center)
    return c


def compact(v):
    return json.dumps(v, ensure_ascii=False, separators=(",", ":"))


def object_lines(o, depth):
    """One object per line, its children on the lines below it, so a loader error's line number
    points at the object it is about."""
    pad = "  " * depth
    kids = o.get("children")
    head = compact({k: v for k, v in o.items() if k != "children"})
    if not kids:
        return pad + head
    inner = ",\n".join(object_lines(c, depth + 1) for c in kids)
    return pad + head[:-1] + ',"children":[\n' + inner + "\n" + pad + "]}"


def write(path, doc, header, by="scripts/make_levels.py"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("// " + header + "\n// Written by " + by + ": change the script, not this file.\n")
        if "objects" in doc:
            rest = compact({k: v for k, v in doc.items() if k != "objects"})
            inner = ",\n".join(object_lines(o, 1) for o in doc["objects"])
            f.write(rest[:-1] + (',' if len(doc) > 1 else '') + '"objects":[\n' + inner + "\n]}")
        else:
            f.write(object_lines(doc, 0))
        f.write("\n")


# ---------------------------------------------------------------- prefabs

def car_effects_parts(i):
    """The car's effects (Car_Effects finds them by name): engine loops at five revs, the squeal,
    the wind, dust behind it and skid marks under the rear wheels."""
    loop = lambda name, clip: obj(name, comps=[{"type": "AudioSource", "clip": clip, "loop": True, "volume": 0}])
    parts = [loop(f"Engine_Rev_{k}", f"engine_rev_{k}") for k in range(5)]
    parts += [loop("Tyre_Squeal", "tyre_squeal"), loop("Wind", "wind")]
    l = cars.SHAPES[i]["size"][2]
    parts.append(obj("Dust", pos=[0, 0.25, -l / 2], comps=[{"type": "ParticleEmitter", "preset": "dust", "rate": 0}]))
    for name, k in (("Skid_L", 2), ("Skid_R", 3)):
        x, z = cars.wheel_layout(i)[k]
        parts.append(obj(name, pos=[x, 0.0, z], comps=[{"type": "TrailMarks", "width": cars.SHAPES[i]["tyre_w"]}]))
    return parts


def car_prefab(i, c):
    w, h, l = cars.SHAPES[i]["size"]
    wheel_r = cars.SHAPES[i]["wheel_r"]
    base = l * 0.62
    track = w - 0.2
    body_y = 0.45 + h / 2
    wheels = []
    for k, (x, z) in enumerate(cars.wheel_layout(i)):
        rot, scale = cars.tyre_transform(i, k)
        wheels.append(obj(f"Wheel_{k}", pos=[x, wheel_r, z], children=[
            obj("Tyre", rot=rot, scale=scale, comps=[mesh("Car_Wheel", material="Car_Paint")])]))
    cam_anim = {"type": "Animator", "states": [{"name": "cameraAnim", "length": 4, "tracks": [
        {"target": "Second_Camera", "position": [[0, 6, 3, 8], [4, -6, 3, 8]]}]}]}
    children = [
        *[obj(name, pos=pos, comps=[mesh(m, material=mat)]) for name, m, mat, pos, _, _ in cars.model_parts(i)],
        *wheels,
        obj("Trigger", tag="Player", comps=[box_col([w + 0.3, h + 1.0, l + 0.8], trigger=True, center=[0, body_y + 0.2, 0])]),
        *car_effects_parts(i),
        obj("Headlight_L", pos=[-w / 2 + 0.3, body_y, l / 2], rot=[10, 0, 0], comps=[{"type": "Light", "light_type": 2, "range": 40, "spot_angle": 60, "intensity": 10}]),
        obj("Headlight_R", pos=[w / 2 - 0.3, body_y, l / 2], rot=[10, 0, 0], comps=[{"type": "Light", "light_type": 2, "range": 40, "spot_angle": 60, "intensity": 10}]),
        obj("Camera_Parent", comps=[cam_anim], children=[
            obj("Second_Camera", pos=[6, 3, 8], comps=[{"type": "Camera", "enabled": False, "fov": 55}])]),
        obj("Inner_Camera", pos=[-0.35, body_y + h / 2 + 0.35, 0.2], comps=[{"type": "Camera", "enabled": False, "fov": 70, "near": 0.05}]),
        obj("Dashboard", active=False, pos=[0, body_y + h / 2, 0.9], scale=[w - 0.2, 0.25, 0.4], comps=[mesh("box", [0.1, 0.1, 0.1, 1])]),
        # An arrow pointing along +z, a shaft and a diamond head, its nose lifted so the chase
        # camera behind and above the car sees its face.
        obj("Arrow", pos=[0, body_y + h + 1.8, 0], children=[
            obj("Arrow_Tilt", rot=[-35, 0, 0], scale=[1.4, 1.4, 1.4], children=[
                obj("Arrow_Shaft", pos=[0, 0, -0.35], scale=[0.24, 0.12, 0.7], comps=[mesh("box", [1, 0.45, 0.1, 1])]),
                obj("Arrow_Head", pos=[0, 0, 0.12], rot=[0, 45, 0], scale=[0.5, 0.12, 0.5],
                    comps=[mesh("box", [1, 0.45, 0.1, 1])])])]),
        obj("Drop_Position", pos=[w / 2 + 1.5, 0, 0]),
    ]
    vc = {"type": "Vehicle_Controller", "engine_force": c["engine"], "reverse_force": round(c["engine"] * 0.5),
          "brake_force": round(c["mass"] / 40), "handbrake_force": round(c["mass"] / 20),
          "max_speed_kmh": c["top"], "max_reverse_kmh": 30, "steer_angle": c["steer"], "steer_angle_fast": 8,
          "grip": c["grip"], "drive": c["drive"], "wheel_radius": wheel_r, "wheel_base": round(base, 3),
          "track_width": round(track, 3), "wheel_height": round(wheel_r + 0.45, 3), "suspension_rest": 0.45,
          "rolling_resistance": round(c["mass"] / 800, 2), "min_collision_force": c["mass"] * 250,
          "crash_clip": "crash"}
    return obj(f"Car_{i}", tag="Player", active=False, comps=[
        {"type": "Rigidbody", "mass": c["mass"], "center_of_mass": [0, 0.35, 0], "drag": 0.02, "angular_drag": 0.2},
        box_col([w, h + 0.1, l], center=[0, body_y, 0]),
        vc,
        {"type": "Car_Effects"},
        {"type": "AudioSource", "clip": "level_music", "loop": True, "volume": 0.6},
    ], children=children)


def prefabs():
    p = {}
    for i, c in enumerate(CARS):
        p[f"Car_{i}"] = car_prefab(i, c)
    p["Coin"] = obj("Coin", tag="coins", comps=[{"type": "SphereCollider", "radius": 1.0, "is_trigger": True}], children=[
        obj("Coin_Shape", pos=[0, 0, 0], scale=[1.2, 1.2, 1.2], comps=[mesh("Coin", material="Gold")])])
    p["Multiplier"] = obj("Multiplier", tag="coinscheck", comps=[{"type": "SphereCollider", "radius": 1.2, "is_trigger": True}], children=[
        obj("Multiplier_Shape", scale=1.5, comps=[mesh("Gem", material="Gem")])])
    p["FuelCan"] = obj("FuelCan", tag="Fuel", comps=[box_col([1.6, 2, 1.6], trigger=True)], children=[
        obj("FuelCan_Shape", rot=[0, 30, 0], scale=[1.3, 1.3, 1.3], comps=[mesh("Fuel_Can", material="Car_Paint")])])
    p["Barrel"] = obj("Barrel", tag="Obstacle", comps=[box_col([1.2, 1.4, 1.2], trigger=True)], children=[
        obj("Barrel_Shape", scale=[1.05, 1.35, 1.05], comps=[mesh("Barrel", material="Car_Paint")])])
    # A blown obstacle: a flash of fire, flames that die down, then smoke rising and spreading.
    p["Explosion"] = obj("Explosion", comps=[{"type": "ParticleEmitter", "preset": "explosion", "destroy_after": 4},
                                             {"type": "Light", "light_type": 1, "color": [1, 0.6, 0.2, 1], "range": 12, "intensity": 3}],
                         children=[
        obj("Explosion_Fire", comps=[{"type": "ParticleEmitter", "preset": "fire", "duration": 1.4, "burst": 12}]),
        obj("Explosion_Smoke", pos=[0, 0.8, 0], comps=[{"type": "ParticleEmitter", "preset": "smoke", "rate": 14, "duration": 2.2,
                                                         "speed": 2.2, "size": 1.4}])])
    p["Sparkle"] = obj("Sparkle", comps=[{"type": "ParticleEmitter", "preset": "sparkle", "destroy_after": 1}])
    p["ParkingZone"] = obj("ParkingZone", tag="parking", comps=[box_col([7, 3, 9], trigger=True, center=[0, 1.5, 0])],
                           children=dressing.parking_look() + [
        obj("Parking_Post_L", pos=[-3.8, 2, 4.5], scale=[0.3, 4, 0.3], comps=[mesh("Gate_Post", material="Scenery")]),
        obj("Parking_Post_R", pos=[3.8, 2, 4.5], scale=[0.3, 4, 0.3], comps=[mesh("Gate_Post", material="Scenery")])])
    p["Drive_Controls"] = drive_controls_prefab()
    p["Passenger"] = obj("Passenger", tag="passenger", comps=[
        {"type": "SphereCollider", "radius": 0.6, "is_trigger": True, "center": [0, 1, 0]},
        {"type": "Animation", "play_automatically": False, "clips": [
            {"name": "walk", "length": 0.6, "loop": True, "tracks": [{"target": "Skin", "position": [[0, 0, 0.9, 0], [0.3, 0, 1.0, 0], [0.6, 0, 0.9, 0]]}]}]}],
        children=[obj("Skin", pos=[0, 0.9, 0], scale=[0.6, 0.9, 0.6], comps=[mesh("capsule", [0.3, 0.4, 0.9, 1])])])
    return p


# ---------------------------------------------------------------- stunt tracks

class Track:
    """A turtle laying track pieces in the level's own frame; place() moves it into the world."""

    def __init__(self, width, y, rails, rng):
        self.x = 0.0
        self.z = 0.0
        self.h = 0.0  # heading, degrees; 0 is +z
        self.w = width
        self.y = y
        self.rails = rails
        self.rng = rng
        self.items = []  # (kind, x, z, y, yaw, extra)
        self.length = 0.0

    def dir(self):
        a = math.radians(self.h)
        return math.sin(a), math.cos(a)

    def at(self, along, side=0.0):
        dx, dz = self.dir()
        return self.x + dx * along + dz * side, self.z + dz * along - dx * side

    def straight(self, L, rails=None, coins=0, barrels=0, fuel=False, multiplier=False):
        cx, cz = self.at(L / 2)
        self.items.append(("piece", cx, cz, self.y - 0.5, self.h, (self.w, 1.0, L)))
        if rails if rails is not None else self.rails:
            for s in (-1, 1):
                rx, rz = self.at(L / 2, s * (self.w / 2 + 0.2))
                self.items.append(("rail", rx, rz, self.y + 0.5, self.h, (0.4, 1.0, L)))
        spots = L - 16
        if multiplier:
            mx, mz = self.at(6)
            self.items.append(("multiplier", mx, mz, self.y + 1.2, self.h, None))
        for k in range(coins):
            along = 10 + spots * (k + 0.5) / max(coins, 1)
            side = (self.w / 4) * math.sin(k * 0.9)
            px, pz = self.at(along, side)
            self.items.append(("coin", px, pz, self.y + 1.0, self.h, None))
        for k in range(barrels):
            along = 14 + spots * (k + 0.3) / max(barrels, 1)
            side = self.w * (0.3 if k % 2 == 0 else -0.3)
            px, pz = self.at(along, side)
            self.items.append(("barrel", px, pz, self.y + 0.7, self.h, None))
        if fuel:
            px, pz = self.at(L * 0.6, 0)
            self.items.append(("fuel", px, pz, self.y + 1.0, self.h, None))
        self.advance(L)

    def advance(self, L):
        self.x, self.z = self.at(L)
        self.length += L

    def corner(self, angle):
        # A square pad wide enough to cover the outside of the bend.
        pad = self.w * 1.5
        self.advance(self.w * 0.5)
        self.items.append(("pad", self.x, self.z, self.y - 0.5, self.h + angle / 2, (pad, 1.0, pad)))
        self.h += angle
        self.advance(self.w * 0.5)

    def jump(self, ramp_len, rise, gap, name_in=None, name_out=None):
        """Run-up with a ramp on it, a gap with a fail zone below, and a long landing."""
        if name_in:
            tx, tz = self.at(1)
            self.items.append(("trigger", tx, tz, self.y + 2, self.h, (name_in, self.w + 2)))
        self.straight(14, rails=False)
        rx, rz = self.at(ramp_len / 2)
        self.items.append(("piece", rx, rz, self.y - 0.5, self.h, (self.w, 1.0, ramp_len)))
        self.items.append(("ramp", rx, rz, self.y, self.h, (self.w, rise, ramp_len)))
        self.advance(ramp_len)
        gx, gz = self.at(gap / 2)
        self.items.append(("failzone", gx, gz, self.y - 6, self.h, (self.w + 16, 3, gap)))
        self.advance(gap)
        self.straight(40, rails=False)
        if name_out:
            tx, tz = self.at(-6)
            self.items.append(("trigger", tx, tz, self.y + 2, self.h, (name_out, self.w + 2)))

    def end(self):
        return self.x, self.z, self.h


def rot_xz(x, z, deg):
    a = math.radians(deg)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


def build_stunt_level(n, k, section, origin, rng):
    """Level n of a scene at difficulty k (1..10). The first part runs from the start pad to
    the stunt section (or the origin), the second on to the parking zone."""
    width = round(14 - 0.75 * k, 2)
    rails = k >= 5
    y = 15.0
    if section:
        point, cam_yaw, _ = SECTIONS[section]
        y = point[1] - 4.0
    jumps = 1 + k // 2
    gap = 5 + 0.6 * k
    total = 700 + 110 * k

    first = Track(width, y, rails, rng)
    first.straight(36, rails=False)  # start pad
    legs = [60 + 6 * k, 50 + 5 * k, 40 + 4 * k]
    first.straight(legs[0], coins=6, barrels=1)
    first.corner(90)
    first.straight(legs[1], coins=5, barrels=1 + k // 4, multiplier=True)
    first.corner(-90)
    first.straight(legs[2], coins=4, fuel=True)
    # Lead into the section (or the second part) heading along +z in the world.
    if section:
        heading = cam_yaw - 90 if cam_yaw > 0 else cam_yaw + 90
    else:
        heading = 0.0
    if abs(heading) > 0.01:
        first.corner(heading)

    second = Track(width, y, rails, rng)
    second.h = heading
    if section:
        second.jump(8, 2.0, gap + 2, name_in=section, name_out="rotate_fast")
    remaining = total - first.length - second.length
    seg = 0
    fuel_every = 420
    since_fuel = first.length
    while remaining > 60:
        L = min(remaining - 40, 70 + 10 * (seg % 3) + 4 * k)
        if L < 40:
            break
        since_fuel += L
        need_fuel = since_fuel > fuel_every
        if need_fuel:
            since_fuel = 0
        second.straight(L, coins=4 + (seg % 2), barrels=(1 + k // 3) if seg % 2 else k // 5, fuel=need_fuel,
                        multiplier=(seg == 2))
        remaining -= L
        seg += 1
        if jumps > 0 and seg % 2 == 1:
            second.jump(7, 1.5 + 0.05 * k, gap)
            remaining -= 7 + gap + 54
            jumps -= 1
        elif seg % 4 == 2:
            second.corner(-70 if seg % 8 == 2 else 70)
        elif seg % 4 == 0:
            second.corner(70 if seg % 8 == 4 else -70)
    second.straight(30, coins=3)
    px, pz = second.at(10)
    second.items.append(("parking", px, pz, y, second.h, None))
    fx, fz = second.at(2)
    second.items.append(("gate", fx, fz, y, second.h, (width, "finish")))
    second.straight(24, rails=False)  # the parking pad

    # Where the two parts meet: the section's entry (or the origin), with the start facing +z.
    if section:
        fx, fz = math.sin(math.radians(cam_yaw)), math.cos(math.radians(cam_yaw))
        cx, cz = point[0] + fx * CAMERA_REACH, point[2] + fz * CAMERA_REACH
        hx, hz = math.sin(math.radians(heading)), math.cos(math.radians(heading))
        back = 14 + 8 + (gap + 2) / 2
        join = (cx - hx * back, cz - hz * back)
    else:
        join = origin
    ex, ez, eh = first.end()
    assert abs(eh - heading) < 1e-6
    off1 = (join[0] - ex, join[1] - ez)
    items = [(kd, x + off1[0], z + off1[1], yy, yaw, ex_) for kd, x, z, yy, yaw, ex_ in first.items]
    items += [(kd, x + join[0], z + join[1], yy, yaw, ex_) for kd, x, z, yy, yaw, ex_ in second.items]
    starts = [(off1[0] + s * width / 4, y + 0.6, off1[1] + 12) for s in (-1, 1)] + [(off1[0], y + 0.6, off1[1] + 22)]
    items.append(("gate", off1[0], off1[1] + 31, y, 0.0, (width, "start")))
    length = first.length + second.length
    drive_time = round(length / (13 + 0.45 * k) + 28 - k, 1)
    return items, starts, drive_time, length


def stunt_objects(n, items):
    out = []
    counts = {}

    def name(base):
        counts[base] = counts.get(base, 0) + 1
        return f"{base}_{counts[base]}"

    for kind, x, z, y, yaw, ex in items:
        if kind == "piece":
            w, t, L = ex
            out.append(obj(name("Track"), pos=[x, y, z], rot=[0, yaw, 0], scale=[w, t, L],
                           comps=[mesh("box", material="Track"), box_col()]))
            out.extend(dressing.pillars(x, z, y + t / 2, yaw, L))
        elif kind == "pad":
            w, t, L = ex
            out.append(obj(name("Track"), pos=[x, y, z], rot=[0, yaw, 0], scale=[w, t, L], comps=[box_col()],
                           children=dressing.pad_look()))
            out.extend(dressing.pillars(x, z, y + t / 2, yaw, 1))
        elif kind == "gate":
            w, which = ex
            out.append(dressing.gate(x, z, y, yaw, w, which))
            if which == "finish":
                out.append(dressing.finish_line(x, z, y, yaw, w))
        elif kind == "rail":
            w, t, L = ex
            out.append(obj(name("Rail"), pos=[x, y, z], rot=[0, yaw, 0], scale=[w, t, L],
                           comps=[mesh("box", material="Rail"), box_col()]))
        elif kind == "ramp":
            w, rise, L = ex
            # The ramp's base sits at its position and it rises along its own +z.
            out.append(obj(name("Ramp"), pos=[x, y, z], rot=[0, yaw, 0], scale=[w, rise, L],
                           comps=[mesh("ramp", material="Ramp"), {"type": "MeshCollider", "shape": "ramp"}]))
        elif kind == "coin":
            out.append(obj(name("Coin"), prefab="Coin", pos=[x, y, z]))
        elif kind == "multiplier":
            out.append(obj(name("Multiplier"), prefab="Multiplier", pos=[x, y, z]))
        elif kind == "barrel":
            out.append(obj(name("Barrel"), prefab="Barrel", pos=[x, y, z]))
        elif kind == "fuel":
            out.append(obj(name("Fuel"), prefab="FuelCan", pos=[x, y, z]))
        elif kind == "failzone":
            w, t, L = ex
            out.append(obj(name("Fail_Zone"), pos=[x, y, z], rot=[0, yaw, 0],
                           comps=[box_col([w, t, L], trigger=True), {"type": "wheelcollidercheck"}]))
        elif kind == "trigger":
            tname, w = ex
            out.append(obj(tname, pos=[x, y, z], rot=[0, yaw, 0], comps=[box_col([w, 5, 2], trigger=True)]))
        elif kind == "parking":
            out.append(obj("Parking", prefab="ParkingZone", pos=[x, y, z], rot=[0, yaw, 0]))
    return out


def level_root(n, starts, drive_time, passengers, children):
    start_objs = [obj(f"Start_{i + 1}", pos=s) for i, s in enumerate(starts)]
    info = {"level_No": n, "ref_player_Starting_POS": [f"Level_{n}/Start_{i + 1}" for i in range(len(starts))],
            "ref_basic_Time": drive_time, "ref_Total_Passengers": passengers}
    return obj(f"Level_{n}", active=False, comps=[{"type": "Level_Meta", "Drive_Time": "Drive_Time", "ref_level_Info": info}],
               children=start_objs + children)


def stunt_level(n, k, section, origin, rng, spin=False, track_points=None):
    items, starts, t, length = build_stunt_level(n, k, section, origin, rng)
    if track_points is not None:  # where the scenery gathers round
        track_points.extend((x, z) for kind, x, z, *_ in items if kind == "piece")
    decor = scroller_objects(items, f"Level_{n}/") + ([spinner(items, 1)] if spin else [])
    return level_root(n, starts, t, [], stunt_objects(n, items) + decor), length


# ---------------------------------------------------------------- the town

ROAD_PITCH = 70
TOWN_HALF = 3  # roads at -3..3 pitches from the centre


# Wall colours of the town's buildings (their fronts are near white): cream, sand, terracotta,
# pale blue, sage, a light grey.
BUILDING_PAINTS = [[1.0, 0.95, 0.84, 1], [0.96, 0.86, 0.68, 1], [0.92, 0.7, 0.58, 1], [0.8, 0.87, 0.96, 1],
                   [0.82, 0.9, 0.8, 1], [0.88, 0.88, 0.9, 1]]


def town(center, rng):
    cx, cz = center
    out = []
    half = TOWN_HALF * ROAD_PITCH + 35
    v = [[cx - half, 0, cz - half], [cx + half, 0, cz - half], [cx + half, 0, cz + half], [cx - half, 0, cz + half]]
    # Grass only round the edge: inside, the roads and pavements cover the ground.
    inner = TOWN_HALF * ROAD_PITCH + 7
    strip = half - inner
    grass = [obj(f"Town_Grass_{k}", pos=[cx + dx * (inner + strip / 2), 0, cz + dz * (inner + strip / 2)],
                 scale=[(2 * half if dz else strip) / 10, 1, (strip if dz else 2 * inner) / 10],
                 comps=[mesh("plane", [0.35, 0.55, 0.3, 1])])
             for k, (dx, dz) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)])]
    out.append(obj("Town_Ground", comps=[{"type": "MeshCollider", "vertices": v, "triangles": [0, 2, 1, 0, 3, 2]}],
                   children=grass))
    # Roads along z; those along x are the same turned a quarter, so their markings run along them.
    for i in range(-TOWN_HALF, TOWN_HALF + 1):
        out.append(obj(f"Road_X_{i + TOWN_HALF}", pos=[cx + i * ROAD_PITCH, 0.02, cz], scale=[14, 0.02, 2 * half],
                       comps=[mesh("box", material="Town_Road", shadows=False)]))
        out.append(obj(f"Road_Z_{i + TOWN_HALF}", pos=[cx, 0.03, cz + i * ROAD_PITCH], rot=[0, 90, 0],
                       scale=[14, 0.02, 2 * half], comps=[mesh("box", material="Town_Road", shadows=False)]))
    ground, lamp_lights = dressing.town_look(cx, cz, ROAD_PITCH, TOWN_HALF)
    out.extend(ground)
    k = 0
    for i in range(-TOWN_HALF, TOWN_HALF):
        for j in range(-TOWN_HALF, TOWN_HALF):
            hgt = rng.choice([8, 12, 16, 22, 30, 40])
            bx, bz = cx + (i + 0.5) * ROAD_PITCH, cz + (j + 0.5) * ROAD_PITCH
            # One draw a building, as ever (the levels' layouts come from the same numbers): its wall colour.
            paint = BUILDING_PAINTS[int(rng.random() * len(BUILDING_PAINTS))]
            out.append(obj(f"Building_{k}", pos=[bx, hgt / 2, bz], scale=[48, hgt, 48],
                           comps=[mesh("box", paint, material=building_material(hgt)), box_col()],
                           children=[building_roof(hgt)]))
            k += 1
    for s, (wx, wz, sx, sz) in enumerate([(0, half, 2 * half, 1), (0, -half, 2 * half, 1), (half, 0, 1, 2 * half), (-half, 0, 1, 2 * half)]):
        out.append(obj(f"Town_Wall_{s}", pos=[cx + wx, 2, cz + wz], scale=[sx, 4, sz], comps=[mesh("box", [0.5, 0.45, 0.4, 1]), box_col()]))
    # The street lamps shine only in a level started by night.
    return obj("Town", comps=[{"type": "Day_Or_Night", "night_objects": lamp_lights}], children=out)


# ---------------------------------------------------------------- the living town
# Traffic drives on the right, clockwise round single blocks, so no two vehicles ever share a lane
# or meet at a crossing; pedestrians walk the pavements clockwise, evenly spaced; dogs wait at a
# few corners and chase a car that comes near; barrels stand at some corners and go off when a
# car knocks them; amber lamps blink at the inner crossings. Everything here comes from its own
# random numbers, so the levels and the town stay as they were.

BUILDING_HEIGHTS = [8, 12, 16, 22, 30, 40]
LANE = 3.5       # metres from a road's middle to a lane's
PAVEMENT = 26.5  # metres from a block's middle to the pedestrians' line
FLOOR = 3.0      # metres a floor of the building fronts


def building_material(h):
    return f"Building_{h}"


def building_materials():
    """One shared material a building height, so the fronts keep their floors 3 m high; the day
    picture is the material's own, the night one is swapped in by the level's DayAndNightHandler."""
    out = {}
    for h in BUILDING_HEIGHTS:
        style = "office" if h in (8, 16, 30) else "flats"
        # The night fronts' lit windows glow (see-through in their pictures).
        out[building_material(h)] = {"texture": f"facade_{style}_day", "texture_scale": [48 / (4 * FLOOR), h / (4 * FLOOR)],
                                     "glow": 0.75}
    return out


def building_records():
    recs = []
    for name, m in building_materials().items():
        day = m["texture"]
        recs.append({"ref_material": name, "ref_bulding_textures": {"day_Texture": day, "night_Texture": day.replace("_day", "_night")}})
    for name, day, night in dressing.NIGHT_MATERIALS:
        recs.append({"ref_material": name, "ref_bulding_textures": {"day_Texture": day, "night_Texture": night}})
    return recs


def building_roof(h):
    """A flat roof a little above the top, so the front's windows do not show on it."""
    return obj("Roof", pos=[0, 0.5 + 0.15 / h, 0], scale=[1.002, 0.3 / h, 1.002], comps=[mesh("box", [0.32, 0.31, 0.3, 1])])


def town_prefabs():
    p = {}
    paints = [[0.8, 0.15, 0.12, 1], [0.15, 0.35, 0.8, 1], [0.9, 0.9, 0.88, 1], [0.2, 0.6, 0.3, 1]]
    for v, paint in enumerate(paints):
        van = v == 2
        h = 1.2 if van else 0.75
        wheels = []
        for k, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
            # The wheel object turns about its own x axis; its tyre and spoke lie in it.
            wheels.append(obj(f"Wheel_{k}", pos=[sx * 0.85, 0.36, sz * 1.35], children=[
                obj("Tyre", rot=[0, 0, 90], scale=[0.72, 0.22, 0.72], comps=[mesh("cylinder", [0.07, 0.07, 0.07, 1])]),
                obj("Spoke", pos=[sx * 0.12, 0, 0], scale=[0.04, 0.5, 0.12], comps=[mesh("box", [0.7, 0.7, 0.72, 1])])]))
        p[f"Traffic_Car_{v}"] = obj(f"Traffic_Car_{v}", tag="Traffic", comps=[
            # The centre of mass at the box's middle keeps the body one plain box, not a compound.
            {"type": "Rigidbody", "mass": 1400, "is_kinematic": True, "center_of_mass": [0, (h + 0.75) / 2 + 0.2, 0]},
            box_col([1.9, h + 0.75, 4.2], center=[0, (h + 0.75) / 2 + 0.2, 0]),
            {"type": "PathFollower", "speed": 8},
            {"type": "Traffic_AI"}], children=[
            obj("Body", pos=[0, 0.35 + h / 2, 0], scale=[1.85, h, 4.1], comps=[mesh("box", paint)]),
            obj("Cabin", pos=[0, 0.35 + h + 0.3, -0.3 if not van else -0.1], scale=[1.7, 0.6, 2.2 if not van else 3.6],
                comps=[mesh("box", [0.16, 0.2, 0.28, 1])]),
            *wheels])
    skins = [[0.85, 0.3, 0.2, 1], [0.2, 0.3, 0.75, 1], [0.9, 0.75, 0.2, 1]]
    for v, skin in enumerate(skins):
        p[f"Pedestrian_{v}"] = obj(f"Pedestrian_{v}", tag="Pedestrian", comps=[
            {"type": "Rigidbody", "mass": 70, "is_kinematic": True, "center_of_mass": [0, 0.9, 0]},
            {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "PathFollower", "speed": 1.3, "play_on_start": True},
            {"type": "Man_AI"},
            {"type": "Animation", "play_automatically": True, "clips": [
                {"name": "walk", "length": 0.8, "loop": True, "tracks": [{"target": "Skin", "position": [[0, 0, 0.85, 0], [0.4, 0, 0.93, 0], [0.8, 0, 0.85, 0]]}]}]}],
            children=[obj("Skin", pos=[0, 0.85, 0], scale=[0.55, 0.8, 0.45], comps=[mesh("capsule", skin)]),
                      obj("Head", pos=[0, 1.65, 0], scale=0.3, comps=[mesh("sphere", [0.95, 0.8, 0.65, 1])])])
    p["Dog"] = obj("Dog", tag="Animal", comps=[
        {"type": "Rigidbody", "mass": 30, "is_kinematic": True, "center_of_mass": [0, 0.45, 0]},
        box_col([0.5, 0.7, 1.1], center=[0, 0.45, 0]),
        {"type": "NavAgent", "speed": 6.5, "acceleration": 14, "radius": 0.5, "height": 0.9, "stopping_distance": 4, "turn_speed": 540},
        {"type": "Animal_Enemy_Handler"}], children=[
        obj("Dog_Body", pos=[0, 0.5, 0], scale=[0.4, 0.4, 0.9], comps=[mesh("box", [0.45, 0.3, 0.18, 1])]),
        obj("Dog_Head", pos=[0, 0.75, 0.5], scale=[0.3, 0.3, 0.35], comps=[mesh("box", [0.4, 0.27, 0.16, 1])]),
        *[obj(f"Dog_Leg_{k}", pos=[sx * 0.14, 0.15, sz * 0.33], scale=[0.1, 0.3, 0.1], comps=[mesh("box", [0.3, 0.2, 0.12, 1])])
          for k, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)])]])
    p["Town_Barrel"] = obj("Town_Barrel", tag="Barrel", comps=[
        {"type": "Rigidbody", "mass": 40, "center_of_mass": [0, 0.6, 0]},
        box_col([0.8, 1.2, 0.8], center=[0, 0.6, 0]),
        {"type": "Barrel_Fuse", "fuse_time": 1.5}], children=[
        obj("Barrel_Model", children=[
            obj("Barrel_Drum", pos=[0, 0.6, 0], scale=[0.8, 0.6, 0.8], comps=[mesh("cylinder", [0.85, 0.15, 0.08, 1])]),
            obj("Barrel_Band", pos=[0, 0.75, 0], scale=[0.82, 0.05, 0.82], comps=[mesh("cylinder", [0.95, 0.85, 0.2, 1])])]),
        obj("Fuse", active=False, pos=[0, 1.25, 0], comps=[{"type": "ParticleEmitter", "preset": "sparks"}]),
        obj("Blast", active=False, pos=[0, 0.6, 0], comps=[
            {"type": "AudioSource", "volume": 1},
            {"type": "barelExplosion", "damage_radius": 6, "ref_explos": "barrelsound"},
            {"type": "ParticleEmitter", "preset": "explosion"}])])
    # The lamp blinks (lightsHandler); its bulb glows always, its light is shown only by night
    # (the scene's Day_Or_Night): by day it would hardly show and costs every lit surface.
    p["Junction_Lamp"] = obj("Junction_Lamp", children=[
        obj("Lamp_Post", pos=[0, 2, 0], scale=[0.18, 4, 0.18], comps=[mesh("box", [0.25, 0.25, 0.27, 1])]),
        obj("Lamp", pos=[0, 4.2, 0], children=[
            obj("Lamp_Bulb", scale=0.5, comps=[mesh("sphere", material="Lamp_Amber")]),
            obj("Lamp_Glow", active=False, comps=[{"type": "Light", "light_type": 1, "color": [1, 0.6, 0.1, 1], "range": 12,
                                                   "intensity": 2}])])])
    return p


def write_living_materials():
    mats = dict(building_materials())
    mats["Road_Arrows"] = {"texture": "road_arrows", "texture_scale": [1.5, 1], "transparent": True, "unlit": True}
    mats["Road_Arrows_Back"] = {"texture": "road_arrows_back", "texture_scale": [1.5, 1], "transparent": True, "unlit": True}
    mats["Lamp_Amber"] = {"color": [1, 0.62, 0.12, 1], "unlit": True}
    for name, m in mats.items():
        with open(os.path.join(CONTENT, "materials", name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


def town_blocks_kept_clear(levels, center):
    """Blocks whose lanes a taxi level's car uses while standing or passing slowly: the two lanes
    beside each start, and the lane next to each passenger. Traffic leaves those blocks alone."""
    cx, cz = center
    clear = set()

    def grid(x, z):
        return (x - cx) / ROAD_PITCH, (z - cz) / ROAD_PITCH

    for lv in levels:
        for ch in lv.get("children", []):
            name = ch["name"]
            if "position" not in ch:
                continue
            gx, gz = grid(ch["position"][0], ch["position"][2])
            if name.startswith("Start_"):
                i, j = math.floor(gx + 0.5), math.floor(gz)
                clear.update({(i - 1, j), (i, j)})
            elif name.startswith("Passenger_") and not name.startswith("Passenger_Out"):
                clear.add((math.floor(gx), math.floor(gz)))
    return clear


def living_town(center, levels, seed):
    rng = random.Random(seed)
    cx, cz = center
    blocks = [(i, j) for i in range(-TOWN_HALF, TOWN_HALF) for j in range(-TOWN_HALF, TOWN_HALF)]
    busy = town_blocks_kept_clear(levels, center)
    out = []

    def block_middle(i, j):
        return cx + (i + 0.5) * ROAD_PITCH, cz + (j + 0.5) * ROAD_PITCH

    def ring(i, j, r):
        """Clockwise seen from above (north +z up): up the west side, along the north side..."""
        bx, bz = block_middle(i, j)
        return [[bx - r, 0, bz - r], [bx - r, 0, bz + r], [bx + r, 0, bz + r], [bx + r, 0, bz - r]]

    # Traffic.
    free = [b for b in blocks if b not in busy]
    rng.shuffle(free)
    routes = sorted(free[:10])
    kids, vehicles = [], []
    n = 0
    lane_r = ROAD_PITCH / 2 - LANE
    for r, (i, j) in enumerate(routes):
        path = f"Route_{r}"
        kids.append(obj(path, comps=[{"type": "WaypointPath", "points": ring(i, j, lane_r), "corner_radius": 9}]))
        lap = 4 * 2 * lane_r
        cars = 2 if r % 3 == 0 else 1
        for c in range(cars):
            n += 1
            name = f"Traffic_{n}"
            speed = round(7 + 2 * rng.random(), 2)
            vehicles.append(name)
            kids.append(obj(name, prefab=f"Traffic_Car_{rng.randrange(4)}", comps=[
                {"type": "PathFollower", "path": path, "speed": speed, "start_distance": round(lap * (c / cars + rng.random() * 0.2), 1)},
                {"type": "Traffic_AI", "tyres": [f"{name}/Wheel_{w}" for w in range(4)]}]))
    out.append(obj("Traffic", comps=[{"type": "Vehicles_Handler", "Vehicles": vehicles}], children=kids))

    # Pedestrians, a few on each of some blocks' pavements.
    kids = []
    n = 0
    walks = sorted(rng.sample(blocks, 8))
    for r, (i, j) in enumerate(walks):
        path = f"Walk_{r}"
        kids.append(obj(path, comps=[{"type": "WaypointPath", "points": ring(i, j, PAVEMENT), "corner_radius": 2}]))
        lap = 4 * 2 * PAVEMENT
        people = 3
        for k in range(people):
            n += 1
            kids.append(obj(f"Pedestrian_{n}", prefab=f"Pedestrian_{rng.randrange(3)}", comps=[
                {"type": "PathFollower", "path": path, "speed": 1.3, "start_distance": round(lap * k / people, 1)}]))
    out.append(obj("Pedestrians", children=kids))

    # Dogs at three corners, on the pavement: each chases a car that comes within 22 m of its post
    # and goes back once the car has gone.
    kids = []
    for d, (i, j) in enumerate(rng.sample(blocks, 3)):
        bx, bz = block_middle(i, j)
        sx, sz = rng.choice([-1, 1]), rng.choice([-1, 1])
        at = [bx + sx * PAVEMENT, 0, bz + sz * PAVEMENT]
        kids.append(obj(f"Dog_{d + 1}", prefab="Dog", pos=at, rot=[0, rng.randrange(360), 0]))
        kids.append(obj(f"Dog_Post_{d + 1}", pos=at, comps=[{"type": "SphereCollider", "radius": 22, "is_trigger": True},
                                                            {"type": "Enemy_Near_Trigger", "ref_animal": f"Dog_{d + 1}", "return_home": True}]))
    out.append(obj("Animals", children=kids))

    # Barrels just inside the corner of the pavement, off the pedestrians' line.
    kids = []
    corner = ROAD_PITCH / 2 - 7.6
    for b, (i, j) in enumerate(rng.sample(blocks, 8)):
        bx, bz = block_middle(i, j)
        sx, sz = rng.choice([-1, 1]), rng.choice([-1, 1])
        name = f"Town_Barrel_{b + 1}"
        kids.append(obj(name, prefab="Town_Barrel", pos=[bx + sx * corner, 0.05, bz + sz * corner], comps=[
            {"type": "Barrel_Fuse", "ref_fuse": f"{name}/Fuse", "ref_blast": f"{name}/Blast", "ref_model": f"{name}/Barrel_Model"}]))
    out.append(obj("Barrels", children=kids))

    # Amber lamps blinking together at the inner crossings, on a corner each.
    kids, lamps = [], []
    for i in range(-TOWN_HALF + 1, TOWN_HALF):
        for j in range(-TOWN_HALF + 1, TOWN_HALF):
            name = f"Junction_Lamp_{len(lamps) + 1}"
            lamps.append(f"{name}/Lamp")
            kids.append(obj(name, prefab="Junction_Lamp", pos=[cx + i * ROAD_PITCH + 8.2, 0, cz + j * ROAD_PITCH - 8.2]))
    out.append(obj("Junction_Lights", comps=[{"type": "lightsHandler", "carlights": lamps},
                                             {"type": "Day_Or_Night", "night_objects": [f"{l}/Lamp_Glow" for l in lamps]}],
                   children=kids))

    # Where the dogs can run: the town's ground between the buildings.
    half = TOWN_HALF * ROAD_PITCH + 35
    out.append(obj("Town_NavMesh", comps=[{"type": "NavMesh", "center": [cx, 0, cz], "size": [2 * half, 12, 2 * half],
                                           "cell_size": 1.0, "agent_radius": 0.5, "agent_height": 1.0}]))
    return obj("Living_Town", children=out)


# The sky by night (the sun's place taken by a pale moon) and an overcast one while it rains; the
# night's wins over the rain's.
NIGHT_SKY = {"sky_top": [0.015, 0.025, 0.07, 1], "sky_horizon": [0.09, 0.11, 0.19, 1], "fog_color": [0.05, 0.06, 0.1, 1],
             "fog_start": 90, "fog_end": 650, "sun_direction": [-0.3, -0.75, 0.55], "sun_color": [0.2, 0.24, 0.36, 1],
             "ambient": [0.15, 0.17, 0.27, 1], "exposure": 1.35}
RAIN_SKY = {"sky_top": [0.42, 0.47, 0.55, 1], "sky_horizon": [0.66, 0.69, 0.73, 1], "fog_color": [0.6, 0.63, 0.68, 1],
            "fog_start": 60, "fog_end": 700, "sun_color": [0.55, 0.56, 0.6, 1], "ambient": [0.5, 0.53, 0.58, 1]}


def day_night():
    """The buildings' fronts and the lamps' glass by day or by night, and the night's sky."""
    return obj("Day_Night", comps=[{"type": "DayAndNightHandler", "ref_bulding_materials": building_records()},
                                   {"type": "Day_Or_Night", "night_objects": ["Day_Night/Night_Sky"],
                                    "day_objects": ["Directional Light"]}], children=[
        obj("Night_Sky", active=False, comps=[{"type": "EnvironmentOverride", "environment": NIGHT_SKY, "priority": 2}])])


def weather():
    """Rain in about half of the starts: drops over the player's view, and their sound."""
    return obj("Weather", comps=[{"type": "Change_environment", "ref_rain": "Rain", "ref_audio": "Rain_Sound"}], children=[
        obj("Rain", active=False, comps=[{"type": "ParticleEmitter", "preset": "rain", "box_size": [40, 1, 40], "rate": 1300,
                                          "size": 0.035, "stretch": 0.05, "color": [0.78, 0.82, 0.92, 0.5]},
                                         {"type": "Follow_Camera", "offset": [0, 16, 12]}], children=[
            obj("Overcast", comps=[{"type": "EnvironmentOverride", "environment": RAIN_SKY, "priority": 1}])]),
        obj("Rain_Sound", comps=[{"type": "AudioSource", "enabled": False, "clip": "rain", "loop": True, "play_on_awake": True,
                                  "volume": 0.5}])])


def radar():
    """The round radar at the right of the level interface, under the camera button and beside the
    speedometer."""
    tracked = [
        {"tag": "passenger", "color": [0.3, 1, 0.4, 1], "size": 14},
        {"tag": "dest", "color": [1, 0.85, 0.1, 1], "size": 16},
        {"tag": "parking", "color": [0.2, 0.9, 1, 1], "size": 16},
        {"tag": "Fuel", "color": [1, 0.3, 0.2, 1], "size": 11},
        {"tag": "coinscheck", "color": [0.4, 1, 0.5, 1], "size": 10},
        {"tag": "coins", "color": [1, 0.85, 0.2, 1], "size": 6},
        {"tag": "Traffic", "color": [0.55, 0.7, 1, 1], "size": 10},
        {"tag": "Pedestrian", "color": [1, 1, 1, 0.8], "size": 6},
        {"tag": "Animal", "color": [1, 0.55, 0.1, 1], "size": 11},
        {"tag": "Barrel", "color": [1, 0.2, 0.1, 1], "size": 8},
    ]
    return obj("Radar", comps=[ui_rect([1, 1], [-110, -290], [180, 180]),
                               {"type": "Image", "sprite": "radar_disc", "raycast_target": False},
                               {"type": "Radar", "tracked": tracked, "radar_distance": 150, "ref_north": "Radar_North"}],
               children=[obj("Radar_Car", comps=[ui_rect([0.5, 0.5], [0, 0], [22, 22]),
                                                  {"type": "Image", "sprite": "radar_car", "raycast_target": False}]),
                         label("Radar_North", [0.5, 0.5], [0, 80], [24, 24], None, 18, (0.6, 1, 0.7, 1), key="north")])


# ---------------------------------------------------------------- stunt track decorations

def scroller_objects(items, base):
    """Arrow strips that scroll toward the ramps: on the start pad and on each jump's run-up.
    Every other strip uses Offset_Handler (laid the other way round with its picture mirrored),
    the rest ArrowMove, so both scroll forward."""
    out = []
    strips = []
    first_piece = next((it for it in items if it[0] == "piece"), None)
    if first_piece:
        # Ahead of the start points, where the driver sees it during the countdown.
        _, x, z, y, yaw, ex = first_piece
        a = math.radians(yaw)
        strips.append((x + math.sin(a) * 11, z + math.cos(a) * 11, y + 0.5, yaw))
    for kind, x, z, y, yaw, ex in items:
        if kind == "ramp":
            w, rise, L = ex
            a = math.radians(yaw)
            back = L / 2 + 7
            strips.append((x - math.sin(a) * back, z - math.cos(a) * back, y, yaw))
    for n, (x, z, y, yaw) in enumerate(strips):
        name = f"Arrows_{n + 1}"
        if n % 2 == 0:
            out.append(obj(name, pos=[x, y + 0.03, z], rot=[0, yaw - 90, 0], scale=[1.2, 1, 0.4],
                           comps=[mesh("plane", material="Road_Arrows"), {"type": "ArrowMove", "rend": base + name}]))
        else:
            out.append(obj(name, pos=[x, y + 0.03, z], rot=[0, yaw + 90, 0], scale=[1.2, 1, 0.4],
                           comps=[mesh("plane", material="Road_Arrows_Back"), {"type": "Offset_Handler"}]))
    return out


def spinner(items, side):
    """A ramp on a turntable beside the start pad, turning a degree a frame, on a base held still."""
    _, x, z, y, yaw, ex = next(it for it in items if it[0] == "piece")
    w = ex[0]
    a = math.radians(yaw)
    off = w / 2 + 9
    px, pz = x + math.cos(a) * off * side, z - math.sin(a) * off * side
    return obj("Spinner", pos=[px, y - 0.5, pz], children=[
        obj("Spinner_Base", scale=[7, 0.8, 7], comps=[mesh("cylinder", [0.3, 0.3, 0.34, 1]), {"type": "Test_Axe"}]),
        obj("Spinner_Turntable", pos=[0, 0.4, 0], rot=[-90, 0, 0], comps=[{"type": "Ramp_Rotation"}], children=[
            obj("Spinner_Ramp", rot=[90, 0, 0], scale=[4, 1.6, 5.5], comps=[mesh("ramp", material="Ramp")])])])


def road_point(center, gx, gz, along=0.0):
    """A point on the north-south road gx, at crossing gz, moved `along` metres north."""
    return [center[0] + gx * ROAD_PITCH, 0.0, center[1] + gz * ROAD_PITCH + along]


# A leg of a taxi level longer than this, along the roads, gets a fuel can half-way: a tank lasts
# 40 s, and a leg also holds the slowing down, the turns and the 4 s stop in a zone.
LONG_LEG = 300


def way_can(center, a, b, avoid):
    """The place for a fuel can half-way along the natural road route from stop a to stop b (both on
    north-south roads): along a's road to the crossing row that makes the way shortest (the one next
    to b when several do), along that row, then along b's road. Half-way on a row it moves to the
    nearest crossing, so the can stands on a north-south road or a crossing as every stop does.
    None when the leg is short. `avoid` are points (zones, the parking) it keeps away from."""
    cx, cz = center
    ax, bx = round((a[0] - cx) / ROAD_PITCH), round((b[0] - cx) / ROAD_PITCH)
    az, bz = a[2], b[2]
    if ax == bx:
        rz = None
        length = abs(az - bz)
    else:
        rows = [cz + j * ROAD_PITCH for j in range(-TOWN_HALF, TOWN_HALF + 1)]
        cost = lambda z: abs(az - z) + abs(ax - bx) * ROAD_PITCH + abs(z - bz)
        best = min(cost(z) for z in rows)
        rz = min((z for z in rows if cost(z) <= best + 1e-6), key=lambda z: abs(z - bz))
        length = best
    if length <= LONG_LEG:
        return None
    half = length / 2
    if rz is None:
        spots = [[a[0], 1.0, az + (bz - az) / 2]]
    elif half <= abs(az - rz):
        spots = [[a[0], 1.0, az + math.copysign(half, rz - az)]]
    elif half >= length - abs(bz - rz):
        spots = [[b[0], 1.0, bz + math.copysign(length - half, rz - bz)]]
    else:
        # Crossings along the row, the nearest to half-way first.
        run = half - abs(az - rz)
        step = 1 if bx > ax else -1
        crossings = [cx + (ax + i * step) * ROAD_PITCH for i in range(abs(bx - ax) + 1)]
        crossings.sort(key=lambda x: abs(abs(x - a[0]) - run))
        spots = [[x, 1.0, rz] for x in crossings]
    for s in spots:
        if all(math.hypot(s[0] - p[0], s[2] - p[2]) > 15 for p in avoid):
            return s
    return None


def taxi_level(n, k, count, center, rng):
    children = []
    passengers = []
    used = set()

    def pick():
        while True:
            p = (rng.randint(-TOWN_HALF, TOWN_HALF), rng.randint(-TOWN_HALF + 1, TOWN_HALF - 1))
            if p not in used:
                used.add(p)
                return p

    sg = pick()
    s = road_point(center, sg[0], sg[1], 10)
    starts = [[s[0] - 3, 0.6, s[2]], [s[0] + 3, 0.6, s[2]]]
    stop_points = []
    for p in range(1, count + 1):
        pg, dg = pick(), pick()
        pick_at = road_point(center, pg[0], pg[1], 25)
        # A destination is waited in for 4 s, so it lies on a crossing: traffic turns right round
        # the blocks' corners and never drives through a crossing's middle, while halfway along a
        # block a car standing in its lane would stop the traffic behind it. (A pick-up is only
        # passed, on the passenger's side, and traffic leaves that lane alone.)
        dest_at = road_point(center, dg[0], dg[1], 0)
        stop_points.append((pick_at, dest_at))
        bonus = round(22 - k + 6 * p, 1)
        cash = 40 + 10 * k + 20 * p
        base = f"Level_{n}/"
        # Every stop holds a fuel can: the town is wide, and a tank lasts 40 s, so a good run
        # refills at each pick-up and each destination (the destination's can shows with it).
        # The pick-up's can stands just beside the passenger, where a car that takes them on
        # passes, not in the middle of the road.
        children.append(obj(f"Pickup_Zone_{p}", tag="start", pos=[pick_at[0], 0, pick_at[2]],
                            comps=[box_col([10, 3, 10], trigger=True, center=[0, 1.5, 0])], children=[
                                obj("Pickup_Mark", pos=[0, 0.05, 0], comps=[mesh("plane", [0.2, 0.5, 1, 0.5])]),
                                obj("Pickup_Fuel", prefab="FuelCan", pos=[4.5, 1.0, 0])]))
        children.append(obj(f"Dest_{p}", tag="dest", active=False, pos=[dest_at[0], 0, dest_at[2]],
                            comps=[box_col([10, 3, 10], trigger=True, center=[0, 1.5, 0])], children=[
                                obj("Dest_Mark", pos=[0, 0.05, 0], comps=[mesh("plane", [1, 0.6, 0.1, 0.6])]),
                                obj("Dest_Beacon", pos=[0, 6, 0], scale=[1, 12, 1], comps=[mesh("cylinder", [1, 0.6, 0.1, 0.5])]),
                                obj("Dest_Fuel", prefab="FuelCan", pos=[0, 1.0, 0])]))
        children.append(obj(f"Passenger_Out_{p}", pos=[dest_at[0] + 12, 0, dest_at[2] + 12]))
        children.append(obj(f"Passenger_{p}", prefab="Passenger", active=(p == 1), pos=[pick_at[0] + 6, 0, pick_at[2]], comps=[
            {"type": "Passenger_Controller", "ref_self_Starting_POS": base + f"Pickup_Zone_{p}",
             "ref_self_Dest_POS": base + f"Dest_{p}", "ref_self_Bonus": bonus, "ref_self_Reward_Cash": cash,
             "ref_passenger_skin": base + f"Passenger_{p}/Skin", "Passenger_out_position": base + f"Passenger_Out_{p}",
             "lets_Go_sound": "voice_0", "thankyou_sound": "thankyou_sound", "money_Collect_sound": "money_Collect_sound"}]))
        passengers.append({"ref_passenger_Starting_POS": [base + f"Pickup_Zone_{p}"], "ref_passenger_Dest_POS": [base + f"Dest_{p}"],
                           "ref_passenger_Bonus": bonus, "ref_Passenger_Cash": cash})
    pg = pick()
    park = road_point(center, pg[0], pg[1], 0)
    children.append(obj("Parking", prefab="ParkingZone", pos=park))
    # A can half-way along every long leg of the natural route, named after the stop it leads to.
    stops = [("", s)]
    for p, (pick_at, dest_at) in enumerate(stop_points, 1):
        stops += [(f"Passenger_{p}", pick_at), (f"Dest_{p}", dest_at)]
    stops.append(("Parking", park))
    avoid = [pt for _, pt in stops]
    for (_, a), (to, b) in zip(stops, stops[1:]):
        if (at := way_can(center, a, b, avoid)) is not None:
            children.append(obj(f"Way_Fuel_{to}", prefab="FuelCan", pos=at))
    # A few coins and a can along the roads so the town levels pay a little too.
    for c in range(8):
        rp = road_point(center, sg[0], sg[1], 20 + 6 * c)
        children.append(obj(f"Coin_{c + 1}", prefab="Coin", pos=[rp[0], 1.0, rp[2]]))
    fx = road_point(center, sg[0], sg[1], 80)
    children.append(obj("Fuel_1", prefab="FuelCan", pos=[fx[0], 1.0, fx[2]]))
    drive_time = 60 + 35 * count - 2 * k
    return level_root(n, starts, drive_time, passengers, children)


# ---------------------------------------------------------------- shared scene parts

def ui_rect(anchor, pos, size, pivot=None):
    r = {"type": "UiRect", "anchor_min": anchor, "anchor_max": anchor, "position": pos, "size": size}
    if pivot:
        r["pivot"] = pivot
    return r


def label(name, anchor, pos, size, text, font=32, color=(1, 1, 1, 1), active=None, extra=None, align="center", key=None,
          fit=False, value=None, shadow=True):
    """A label with the skin's soft text shadow; with `key` (an identifier: "fuel", "gpaused" ...) it
    is themed and `text` may be None; with `value` it shows that value (a number) in the language's
    digits."""
    if value is not None:
        text = str(value)
    lab = {"type": "Label", "text": english(key) if key else text, "font_size": font, "alignment": align,
           "color": list(color)}
    if key or fit:
        lab["shrink_to_fit"] = True  # other languages run longer
    lab.update(skin.label_extra(shadow))
    comps = [ui_rect(anchor, pos, size), lab]
    if key:
        comps.append(text_component(key))
    elif value is not None:
        comps.append(value_component(value))
    if extra:
        comps += extra
    return obj(name, active=active, comps=comps)


def icon(name, anchor, pos, size, which, color=(1, 1, 1, 1)):
    return obj(name, comps=[ui_rect(anchor, pos, size), skin.icon(which, color)])


def gauge(name, anchor, pos, size, color, active=None, children=None, fill=1.0, meaning=None):
    """A gauge's fill: the skin's rounded bar, cut from the left by its fill amount. With `meaning`
    ("fuel", "parking", "multiplier", "health") its colour follows the saved palette (the colour
    given is what the scene file shows)."""
    comps = [ui_rect(anchor, pos, size), skin.bar_fill(color, fill)]
    if meaning:
        comps.append({"type": "Palette_Color", "meaning": meaning})
    return obj(name, active=active, comps=comps, children=children)


def gauge_frame(name, anchor, pos, size, gauge_name, color, key, which, caption_color=(1, 1, 1, 0.9), fill=1.0,
                meaning=None):
    """A gauge in its groove with an icon at its left and a small themed caption over it."""
    w, h = size
    return obj(name, comps=[ui_rect(anchor, pos, size), skin.bar_back()], children=[
        gauge(gauge_name, [0.5, 0.5], [0, 0], [w - 8, h - 8], color, fill=fill, meaning=meaning),
        label(name.replace("_Frame", "") + "_Label", [0.5, 0.5], [0, 1], [w - 8, h], None, 18, caption_color, key=key),
        icon(name + "_Icon", [0, 0.5], [-24, 0], [40, 40], which)])


def button(name, anchor, pos, size, text, calls, color=(0.95, 0.6, 0.1, 1), extra=None, which=None, font=30, key=None):
    """A raised skin button with its caption as first child (themed with `key`) and an icon (when
    given) at the caption's left, or alone in the middle when there is no caption."""
    comps = [ui_rect(anchor, pos, size), skin.button_face(color), {"type": "Button", "on_click": calls, **skin.BUTTON_TINTS}]
    own = button_component(key) if key else None
    if own:
        comps.append(own)
    if extra:
        comps += extra
    w, h = size
    caption = english(key) if key else text
    kids = []
    if which and caption:
        side = min(42, h * 0.55)
        kids.append(label(name + "_Label", [0.5, 0.5], [side / 2 + 6, 3], [w - side - 20, h], caption, font,
                          key=None if own else key, fit=bool(key)))
        kids.append(icon(name + "_Icon", [0, 0.5], [14 + side / 2, 3], [side, side], which))
    elif which:
        kids.append(icon(name + "_Icon", [0.5, 0.5], [0, 3], [h * 0.55, h * 0.55], which))
    else:
        kids.append(label(name + "_Label", [0.5, 0.5], [0, 3], size, caption, font, key=None if own else key,
                          fit=bool(key)))
    return obj(name, comps=comps, children=kids)


def dialog_call(arg):
    return [{"target": "Scene_Organiser", "method": "Game_Dialouge", "arg": arg}]


DIALOG_ICONS = {"Resume": "play", "Restart": "restart", "Home": "home", "Watch_Replay": "video"}  # "NEXT >" has its arrow


def dialog(name, title_key, buttons, color, extra=None, calls=dialog_call, comps=()):
    """A level dialog: the view dimmed, a panel in the dialog's colour with its themed title, the
    `extra` pieces (the panel grows to make room for them between title and buttons, 60 px each)
    and its buttons: (name, key) pairs whose clicks make `calls(name)`, or (name, key, calls) for
    other calls. `comps` go on the dialog's own object."""
    width = max(560, 250 * len(buttons) + 60)
    height = 330 + 60 * len(extra or []) + (10 if extra else 0)
    kids = [label(name + "_Title", [0.5, 0.5], [0, height / 2 - 70], [width - 40, 90], None, 56, key=title_key)]
    kids += extra or []
    for i, b in enumerate(buttons):
        bname, key = b[0], b[1]
        clicks = b[2] if len(b) > 2 else calls(bname)
        kids.append(button(bname, [0.5, 0.5], [(i - (len(buttons) - 1) / 2) * 250, 120 - height / 2], [230, 90], None,
                           clicks, (0.2, 0.62, 0.3, 1) if i == 0 else (0.22, 0.45, 0.85, 1),
                           which=DIALOG_ICONS.get(bname), key=key))
    tint = [0.1 + 0.7 * c for c in color[:3]]  # the dialog's hue over the skin's night blue
    tint = [t + b for t, b in zip(tint, (0.02, 0.04, 0.12))]
    panel = obj(name + "_Panel", comps=[ui_rect([0.5, 0.5], [0, 0], [width, height]), skin.panel(tint + [0.94])],
                children=kids)
    return obj(name, active=False, comps=[ui_rect([0, 0], [0, 0], [0, 0]) | {"anchor_max": [1, 1]},
                                          {"type": "Image", "color": [0, 0, 0, 0.45]}, *comps], children=[panel])


def cash_panel(anchor, pos, name="Cash_Panel"):
    """The cash counter on its panel with the coin icon; its label is "Cash_Text"."""
    return obj(name, comps=[ui_rect(anchor, pos, [290, 62]), skin.panel([0.05, 0.07, 0.14, 0.72], shadow=False,
                                                                      raycast_target=False)], children=[
        icon("Cash_Icon", [0, 0.5], [34, 0], [46, 46], "gold", (1, 0.85, 0.2, 1)),
        label("Cash_Text", [0.5, 0.5], [24, 0], [220, 60], None, 36, (1, 0.85, 0.2, 1), value="0金币")])


def hud_panel(name, anchor, pos, size, children=None, active=None):
    """A dark see-through panel behind a group of the display (a counter, a hint)."""
    return obj(name, active=active, comps=[ui_rect(anchor, pos, size), skin.panel([0.05, 0.07, 0.14, 0.72], shadow=False,
                                                                                  raycast_target=False)],
               children=children)


def speedometer(anchor, pos):
    size = 180
    return obj("Speedometer", comps=[ui_rect(anchor, pos, [size, size]),
                                     {"type": "Image", "sprite": "ui_speedometer", "color": [1, 1, 1, 1], "raycast_target": False},
                                     {"type": "Speedometer", "needle": "Speedometer/Speed_Needle",
                                      "readout": "Speedometer/Speed_Readout", "max_kmh": 200}], children=[
        obj("Speed_Needle", comps=[ui_rect([0.5, 0.5], [0, 0], [18, size * 0.9]),
                                   {"type": "Image", "sprite": "ui_needle", "color": [1, 1, 1, 1], "raycast_target": False}]),
        label("Speed_Readout", [0.5, 0.5], [0, -42], [120, 40], "0", 34),
        label("Speed_Unit", [0.5, 0.5], [0, -68], [120, 24], "km/h", 16, (1, 1, 1, 0.8)),
    ])


def drive_controls_prefab():
    """The on-screen driving controls (the Drive_Controls component runs them): a steering wheel
    dragged round, a tilt hint, left and right buttons, and the two pedals."""
    full = {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0], "size": [0, 0]}

    def rect(anchor, pos, size, pivot):
        return {"type": "UiRect", "anchor_min": anchor, "anchor_max": anchor, "pivot": pivot, "position": pos, "size": size}

    dark = [0.08, 0.09, 0.13, 0.7]

    def pad(name, pos, which):
        return obj(name, comps=[rect([0, 0], pos, [140, 140], [0, 0]), skin.button_face(dark)],
                   children=[obj(name + "_Icon", comps=[rect([0.5, 0.5], [0, 4], [70, 70], [0.5, 0.5]), skin.icon(which)])])

    def pedal(name, pos, size, sprite, key):
        return obj(name, comps=[rect([1, 0], pos, size, [1, 0]),
                                {"type": "Image", "sprite": sprite, "color": [1, 1, 1, 1], "preserve_aspect": True}],
                   children=[obj(name + "_Label", comps=[rect([0.5, 0], [0, 8], [size[0], 30], [0.5, 0]),
                                                         {"type": "Label", "text": english(key), "shrink_to_fit": True,
                                                          "font_size": 20, "alignment": "center", "color": [1, 1, 1, 0.9],
                                                          **skin.TEXT_SHADOW}, text_component(key)])])

    return obj("Drive_Controls", comps=[full, {"type": "Drive_Controls", "held_color": [1, 0.72, 0.45, 1]}], children=[
        obj("Wheel", comps=[rect([0, 0], [165, 165], [260, 260], [0.5, 0.5]),
                            {"type": "Image", "sprite": "drive_wheel", "color": [1, 1, 1, 1]}], children=[
            obj("Wheel_Knob", comps=[rect([0.5, 0.5], [0, 101], [44, 44], [0.5, 0.5]),
                                     {"type": "Image", "sprite": "drive_knob", "color": [1, 1, 1, 1], "raycast_target": False}])]),
        obj("Tilt_Hint", comps=[rect([0, 0], [30, 30], [300, 100], [0, 0]), skin.panel(dark, shadow=False, raycast_target=False)],
            children=[
                obj("Tilt_Label", comps=[rect([0.5, 1], [0, -8], [300, 40], [0.5, 1]),
                                         {"type": "Label", "text": english("tilt"), "shrink_to_fit": True, "font_size": 26,
                                          "alignment": "center", "color": [1, 1, 1, 1], **skin.TEXT_SHADOW},
                                         text_component("tilt")]),
                obj("Tilt_Track", comps=[rect([0.5, 0], [0, 22], [260, 14], [0.5, 0]), skin.bar_back()], children=[
                    obj("Tilt_Marker", comps=[rect([0.5, 0.5], [0, 0], [26, 36], [0.5, 0.5]),
                                              skin.picture("ui_button", [0.98, 0.56, 0.1, 1], raycast_target=False,
                                                           border_scale=0.5)])])]),
        obj("Buttons", comps=[full], children=[
            pad("Left", [30, 30], "left"),
            pad("Right", [190, 30], "right"),
            pedal("Brake", [-300, 30], [130, 130], "ui_pedal_brake", "brake"),
            pedal("Gas", [-160, 30], [120, 190], "ui_pedal_gas", "gas"),
        ]),
    ])


def canvas():
    tl, tr, tc, bl, br, c = [0, 1], [1, 1], [0.5, 1], [0, 0], [1, 0], [0.5, 0.5]
    anim_cash = {"type": "Animator", "states": [{"name": "cash_Anim_1", "length": 0.9, "tracks": [
        {"position": [[0, 0, 120, 0], [0.9, 0, 220, 0]], "opacity": [[0, 1], [0.9, 0]]}]}]}
    hud = [
        # Speed lines first, under everything: they show only in slow motion.
        obj("Speed_Lines", comps=[ui_rect([0, 0], [0, 0], [0, 0]) | {"anchor_max": [1, 1]},
                                  {"type": "Image", "sprite": "ui_speed_lines", "color": [1, 1, 1, 0], "raycast_target": False},
                                  {"type": "Speed_Lines"}]),
        cash_panel(tl, [175, -44]),
        label("Anim_Cash", c, [0, 120], [300, 80], "", 48, (1, 0.85, 0.2, 1), active=False, extra=[anim_cash]),
        hud_panel("Drive_Time_Panel", tc, [0, -44], [200, 66], [icon("Drive_Time_Icon", [0, 0.5], [32, 0], [40, 40], "clock")]),
        label("Drive_Time", tc, [18, -42], [160, 60], "", 44),
        label("countDown_txt", c, [0, 60], [500, 200], "", 140, (1, 0.9, 0.3, 1)),
        label("Distance_Text", tc, [0, -104], [300, 44], "", 30),
        label("Counter_Timer", c, [0, -40], [200, 120], "", 90, active=False),
        # Shown from code while the car stands in the parking with fares still to deliver.
        label("Park_Hint", tc, [0, -150], [780, 56], "", 30, (1, 0.95, 0.6, 1), active=False,
              extra=[skin.panel([0.05, 0.07, 0.14, 0.8], shadow=False, raycast_target=False)]),
        gauge_frame("Fuel_Frame", tl, [210, -108], [290, 34], "FuelBar", (1, 0.45, 0.1, 1), "fuel", "fuel", meaning="fuel"),
        obj("CoinsBar", comps=[ui_rect(tl, [210, -150], [290, 30]), skin.bar_back()], children=[
            gauge("Doublecoins", [0.5, 0.5], [0, 0], [282, 22], (1, 0.85, 0.2, 1), fill=0.0, meaning="multiplier"),
            label("Doublecoins_Label", [0.5, 0.5], [0, 1], [282, 30], None, 20, value="x2"),
            icon("CoinsBar_Icon", [0, 0.5], [-24, 0], [38, 38], "gold", (1, 0.85, 0.2, 1))]),
        gauge_frame("Timer_Frame", c, [14, -160], [300, 32], "timerBar", (0.25, 0.9, 0.35, 1), "park", "flag",
                    meaning="parking"),
        gauge_frame("Health_Frame", tr, [-215, -44], [250, 30], "Health_Bar", (0.3, 0.9, 0.35, 1), "health", "health",
                    meaning="health"),
        # What the passengers say, written out while it is heard (when subtitles are on).
        obj("Subtitles", comps=[{"type": "Subtitles", "line": "Subtitle_Text"}], children=[
            label("Subtitle_Text", [0.5, 0], [0, 250], [1000, 56], "", 34, active=False, fit=True,
                  extra=[skin.panel([0.03, 0.04, 0.08, 0.72], shadow=False, raycast_target=False)])]),
        button("Pause", tr, [-52, -46], [80, 80], "", dialog_call("Pause"), (0.95, 0.55, 0.1, 1), which="pause"),
        button("ChangeCamera", tr, [-52, -140], [80, 80], "", dialog_call("ChangeCamera"), (0.22, 0.45, 0.85, 1),
               which="video"),
        speedometer(br, [-330, 330]),
        button("DriveMode", br, [-80, 60], [130, 70], None, [{"target": "DriveMode", "method": "ChangeDriveMode"}],
               (0.22, 0.45, 0.85, 1), extra=[{"type": "GPButtonsHandler"}], font=26, key="drive_mode"),
    ]
    dialogs = [
        dialog("Game_Paused", "gpaused", [("Resume", "resume"), ("Restart", "restart"), ("Home", "home")], (0, 0, 0, 0.6)),
        # The run's time and how it stands against the best run are set from code at the finish.
        dialog("Game_Completed", "gcompleted", [("Nextlevel", "next"), ("Restart", "restart"), ("Home", "home"), WATCH],
               (0.05, 0.2, 0.05, 0.7),
               extra=[label("Run_Time", [0.5, 0.5], [0, 82], [1000, 50], "", 36, (1, 0.95, 0.7, 1), fit=True),
                      label("Best_Time", [0.5, 0.5], [0, 36], [1000, 44], "", 28, (0.85, 1, 0.85, 1), fit=True)]),
        # The reason is set from code when the dialog opens (out of fuel, time up, ...).
        dialog("Game_Failed", "gfailed", [("Restart", "restart"), ("Home", "home"), WATCH], (0.25, 0.02, 0.02, 0.7),
               extra=[label("Fail_Reason", [0.5, 0.5], [0, 40], [700, 50], "", 34, (1, 0.85, 0.6, 1), fit=True)]),
        obj("loading_Screen", active=False, comps=[ui_rect([0, 0], [0, 0], [0, 0]) | {"anchor_max": [1, 1]},
                                                    {"type": "Image", "sprite": "ui_background", "color": [0.55, 0.6, 0.75, 1]}],
            children=[label("loading_Text", c, [0, 0], [500, 80], None, 48, key="loading")]),
    ]
    # The on-screen wheel, pedals and buttons sit below the gauges and above nothing else.
    controls = [{"prefab": "Drive_Controls"}]
    fade = obj("Screen_Fade", comps=[ui_rect([0, 0], [0, 0], [0, 0]) | {"anchor_max": [1, 1]},
                                     {"type": "Image", "color": [0.02, 0.03, 0.08, 0], "raycast_target": False},
                                     {"type": "Fader", "watch": ["Game_Paused", "Game_Completed", "Game_Failed", "loading_Screen",
                                                                 "Replay_View"]}])
    # The replay viewer comes last but for the fade, over everything, and hides the rest of the
    # canvas while it is open.
    return obj("Level_Canvas", comps=[{"type": "Canvas", "sort_order": 1}],
               children=controls + hud + [radar()] + dialogs + [replay_viewer(), fade])


# The dialogs' button that plays the run just ended.
WATCH = ("Watch_Replay", "replay", [{"target": "Replay_Viewer", "method": "Watch_Last"}])
REPLAY_SPEEDS = ["0.25×", "0.5×", "1×", "2×", "4×"]


def replay_viewer():
    v = "Replay_Viewer"
    call = lambda method, arg=None: [{"target": v, "method": method} | ({"arg": arg} if arg is not None else {})]
    dark = (0.03, 0.04, 0.07, 0.72)
    bl, br, bc, tc, c = [0, 0], [1, 0], [0.5, 0], [0.5, 1], [0.5, 0.5]
    speeds = [button(f"Replay_Speed_{i}", bl, [250 + i * 100, 55], [92, 64], t, call("Set_Speed", i), (0.6, 0.8, 1, 1))
              for i, t in enumerate(REPLAY_SPEEDS)]
    scrub = obj("Replay_Scrub", comps=[ui_rect(bc, [-130, 128], [960, 24]), {"type": "Image", "color": [0.8, 0.84, 0.9, 1]},
                                       {"type": "Slider", "min_value": 0, "max_value": 1, "value": 0,
                                        "on_value_changed": [{"target": v, "method": "Scrub"}],
                                        "fill_rect": "Replay_Scrub/Replay_Scrub_Fill",
                                        "handle_rect": "Replay_Scrub/Replay_Scrub_Handle"}], children=[
        obj("Replay_Scrub_Fill", comps=[{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 1], "pivot": [0, 0.5],
                                         "position": [0, 0], "size": [0, 0]}, {"type": "Image", "color": [0.98, 0.56, 0.1, 1]}]),
        obj("Replay_Scrub_Handle", comps=[ui_rect([0, 0.5], [0, 0], [30, 46]), {"type": "Image", "color": [1, 1, 1, 1]}])])
    bar = obj("Replay_Bar", comps=[{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
                                    "position": [0, 0], "size": [0, 170]}, {"type": "Image", "color": list(dark)}], children=[
        scrub,
        label("Replay_Time", br, [-150, 128], [260, 44], "0:00.0 / 0:00.0", 30),
        button("Replay_Play", bl, [110, 55], [120, 80], "II", call("Play_Pause"), (0.95, 0.6, 0.1, 1)),
        *speeds,
        # Its caption names the camera in force, set from code.
        button("Replay_Camera", bl, [850, 55], [240, 64], "", call("Toggle_Camera"), (0.6, 0.8, 1, 1)),
        obj("Replay_Zoom", active=False, children=[
            button("Replay_Zoom_In", br, [-60, 215], [64, 64], "+", call("Zoom", 1), (0.6, 0.8, 1, 1)),
            button("Replay_Zoom_Out", br, [-134, 215], [64, 64], "−", call("Zoom", -1), (0.6, 0.8, 1, 1))]),
        button("Replay_Close", br, [-120, 55], [200, 64], None, call("Close"), (0.86, 0.26, 0.24, 1), key="close"),
    ])
    top = obj("Replay_Top", comps=[{"type": "UiRect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
                                    "position": [0, 0], "size": [0, 110]}, {"type": "Image", "color": list(dark)}], children=[
        label("Replay_Title", tc, [0, -34], [900, 52], "", 42, (1, 0.9, 0.5, 1), fit=True),
        label("Replay_Subtitle", tc, [0, -82], [900, 36], "", 28, fit=True)])
    panel = obj("Replay_View", active=False, comps=[{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
                                                     "position": [0, 0], "size": [0, 0]}], children=[
        top, bar,
        label("Replay_Outcome", c, [0, 60], [1000, 90], "", 48, (1, 0.95, 0.7, 1), active=False, fit=True,
              extra=[{"type": "Image", "color": list(dark), "raycast_target": False}]),
        label("Replay_Free_Hint", bl, [470, 215], [900, 44], None, 26, active=False, key="replay_free_hint",
              extra=[{"type": "Image", "color": list(dark), "raycast_target": False}]),
    ])
    return obj(v, comps=[{"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
                          "size": [0, 0]},
                         {"type": "Replay_Viewer", "panel": "Replay_View", "play_text": "Replay_Play/Replay_Play_Label",
                          "speed_buttons": [f"Replay_Speed_{i}" for i in range(len(REPLAY_SPEEDS))],
                          "scrub": "Replay_Scrub", "time_text": "Replay_Time", "title_text": "Replay_Title",
                          "subtitle_text": "Replay_Subtitle", "outcome_text": "Replay_Outcome",
                          "camera_text": "Replay_Camera/Replay_Camera_Label", "free_hint": "Replay_Free_Hint",
                          "zoom_buttons": "Replay_Zoom", "chase_camera": "Main Camera", "free_camera": "Free_Camera"}],
               children=[panel])


def car_instance(i, taxi):
    p = f"Car_{i}/"
    return obj(f"Car_{i}", prefab=f"Car_{i}", pos=[0, 0.6, 0], comps=[
        {"type": "Vortel", "car": f"Car_{i}", "rotate_path": "Section_Pivots/Section_rotate_path",
         "rotate_path1": "Section_Pivots/Section_rotate_path1", "rotate_path2": "Section_Pivots/Section_rotate_path2",
         "rotate_path3": "Section_Pivots/Section_rotate_path3", "stuntcamera": "Stunt_Camera",
         "Game_completed": "Game_Completed", "me": "Scene_Organiser", "timerBar": "timerBar", "FuelBar": "FuelBar",
         "Doublecoins": "Doublecoins", "CoinsBar": "CoinsBar", "circlecam": f"Car_{i}", "countDownTimerTxt": "countDown_txt"},
        {"type": "Player_Handler", "frontlite1": p + "Headlight_L", "frontlite2": p + "Headlight_R",
         "counter_timer": "Counter_Timer", "is_passenger_in": taxi, "ref_Player_distance_text": "Distance_Text",
         "passenger_Drop_position": p + "Drop_Position", "Arrow": p + "Arrow", "Health_Image": "Health_Bar",
         "firstCamera": "Main Camera", "circleCamera": "Stunt_Camera", "secondCamera": p + "Second_Camera",
         "inner_View_camera": p + "Inner_Camera", "dashboard": p + "Dashboard", "camera_Parent": p + "Camera_Parent"},
    ])


def bottom_ground(name, x0, z0, x1, z1, y=0.0):
    v = [[x0, y, z0], [x1, y, z0], [x1, y, z1], [x0, y, z1]]
    return obj(name, tag="BottomCollider", comps=[{"type": "MeshCollider", "vertices": v, "triangles": [0, 2, 1, 0, 3, 2]}],
               children=[dressing.sea_look(name, x0, z0, x1, z1, y)])


def section_pivots():
    kids = []
    for s in SECTION_ORDER:
        point, cam_yaw, rot = SECTIONS[s]
        fx, fz = math.sin(math.radians(cam_yaw)), math.cos(math.radians(cam_yaw))
        cx, cz = point[0] + fx * CAMERA_REACH, point[2] + fz * CAMERA_REACH
        # The decoration the section turns: an arch over the jump, already at its section angle.
        kids.append(obj(f"Section_{s}", pos=[cx, point[1] - 4, cz], rot=rot, children=[
            obj("Arch_L", pos=[-12, 6, 0], scale=[1.2, 12, 1.2], comps=[mesh("Gate_Post", material="Scenery")]),
            obj("Arch_R", pos=[12, 6, 0], scale=[1.2, 12, 1.2], comps=[mesh("Gate_Post", material="Scenery")]),
            obj("Arch_Top", pos=[0, 12.5, 0], scale=[25, 1.2, 1], comps=[mesh("box", material="Finish_Line")])]))
    return obj("Section_Pivots", children=kids)


def scene(levels, taxi, env, extra_world, passenger_types, tail=()):
    objs = [
        # The theme holder comes with every level scene too (for a level loaded first, as the tests
        # do); when the menu's holder is already live this one removes itself.
        obj("UI_Theme", comps=[{"type": "UI_Theme", "ref_Text_Font": ["sans-serif", "DejaVu Sans", "Noto Sans CJK SC",
                                                                      "Noto Sans Arabic"]}]),
        obj("Directional Light", rot=[50, -30, 0], comps=[{"type": "Light", "light_type": 0, "intensity": 1.1, "shadows": True}]),
        obj("Main Camera", pos=[0, 20, -10], comps=[{"type": "Camera", "far": 1500},
                                                   {"type": "Vehicle_Camera", "cars": CAR_PATHS}]),
        obj("Stunt_Camera", pos=[0, 20, 0], comps=[{"type": "Camera", "enabled": False, "fov": 65, "far": 1500}]),
        # The replay viewer's camera that the player turns round the car.
        obj("Free_Camera", pos=[0, 20, 0], comps=[{"type": "Camera", "enabled": False, "fov": 60, "far": 1500}]),
        obj("Scene_Organiser", comps=[{"type": "Scene_Organiser", "ref_mission_organiser": "Mission_Organiser",
                                       "ref_selected_player": CAR_PATHS,
                                       "ref_passengers_types": [f"Passenger_Types/{t}" for t in passenger_types],
                                       "barell_effect": "Explosion", "ref_Cash_text": "Cash_Text", "ref_Anim_Cash": "Anim_Cash",
                                       "Game_Paused": "Game_Paused", "Game_Completed": "Game_Completed",
                                       "Game_Failed": "Game_Failed", "loading_Screen": "loading_Screen"}]),
        obj("Mission_Organiser", comps=[{"type": "Mission_Organiser", "ref_Organiser": ["Level_Organiser"]}]),
        obj("Level_Organiser", comps=[{"type": "Level_Organiser", "ref_level_Metas": [f"Level_{n}" for n in range(1, 11)]}]),
        # Records every run, keeps it as a replay and brings the best run's ghost.
        obj("Run_Recorder", comps=[{"type": "Run_Recorder", "run_time_text": "Game_Completed/Run_Time",
                                    "best_time_text": "Game_Completed/Best_Time"}]),
        obj("Passenger_Types", children=[obj(t, prefab="Passenger", active=False) for t in passenger_types]),
        section_pivots(),
    ] + extra_world + levels + [car_instance(i, taxi) for i in range(len(CARS))] + [canvas()] + list(tail)
    return {"environment": env, "objects": objs}


def count_objects(doc):
    n = 0
    stack = list(doc["objects"])
    while stack:
        o = stack.pop()
        n += 1
        stack.extend(o.get("children", []))
    return n


def main():
    rng = random.Random(4)
    pdir = os.path.join(CONTENT, "prefabs")
    for name, doc in prefabs().items():
        write(os.path.join(pdir, name + ".json"), doc, f"Prefab {name}.")
    for name, fields in MATERIALS.items():
        path = os.path.join(CONTENT, "materials", name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(fields, f)
            f.write("\n")
    write_living_materials()
    for name, doc in town_prefabs().items():
        write(os.path.join(pdir, name + ".json"), doc, f"Prefab {name}.")

    sky = {"sky_top": [0.25, 0.5, 0.9, 1], "sky_horizon": [0.75, 0.86, 0.97, 1], "fog_color": [0.75, 0.86, 0.97, 1],
           "fog_start": 250, "fog_end": 1400}
    types = ["Passenger_Type_0", "Passenger_Type_1", "Passenger_Type_2"]
    report = []

    # Mission 1: stunt tracks; levels 1 and 2 have their own regions, the rest meet the cameras.
    levels = []
    points = []
    for n in range(1, 11):
        section = SECTION_ORDER[(n - 3) % 4] if n >= 3 else None
        origin = {1: (200, -200), 2: (420, -200)}.get(n, (0, 0))
        lv, length = stunt_level(n, n, section, origin, rng, spin=n in (2, 5, 8), track_points=points)
        levels.append(lv)
        report.append(f"Mission1 Level_{n}: {length:.0f} m, section {section}")
    world = [bottom_ground("Bottom_Ground", -1600, -2200, 900, 1600), dressing.scenery(points, 11), dressing.horizon(points)]
    doc = scene(levels, False, sky, world, types, tail=[day_night(), weather()])
    write(os.path.join(CONTENT, "scenes", "Mission1.json"), doc, "Mission 1: stunt tracks in the air, ten levels.")
    report.append(f"Mission1: {count_objects(doc)} objects")

    # Mission 2: taxi levels in the town.
    center = (0, 0)
    levels = []
    for n in range(1, 11):
        count = [1, 1, 2, 1, 2, 2, 3, 2, 3, 3][n - 1]
        levels.append(taxi_level(n, n, count, center, rng))
    world = [town(center, rng), bottom_ground("Bottom_Ground", -1200, -1200, 1200, 1200, -30)]
    doc = scene(levels, True, sky | {"fog_start": 150, "fog_end": 900}, world, types,
                tail=[living_town(center, levels, 12), day_night(), weather()])
    write(os.path.join(CONTENT, "scenes", "Mission2.json"), doc, "Mission 2: taxi levels in a small town, ten levels.")
    report.append(f"Mission2: {count_objects(doc)} objects")

    # Mission 3: stunt and taxi levels in turn; the town stands east of the stunt region.
    center = (1400, -300)
    levels = []
    points = []
    for n in range(1, 11):
        if n % 2 == 1:
            section = SECTION_ORDER[(n // 2 - 1) % 4] if n >= 3 else None
            lv, length = stunt_level(n, 2 + n // 2 + n // 3, section, (200, -200), rng, track_points=points)
            levels.append(lv)
        else:
            levels.append(taxi_level(n, n, 1 + (n >= 6) + (n >= 10), center, rng))
    world = [town(center, rng), bottom_ground("Bottom_Ground", -1600, -2200, 1000, 1600),
             bottom_ground("Bottom_Ground_Town", 1000, -1200, 1900, 600, -30),
             dressing.scenery(points, 13, keep_out=(1000, -1200, 1900, 600)), dressing.horizon(points)]
    doc = scene(levels, True, sky | {"fog_color": [0.8, 0.78, 0.72, 1], "sky_horizon": [0.85, 0.8, 0.7, 1]}, world, types,
                tail=[living_town(center, levels, 13), day_night(), weather()])
    write(os.path.join(CONTENT, "scenes", "Mission3.json"), doc, "Mission 3: stunt and taxi levels mixed, ten levels.")
    report.append(f"Mission3: {count_objects(doc)} objects")
    print("\n".join(report))


if __name__ == "__main__":
    main()
