"""The six cars' looks, shared by the level prefabs (scripts/make_levels.py), the garage display
(scripts/make_menu.py) and the model files (scripts/make_models.py), so a car looks the same in
the garage and on the track.

Sizes are the cars' physical bodies (width, height, length of the collider above its 0.45 m
clearance); the models are built around them, with the wheels where the physics puts them.
"""

# kind, paint colour (as seen), body size (w, h, l), wheel radius, tyre width, and the cabin:
# z of its foot at the back and front, z of its roof at the back and front, its height over the
# belt line, and where its foot sits against the belt line (up is positive).
SHAPES = [
    dict(kind="cab", paint=[0.98, 0.76, 0.08], size=[1.8, 0.62, 4.3], wheel_r=0.38, tyre_w=0.26,
         cabin=[-1.4, 0.6, -1.1, 0.05, 0.58, 0]),
    dict(kind="pickup", paint=[0.16, 0.45, 0.9], size=[1.7, 0.65, 3.7], wheel_r=0.38, tyre_w=0.28,
         cabin=[-0.35, 0.6, -0.3, 0.1, 0.62, 0]),
    dict(kind="muscle", paint=[0.82, 0.1, 0.08], size=[1.95, 0.6, 4.7], wheel_r=0.38, tyre_w=0.32,
         cabin=[-1.9, 0.35, -0.95, -0.2, 0.5, 0]),
    dict(kind="van", paint=[0.94, 0.94, 0.92], size=[2.0, 0.9, 4.8], wheel_r=0.42, tyre_w=0.28,
         cabin=[-2.4, 1.9, -2.4, 1.35, 0.95, 0]),
    dict(kind="offroad", paint=[0.2, 0.55, 0.25], size=[1.8, 0.6, 4.1], wheel_r=0.38, tyre_w=0.36,
         cabin=[-1.95, 0.7, -1.93, 0.45, 0.7, 0.08]),
    dict(kind="sports", paint=[0.5, 0.14, 0.78], size=[2.0, 0.5, 4.5], wheel_r=0.38, tyre_w=0.3,
         cabin=[-1.05, 0.85, -0.65, -0.05, 0.4, -0.04]),
]

CLEARANCE = 0.45  # the collider's underside above the car's origin


def belt(i):
    """Height of the belt line (the top of the body below the windows)."""
    s = SHAPES[i]
    return CLEARANCE + s["size"][1] + max(0.0, s["cabin"][5])


def cabin(i):
    """(foot height, roof height, z0, z1, z2, z3) of the cabin."""
    s = SHAPES[i]
    z0, z1, z2, z3, high, foot = s["cabin"]
    b = CLEARANCE + s["size"][1] + foot
    return b, b + high - min(0.0, foot), z0, z1, z2, z3


def wheel_layout(i):
    """Wheel centres (x, z) front left, front right, rear left, rear right, as the physics has them."""
    w, _, l = SHAPES[i]["size"]
    base, track = l * 0.62, w - 0.2
    return [(sx * track / 2, sz * base / 2) for sx, sz in [(-1, 1), (1, 1), (-1, -1), (1, -1)]]


def model_parts(i, prefix=""):
    """The car's drawn pieces as scene objects (name, mesh, material, position, rotation, scale),
    in the car's own space: origin on the ground under the middle of the car, +z forward."""
    s = SHAPES[i]
    parts = [
        (prefix + "Body", f"Car_{i}_Body", "Car_Paint", [0, 0, 0], None, None),
        (prefix + "Headlamps", f"Car_{i}_Headlamps", "Car_Headlamp", [0, 0, 0], None, None),
        (prefix + "Taillamps", f"Car_{i}_Taillamps", "Car_Taillamp", [0, 0, 0], None, None),
    ]
    return parts


def tyre_transform(i, k):
    """The tyre model under wheel k: its rim faces outwards on both sides of the car."""
    s = SHAPES[i]
    r, tw = s["wheel_r"], s["tyre_w"]
    left = k in (0, 2)
    return [0, 180 if left else 0, 0], [tw, 2 * r, 2 * r]
