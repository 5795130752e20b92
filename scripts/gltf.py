"""A small binary glTF (.glb) writer and mesh builder for the content scripts (standard library only).

Meshes are built in the game's axes: +x right, +y up, +z forward, faces counter-clockwise seen from
outside (their normal, cross(b - a, c - a), points out). glTF's axes are right-handed, so the
writer mirrors x and turns the winding round; the game's loader mirrors them back.
"""
import json
import math
import struct


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def centroid(points):
    n = len(points)
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


class Mesh:
    """Triangles in one colour per part: {colour: (positions, normals, uvs, indices)}."""

    def __init__(self):
        self.parts = {}

    def _part(self, color):
        key = tuple(round(c, 4) for c in color)
        if key not in self.parts:
            self.parts[key] = ([], [], [], [])
        return self.parts[key]

    def face(self, color, points, outward=None, uvs=None):
        """A flat convex polygon. With `outward` (a point inside the solid) the winding is turned
        so the face looks away from it; otherwise the points' order decides."""
        if len(points) < 3:
            return
        n = (0.0, 0.0, 0.0)
        for i in range(1, len(points) - 1):
            n = add(n, cross(sub(points[i], points[0]), sub(points[i + 1], points[0])))
        if dot(n, n) < 1e-14:
            return  # a degenerate face
        if outward is not None and dot(n, sub(centroid(points), outward)) < 0:
            points = list(reversed(points))
            uvs = list(reversed(uvs)) if uvs else None
            n = scale(n, -1)
        n = norm(n)
        pos, nrm, uv, idx = self._part(color)
        base = len(pos)
        for k, p in enumerate(points):
            pos.append(p)
            nrm.append(n)
            uv.append(uvs[k] if uvs else (0.0, 0.0))
        for i in range(1, len(points) - 1):
            idx.extend((base, base + i, base + i + 1))

    def smooth_strip(self, color, ring_a, ring_b, normals_a, normals_b):
        """Quads between two rings of equal length with given vertex normals (for round things)."""
        pos, nrm, uv, idx = self._part(color)
        n = len(ring_a)
        base = len(pos)
        for p, q in zip(ring_a, normals_a):
            pos.append(p)
            nrm.append(q)
            uv.append((0.0, 0.0))
        for p, q in zip(ring_b, normals_b):
            pos.append(p)
            nrm.append(q)
            uv.append((0.0, 0.0))
        for i in range(n - 1):
            a, b, c, d = base + i, base + i + 1, base + n + i + 1, base + n + i
            idx.extend((a, b, c, a, c, d))

    def hexa(self, corners, colors):
        """A convex solid of eight corners: bottom four then top four, each round the same way.
        `colors` gives the colour of the faces bottom, top, front (+z), back, right (+x), left, or
        one colour for all; None leaves a face out."""
        if not isinstance(colors, dict):
            colors = {k: colors for k in ("bottom", "top", "front", "back", "right", "left")}
        c = centroid(corners)
        b, t = corners[:4], corners[4:]
        faces = {"bottom": b, "top": t}
        # Side faces: between consecutive bottom corners and the top corners above them.
        sides = [[b[i], b[(i + 1) % 4], t[(i + 1) % 4], t[i]] for i in range(4)]
        for quad in sides:
            m = sub(centroid(quad), c)
            if abs(m[2]) >= abs(m[0]):
                faces["front" if m[2] > 0 else "back"] = quad
            else:
                faces["right" if m[0] > 0 else "left"] = quad
        for name, pts in faces.items():
            col = colors.get(name)
            if col is not None:
                self.face(col, pts, outward=c)

    def box(self, center, size, colors):
        x, y, z = center
        w, h, l = size[0] / 2, size[1] / 2, size[2] / 2
        corners = [(x - w, y - h, z - l), (x + w, y - h, z - l), (x + w, y - h, z + l), (x - w, y - h, z + l),
                   (x - w, y + h, z - l), (x + w, y + h, z - l), (x + w, y + h, z + l), (x - w, y + h, z + l)]
        self.hexa(corners, colors)

    def loft(self, rings, color, caps=True, band_colors=None):
        """A convex solid through closed rings of equal length (cross-sections in order along
        the solid). band_colors[i] colours the band between rings i and i + 1."""
        c = centroid([p for r in rings for p in r])
        n = len(rings[0])
        for i in range(len(rings) - 1):
            col = band_colors[i] if band_colors and band_colors[i] is not None else color
            if col is None:
                continue
            for j in range(n):
                k = (j + 1) % n
                self.face(col, [rings[i][j], rings[i][k], rings[i + 1][k], rings[i + 1][j]], outward=c)
        if caps:
            self.face(color, rings[0], outward=c)
            self.face(color, rings[-1], outward=c)

    def merge(self, other, offset=(0.0, 0.0, 0.0)):
        for color, (p, n, u, i) in other.parts.items():
            pos, nrm, uv, idx = self._part(color)
            base = len(pos)
            pos.extend(add(q, offset) for q in p)
            nrm.extend(n)
            uv.extend(u)
            idx.extend(base + k for k in i)

    def triangles(self):
        return sum(len(i) // 3 for (_, _, _, i) in self.parts.values())


def linear(c):
    """A colour as seen to glTF's linear base colour."""
    return [max(0.0, v) ** 2.2 for v in c[:3]] + [c[3] if len(c) > 3 else 1.0]


def write_glb(path, mesh):
    """Writes the mesh, one primitive and material per colour."""
    blob = bytearray()
    views, accessors, materials, primitives = [], [], [], []

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    for color, (pos, nrm, uv, idx) in sorted(mesh.parts.items()):
        if not idx:
            continue
        # Mirror x into glTF's axes and turn each triangle round to keep it facing out.
        p = [(-a[0], a[1], a[2]) for a in pos]
        q = [(-a[0], a[1], a[2]) for a in nrm]
        tri = []
        for k in range(0, len(idx), 3):
            tri.extend((idx[k], idx[k + 2], idx[k + 1]))
        lo = [min(v[i] for v in p) for i in range(3)]
        hi = [max(v[i] for v in p) for i in range(3)]
        pv = add_view(struct.pack("<%df" % (3 * len(p)), *[c for v in p for c in v]), 34962)
        nv = add_view(struct.pack("<%df" % (3 * len(q)), *[c for v in q for c in v]), 34962)
        tv = add_view(struct.pack("<%df" % (2 * len(uv)), *[c for v in uv for c in v]), 34962)
        iv = add_view(struct.pack("<%dI" % len(tri), *tri), 34963)
        accessors.append({"bufferView": pv, "componentType": 5126, "count": len(p), "type": "VEC3", "min": lo, "max": hi})
        accessors.append({"bufferView": nv, "componentType": 5126, "count": len(q), "type": "VEC3"})
        accessors.append({"bufferView": tv, "componentType": 5126, "count": len(uv), "type": "VEC2"})
        accessors.append({"bufferView": iv, "componentType": 5125, "count": len(tri), "type": "SCALAR"})
        materials.append({"pbrMetallicRoughness": {"baseColorFactor": [round(v, 5) for v in linear(color)],
                                                   "metallicFactor": 0, "roughnessFactor": 0.6}})
        a = len(accessors) - 4
        primitives.append({"attributes": {"POSITION": a, "NORMAL": a + 1, "TEXCOORD_0": a + 2}, "indices": a + 3,
                           "material": len(materials) - 1})
    while len(blob) % 4:
        blob.append(0)
    doc = {"asset": {"version": "2.0", "generator": "scripts/make_models.py"}, "scene": 0,
           "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}], "meshes": [{"primitives": primitives}],
           "materials": materials, "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(blob)}]}
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob))
    out += struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
    with open(path, "wb") as f:
        f.write(out)
