#!/usr/bin/env python3
"""Writes the high-poly mesh of the bake example, bumpy_sphere.obj: the unit
sphere displaced along its normal by the bump pattern make_examples.py lays
on sphere.obj, h(p) = A sin(K x) sin(K y) sin(K z), as a UV sphere of 96
segments and 48 rings without normals (the bake makes them with --normals
smooth).  Where the tool is built it then bakes the example and writes the
README's pictures (docs/images/bake_*.png).  The mesh is committed, so this is
needed only to change it."""
import math
import os
import subprocess

import make_examples as ex   # its write_png and fmt; importing it writes nothing new

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
A, K = 0.035, 14.0


def height(p):
    return A * math.sin(K * p[0]) * math.sin(K * p[1]) * math.sin(K * p[2])


def direction(theta, phi):
    return (math.sin(theta) * math.cos(phi), math.cos(theta), -math.sin(theta) * math.sin(phi))


def bumpy_sphere(segments=96, rings=48):
    positions = [(0.0, 1.0 + height((0, 1, 0)), 0.0)]
    for j in range(1, rings):
        for i in range(segments):
            d = direction(math.pi * j / rings, 2 * math.pi * i / segments)
            r = 1.0 + height(d)
            positions.append(tuple(r * c for c in d))
    positions.append((0.0, -1.0 - height((0, -1, 0)), 0.0))
    bottom = len(positions) - 1

    def ring(j, i):
        return 1 + (j - 1) * segments + i % segments

    faces = []
    for i in range(segments):   # counter-clockwise seen from outside
        faces.append((0, ring(1, i), ring(1, i + 1)))
        faces.append((bottom, ring(rings - 1, i + 1), ring(rings - 1, i)))
    for j in range(1, rings - 1):
        for i in range(segments):
            faces.append((ring(j, i), ring(j + 1, i), ring(j + 1, i + 1), ring(j, i + 1)))
    lines = ["# The unit sphere with bumps of height 0.035 sin(14x) sin(14y) sin(14z),",
             "# 96 segments and 48 rings, no normals: written by make_bake_example.py.",
             "o bumpy_sphere"]
    lines += ["v " + " ".join(ex.fmt(c) for c in p) for p in positions]
    lines += ["f " + " ".join(str(v + 1) for v in face) for face in faces]
    with open(os.path.join(HERE, "bumpy_sphere.obj"), "w") as out:
        out.write("\n".join(lines) + "\n")


def shading_picture(path, side=256):
    """The bumpy sphere seen from the front, lit from the upper left: its
    analytic normals (the sphere's tilted by the bumps, as make_examples.py
    computes them) on the unit sphere's outline."""
    light = [-0.5, 0.6, 0.62]
    length = math.sqrt(sum(c * c for c in light))
    light = [c / length for c in light]

    def pixel(x, y):
        sx = (x + 0.5) / side * 2.2 - 1.1
        sy = 1.1 - (y + 0.5) / side * 2.2
        rr = sx * sx + sy * sy
        if rr >= 1.0:
            return [40, 44, 52]
        p = (sx, sy, math.sqrt(1.0 - rr))
        theta = math.acos(max(-1.0, min(1.0, p[1])))
        phi = math.atan2(-p[2], p[0]) % (2 * math.pi)
        n = ex.bumped_sphere_normal(phi / (2 * math.pi), 1 - theta / math.pi)
        lit = max(0.0, sum(a * b for a, b in zip(n, light)))
        value = round(255 * (0.12 + 0.88 * lit))
        return [value, value, round(value * 0.95)]

    ex.write_png(path, side, side, pixel)


def bake_pictures():
    images = os.path.join(ROOT, "docs", "images")
    shading_picture(os.path.join(images, "bake_high_shading.png"))
    tool = os.path.join(ROOT, "build", "bin", "tangent-host")
    for space in ("tangent", "object"):
        command = [tool, "bake", os.path.join(HERE, "sphere.obj"),
                   os.path.join(HERE, "bumpy_sphere.obj"), "--normals", "smooth",
                   "--distance", "0.15", "--size", "512x256", "--samples", "2",
                   "--space", space, "-o", os.path.join(images, f"bake_{space}_space.png")]
        if os.path.exists(tool):
            subprocess.run(command, check=True)
        else:
            print("build the tool, then run:", " ".join(command))


if __name__ == "__main__":
    bumpy_sphere()
    bake_pictures()
