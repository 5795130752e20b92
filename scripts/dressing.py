"""How the levels look, beside what they do (scripts/make_levels.py builds the play): the track's
surfaces, pillars under the air tracks, the start gate and the chequered finish, the parking bay's
marks and glow, the sea, and islands with trees and rocks.

Nothing here is solid or a trigger: what the car touches stays as the level script makes it, so
dressing a level never changes how it drives. Scenery has its own random numbers for the same
reason: the levels' layouts do not move when the dressing changes.
"""
import math
import random

# Materials of the world (content/materials), written with the level script's own.
MATERIALS = {
    "Track": {"color": [1, 1, 1, 1], "texture": "world_asphalt_track", "tile_metres": [0, 10], "specular": 0.08},
    "Track_Pad": {"color": [1, 1, 1, 1], "texture": "world_asphalt", "tile_metres": [8, 8], "specular": 0.08},
    "Rail": {"color": [1, 1, 1, 1], "texture": "world_barrier", "tile_metres": [4, 0], "specular": 0.3},
    "Ramp": {"color": [1, 1, 1, 1], "texture": "world_ramp", "tile_metres": [0, 0], "specular": 0.2},
    "Finish_Line": {"color": [1, 1, 1, 1], "texture": "world_chequer", "tile_metres": [0, 0], "specular": 0.1},
    "Banner_Start": {"color": [1, 1, 1, 1], "texture": "world_banner_start", "tile_metres": [0, 0], "unlit": True},
    "Banner_Finish": {"color": [1, 1, 1, 1], "texture": "world_banner_finish", "tile_metres": [0, 0], "unlit": True},
    "Parking_Bay": {"color": [1, 1, 1, 1], "texture": "world_parking", "transparent": True, "specular": 0},
    "Parking_Glow": {"color": [0.35, 1, 0.45, 0.55], "texture": "world_glow", "tile_metres": [0, 0], "unlit": True,
                     "transparent": True, "emissive": [0.1, 0.35, 0.12, 1]},
    "Sea": {"color": [0.07, 0.3, 0.42, 1], "water": True, "receive_shadows": False},
    "Scenery": {"color": [1, 1, 1, 1], "specular": 0.05},
    "Foam": {"color": [0.95, 0.97, 1, 0.6], "unlit": True, "transparent": True},
    "Concrete": {"color": [1, 1, 1, 1], "specular": 0.05},
    "Town_Road": {"color": [1, 1, 1, 1], "texture": "world_town_road", "tile_metres": [0, 10], "specular": 0.1},
    "Town_Crossing": {"color": [1, 1, 1, 1], "texture": "world_asphalt", "tile_metres": [8, 8], "specular": 0.1},
    "Zebra": {"color": [1, 1, 1, 1], "texture": "world_zebra", "tile_metres": [1, 0], "specular": 0.1},
    "Pavement": {"color": [1, 1, 1, 1], "texture": "world_paving", "tile_metres": [2, 2], "specular": 0.04},
    "Kerb": {"color": [0.8, 0.8, 0.78, 1], "specular": 0.05},
    "Lamp_Post": {"color": [0.22, 0.25, 0.3, 1], "specular": 0.4},
    # The glass's picture is the day one; the town's day and night handler swaps in the glow.
    "Street_Lamp": {"color": [1, 1, 1, 1], "texture": "world_lamp_day", "tile_metres": [0, 0], "unlit": True},
}

# The street lamps' glass: (material, day picture, night picture), for the day and night handler.
NIGHT_MATERIALS = [("Street_Lamp", "world_lamp_day", "world_lamp_night")]


def _obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(float(v), 3) for v in pos]
    if rot is not None:
        o["rotation"] = [round(float(v), 3) for v in rot]
    if scale is not None:
        o["scale"] = [round(float(v), 3) for v in scale]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def look(mesh, material, shadows=True, **extra):
    c = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        c["cast_shadows"] = False
    c.update(extra)
    return c


def pad_look():
    """A corner pad's surface, a centimetre over the straights it overlaps (so their marks do not
    flicker through it), as a child: the pad's collider stays where it was."""
    return [_obj("Pad_Look", pos=[0, 0.01, 0], comps=[look("box", "Track_Pad")])]


def pillars(x, z, y_top, yaw, length, spacing=38.0):
    """Columns from the sea up to the underside of a straight piece whose top is at y_top."""
    out = []
    n = max(1, int(length // spacing))
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    under = y_top - 1.0
    height = under - 0.8 + 1.5  # from below the water line up to the cap
    for k in range(n):
        along = (k + 0.5) / n * length - length / 2
        px, pz = x + fx * along, z + fz * along
        out.append(_obj("Pillar", pos=[px, under - 0.8 - height / 2, pz], rot=[0, yaw, 0], scale=[1.6, height, 1.6],
                        comps=[look("Pillar", "Concrete", shadows=False, draw_distance=700)]))
        out.append(_obj("Pillar_Cap", pos=[px, under, pz], rot=[0, yaw, 0],
                        comps=[look("Pillar_Cap", "Concrete", shadows=False, draw_distance=700)]))
    return out


def gate(x, z, y, yaw, width, which):
    """A gate over the track: striped posts at both edges and a banner between them."""
    banner = "Banner_Start" if which == "start" else "Banner_Finish"
    span = width + 2.4
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    rx, rz = fz, -fx  # to the right of the heading
    kids = []
    for side in (-1, 1):
        kids.append(_obj("Gate_Post", pos=[x + rx * side * span / 2, y + 3.5, z + rz * side * span / 2],
                         scale=[0.5, 7, 0.5], comps=[look("Gate_Post", "Scenery")]))
    kids.append(_obj("Gate_Banner", pos=[x, y + 6.2, z], rot=[0, yaw, 0], scale=[span, span / 4.0 * 0.55, 0.3],
                     comps=[look("box", banner)]))
    return _obj("Gate_" + which.capitalize(), children=kids)


def finish_line(x, z, y, yaw, width):
    """Chequered squares across the track, a centimetre over it."""
    return _obj("Finish_Line", pos=[x, y + 0.01, z], rot=[0, yaw, 0], scale=[width, 0.02, 2.0],
                comps=[look("box", "Finish_Line", shadows=False)])


def parking_look():
    """The parking bay: its marks on the ground and a glow rising from its edges."""
    kids = [_obj("Parking_Mark", pos=[0, 0.03, 0], scale=[0.7, 1, 0.9], comps=[look("plane", "Parking_Bay", shadows=False)])]
    for name, pos, scale in (("Glow_Front", [0, 1.2, 4.5], [7, 2.4, 0.02]), ("Glow_Back", [0, 1.2, -4.5], [7, 2.4, 0.02]),
                             ("Glow_Left", [-3.5, 1.2, 0], [0.02, 2.4, 9]), ("Glow_Right", [3.5, 1.2, 0], [0.02, 2.4, 9])):
        kids.append(_obj(name, pos=pos, scale=scale, comps=[look("box", "Parking_Glow", shadows=False)]))
    return kids


def sea_look(name, x0, z0, x1, z1, y):
    return _obj(name + "_Look", pos=[(x0 + x1) / 2, y, (z0 + z1) / 2], scale=[(x1 - x0) / 10, 1, (z1 - z0) / 10],
                comps=[look("plane", "Sea", shadows=False)])


def scenery(track_points, seed, count=46, keep_out=None):
    """Islands with trees and rocks round the tracks of a scene: each near a random piece of
    track, off to one side, none under `keep_out` (x0, z0, x1, z1)."""
    rng = random.Random(seed)
    out = []
    placed = []
    tries = 0
    while len(placed) < count and tries < count * 20 and track_points:
        tries += 1
        tx, tz = rng.choice(track_points)
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(45, 260)
        x, z = tx + math.cos(a) * d, tz + math.sin(a) * d
        size = rng.uniform(14, 42)
        if keep_out and keep_out[0] - size < x < keep_out[2] + size and keep_out[1] - size < z < keep_out[3] + size:
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < (size + ps + 12) ** 2 for px, pz, ps in placed):
            continue
        if any((x - qx) ** 2 + (z - qz) ** 2 < (size + 10) ** 2 for qx, qz in track_points):
            continue  # not right under a track
        placed.append((x, z, size))
    for n, (x, z, size) in enumerate(placed):
        height = size * rng.uniform(0.18, 0.3)
        kids = [_obj("Island_Ground", scale=[size, height, size * rng.uniform(0.7, 1.0)], rot=[0, rng.uniform(0, 360), 0],
                     comps=[look(f"Island_{n % 3}", "Scenery", shadows=False, lod_mesh="Island_Far", lod_distance=420,
                                 draw_distance=1500)], children=[
                     # Surf round the shore, following its coast; gone where it would be a line.
                     _obj("Foam", comps=[look(f"Island_{n % 3}_Foam", "Foam", shadows=False, draw_distance=500)])])]
        for t in range(int(size / 6)):
            ta, td = rng.uniform(0, 2 * math.pi), rng.uniform(0, 0.5) * size
            kind = "Tree_Pine" if rng.random() < 0.5 else "Tree_Round"
            s = rng.uniform(1.4, 2.4)
            kids.append(_obj("Tree", pos=[math.cos(ta) * td, height * (0.36 - 0.22 * (td / size) ** 2) - 0.2,
                                          math.sin(ta) * td], rot=[0, rng.uniform(0, 360), 0], scale=[s, s, s],
                             comps=[look(kind, "Scenery", shadows=False, lod_mesh=kind + "_Far", lod_distance=160,
                                         draw_distance=650)]))
        for r in range(3):
            ra = rng.uniform(0, 2 * math.pi)
            s = rng.uniform(1.5, 4)
            kids.append(_obj("Rock", pos=[math.cos(ra) * size * 0.85, -0.3, math.sin(ra) * size * 0.85],
                             rot=[0, rng.uniform(0, 360), 0], scale=[s, s * 0.8, s],
                             comps=[look(f"Rock_{r % 3}", "Scenery", shadows=False, draw_distance=450)]))
        out.append(_obj(f"Island_{n + 1}", pos=[x, 0, z], children=kids))
    return _obj("Scenery", children=out)


def horizon(track_points, margin=300):
    """Hills round the whole scene, `margin` metres beyond its farthest track, hazy in the fog."""
    cx = sum(x for x, _ in track_points) / len(track_points)
    cz = sum(z for _, z in track_points) / len(track_points)
    reach = max(math.hypot(x - cx, z - cz) for x, z in track_points) + margin
    return _obj("Horizon", pos=[cx, 0, cz], scale=[reach, 1, reach],
                comps=[look("Horizon_Hills", "Scenery", shadows=False, draw_distance=4000)])


def street_lamp(name, x, z, yaw):
    """A lamp post on the pavement's edge, its arm reaching over the road (along the lamp's +z);
    the light below the glass is shown only by night (the town's Day_Or_Night)."""
    return _obj(name, pos=[x, 0, z], rot=[0, yaw, 0], children=[
        _obj("Post", pos=[0, 3.2, 0], scale=[0.16, 6.4, 0.16], comps=[look("cylinder", "Lamp_Post", draw_distance=260)]),
        _obj("Arm", pos=[0, 6.3, 0.8], scale=[0.1, 0.1, 1.7], comps=[look("box", "Lamp_Post", shadows=False, draw_distance=260)]),
        _obj("Glass", pos=[0, 6.18, 1.5], scale=[0.36, 0.14, 0.7], comps=[look("box", "Street_Lamp", shadows=False,
                                                                                 draw_distance=420)]),
        _obj("Lamp_Light", pos=[0, 5.9, 1.5], active=False, comps=[
            {"type": "Light", "light_type": 1, "color": [1, 0.86, 0.6, 1], "range": 18, "intensity": 1.8}])])


def town_look(cx, cz, pitch, n, block=56.0, road=14.0, building=48.0):
    """The town's ground between its buildings: plain pads where the roads cross with zebra
    stripes on every side, pavements round each block (blocks i, j in -n..n-1, roads on the
    multiples of `pitch` from the middle) with kerbs, and street lamps along the kerbs. Returns
    the objects and the paths of the lamps' lights (for the night)."""
    out, lights = [], []
    for i in range(-n, n + 1):
        for j in range(-n, n + 1):
            x, z = cx + i * pitch, cz + j * pitch
            kids = [_obj("Crossing_Pad", pos=[0, 0.045, 0], scale=[road, 0.01, road],
                         comps=[look("box", "Town_Crossing", shadows=False)])]
            for k, (dx, dz, yaw) in enumerate([(0, 1, 0), (0, -1, 0), (1, 0, 90), (-1, 0, 90)]):
                d = road / 2 + 1.8
                kids.append(_obj(f"Zebra_{k}", pos=[dx * d, 0.047, dz * d], rot=[0, yaw, 0], scale=[road - 2, 0.01, 3],
                                 comps=[look("box", "Zebra", shadows=False, draw_distance=300)]))
            out.append(_obj(f"Crossing_{i + n}_{j + n}", pos=[x, 0, z], children=kids))
    edge = block / 2
    for i in range(-n, n):
        for j in range(-n, n):
            bx, bz = cx + (i + 0.5) * pitch, cz + (j + 0.5) * pitch
            name = f"Pavement_{i + n}_{j + n}"
            kids = []
            # The pavement is a ring round the building: under the building nothing would show
            # but the cost of drawing it.
            rim = (block - building) / 2
            for k, (dx, dz) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)]):
                size = [block, 0.1, rim] if dz else [rim, 0.1, building]
                kids.append(_obj(f"Paving_{k}", pos=[dx * (edge - rim / 2), 0.05, dz * (edge - rim / 2)], scale=size,
                                 comps=[look("box", "Pavement", shadows=False)]))
            for k, (dx, dz) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)]):
                along = [block + 0.3, 0.16, 0.3] if dz else [0.3, 0.16, block + 0.3]
                kids.append(_obj(f"Kerb_{k}", pos=[dx * edge, 0.08, dz * edge], scale=along,
                                 comps=[look("box", "Kerb", shadows=False, draw_distance=300)]))
                # A lamp at the middle of each side, its arm over the road.
                lamp = f"Lamp_{k}"
                kids.append(street_lamp(lamp, dx * (edge - 0.5), dz * (edge - 0.5), math.degrees(math.atan2(dx, dz))))
                lights.append(f"{name}/{lamp}/Lamp_Light")
            out.append(_obj(name, pos=[bx, 0, bz], children=kids))
    return out, lights
