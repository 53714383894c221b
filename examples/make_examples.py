#!/usr/bin/env python3
"""Writes the example meshes of this folder.  Run from anywhere; the files are
committed, so this is needed only to change them."""
import json
import math
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def fmt(x):
    # short decimals that name one float each; -0 written as 0
    text = f"{x:.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def write_obj(name, header, objects):
    """objects: list of (object name, positions, texcoords, normals, faces),
    each face a list of (position, texcoord, normal) indices from 0."""
    lines = [f"# {line}" for line in header] + []
    base_v = base_vt = base_vn = 1
    for obj_name, vs, vts, vns, faces in objects:
        lines.append(f"o {obj_name}")
        lines += ["v " + " ".join(fmt(c) for c in v) for v in vs]
        lines += ["vt " + " ".join(fmt(c) for c in t) for t in vts]
        lines += ["vn " + " ".join(fmt(c) for c in n) for n in vns]
        for face in faces:
            lines.append("f " + " ".join(
                f"{p + base_v}/{t + base_vt}/{n + base_vn}" for p, t, n in face))
        base_v += len(vs)
        base_vt += len(vts)
        base_vn += len(vns)
    with open(os.path.join(HERE, name), "w") as out:
        out.write("\n".join(lines) + "\n")


# The cube's sides: normal and corners, each side counter-clockwise seen from
# outside, its corner 0 at uv (0, 0).
CUBE_SIDES = [
    ((1, 0, 0), [(1, -1, 1), (1, -1, -1), (1, 1, -1), (1, 1, 1)]),
    ((-1, 0, 0), [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)]),
    ((0, 1, 0), [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)]),
    ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)]),
    ((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
    ((0, 0, -1), [(1, -1, -1), (-1, -1, -1), (-1, 1, -1), (1, 1, -1)]),
]


def cube():
    vs = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    vts = [(0, 0), (1, 0), (1, 1), (0, 1)]
    sides = CUBE_SIDES
    vns = [normal for normal, _ in sides]
    faces = [[(vs.index(c), k, n) for k, c in enumerate(corners)]
             for n, (_, corners) in enumerate(sides)]
    write_obj("cube.obj", ["A cube of six quads, each side mapped to the whole texture."],
              [("cube", vs, vts, vns, faces)])


def mirrored_plane():
    # two quads side by side in z = 0; u runs 0 to 1 on the left and back
    # from 1 to 0 on the right, so the right half is the left half mirrored
    vs = [(x, y, 0) for y in (0, 1) for x in (0, 1, 2)]
    vts = [(u, v) for v in (0, 1) for u in (0, 1)]
    vns = [(0, 0, 1)]
    left = [(0, 0, 0), (1, 1, 0), (4, 3, 0), (3, 2, 0)]
    right = [(1, 1, 0), (2, 0, 0), (5, 2, 0), (4, 3, 0)]
    write_obj("plane_mirrored.obj",
              ["A plane of two quads whose texture coordinates mirror at x = 1."],
              [("plane", vs, vts, vns, [left, right])])


def uv_sphere(segments=12, rings=6):
    vs, vts, vns, faces = [], [], [], []
    index = {}

    def corner(ring, segment):
        # the seam column segment == segments gets its own texture coordinate
        key = (ring, segment)
        if key not in index:
            theta = math.pi * ring / rings
            phi = 2 * math.pi * (segment % segments) / segments
            p = (math.sin(theta) * math.cos(phi), math.cos(theta), -math.sin(theta) * math.sin(phi))
            index[key] = len(vs)
            vs.append(p)
            vns.append(p)
            vts.append((segment / segments, 1 - ring / rings))
        return index[key]

    def pole(ring, segment):
        # a pole takes the middle of the segment's texture span
        theta = math.pi * ring / rings
        p = (0.0, math.cos(theta), 0.0)
        vs.append(p)
        vns.append(p)
        vts.append(((segment + 0.5) / segments, 1 - ring / rings))
        return len(vs) - 1

    for segment in range(segments):
        top = pole(0, segment)
        a, b = corner(1, segment), corner(1, segment + 1)
        faces.append([(top, top, top), (a, a, a), (b, b, b)])
    for ring in range(1, rings - 1):
        for segment in range(segments):
            a, b = corner(ring, segment), corner(ring, segment + 1)
            c, d = corner(ring + 1, segment + 1), corner(ring + 1, segment)
            faces.append([(a, a, a), (d, d, d), (c, c, c), (b, b, b)])
    for segment in range(segments):
        bottom = pole(rings, segment)
        a, b = corner(rings - 1, segment), corner(rings - 1, segment + 1)
        faces.append([(bottom, bottom, bottom), (b, b, b), (a, a, a)])
    write_obj("sphere.obj",
              [f"A UV sphere of {segments} segments and {rings} rings: triangles at the poles,",
               "quads between, normals pointing outwards, a texture seam at u = 0."],
              [("sphere", vs, vts, vns, faces)])


def cube_glb():
    """The cube as glTF 2 binary: glTF holds triangles only, so each side is
    two triangles, and v runs downwards (readers turn it up again)."""
    positions, normals, texcoords, indices = [], [], [], []
    sides = CUBE_SIDES
    for normal, corners in sides:
        base = len(positions)
        for corner, (u, v) in zip(corners, [(0, 0), (1, 0), (1, 1), (0, 1)]):
            positions.append(corner)
            normals.append(normal)
            texcoords.append((u, 1 - v))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    blob = b"".join(struct.pack("<3f", *p) for p in positions)
    blob += b"".join(struct.pack("<3f", *n) for n in normals)
    blob += b"".join(struct.pack("<2f", *t) for t in texcoords)
    blob += b"".join(struct.pack("<H", i) for i in indices)
    while len(blob) % 4:
        blob += b"\0"
    count = len(positions)
    views = [(0, 12 * count), (12 * count, 12 * count), (24 * count, 8 * count),
             (32 * count, 2 * len(indices))]
    doc = {
        "asset": {"version": "2.0", "generator": "examples/make_examples.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": "cube"}],
        "meshes": [{"name": "cube", "primitives": [{
            "attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3}]}],
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": [{"buffer": 0, "byteOffset": o, "byteLength": n} for o, n in views],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": [-1, -1, -1], "max": [1, 1, 1]},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": len(indices), "type": "SCALAR"},
        ],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    body = struct.pack("<II", len(text), 0x4E4F534A) + text
    body += struct.pack("<II", len(blob), 0x004E4942) + blob
    with open(os.path.join(HERE, "cube.glb"), "wb") as out:
        out.write(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives the three codes of texel (x, y),
    row 0 at the top."""
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bumped_sphere_normal(u, v):
    """The outward normal of the unit sphere at texture coordinates (u, v),
    laid out as uv_sphere() lays them, tilted by the bumps of the height
    h(p) = A sin(K x) sin(K y) sin(K z): the normal less the height's
    gradient along the surface."""
    a, k = 0.035, 14.0
    theta, phi = math.pi * (1 - v), 2 * math.pi * u
    n = (math.sin(theta) * math.cos(phi), math.cos(theta), -math.sin(theta) * math.sin(phi))
    s = [math.sin(k * c) for c in n]
    c = [math.cos(k * c) for c in n]
    grad = (a * k * c[0] * s[1] * s[2], a * k * s[0] * c[1] * s[2], a * k * s[0] * s[1] * c[2])
    along = sum(g * m for g, m in zip(grad, n))
    tilted = [m - (g - along * m) for g, m in zip(grad, n)]
    length = math.sqrt(sum(t * t for t in tilted))
    return [t / length for t in tilted]


def sphere_maps(width=512, height=256):
    """docs/images: an object-space normal map of the bumped sphere over
    sphere.obj's texture coordinates, and, where the tool is built, the
    tangent-space map it converts that to."""
    images = os.path.join(ROOT, "docs", "images")
    os.makedirs(images, exist_ok=True)
    object_map = os.path.join(images, "sphere_object_space.png")

    def pixel(x, y):
        n = bumped_sphere_normal((x + 0.5) / width, 1 - (y + 0.5) / height)
        return [round((c + 1) / 2 * 255) for c in n]

    write_png(object_map, width, height, pixel)
    tool = os.path.join(ROOT, "build", "bin", "tangent-host")
    command = [tool, "convert", os.path.join(HERE, "sphere.obj"), "--object-space", object_map,
               "-o", os.path.join(images, "sphere_tangent_space.png")]
    if os.path.exists(tool):
        subprocess.run(command, check=True)
    else:
        print("build the tool, then run:", " ".join(command))


if __name__ == "__main__":
    cube()
    cube_glb()
    mirrored_plane()
    uv_sphere()
    sphere_maps()
