#!/usr/bin/python3
"""velbrook.calculate against the C interface called directly (through
ctypes, on arrays already in its layout) on the same 300,000-corner quad
grid, the median of repeated calls each.  The difference is what the
package adds: its array checks, the index conversion and the output arrays.

    bench_calculate.py [LIBVELBROOK_C] [--repeat N]
"""

import argparse
import ctypes
import pathlib
import statistics
import sys
import time

import numpy as np

import velbrook

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python" / "tests"))
from conftest import CLibrary  # noqa: E402  (the tests' ctypes binding)


def quad_grid(corners):
    """The benchmarks' quad grid: (n + 1)^2 vertices, n^2 quads."""
    n = int(np.ceil(np.sqrt(corners / 4)))
    u, v = np.meshgrid(np.arange(n + 1, dtype=np.float32) / np.float32(n),
                       np.arange(n + 1, dtype=np.float32) / np.float32(n))
    positions = np.stack([u.ravel(), v.ravel(), np.zeros(u.size, np.float32)], axis=1)
    texcoords = positions[:, :2].copy()
    normals = np.tile(np.array([0, 0, 1], np.float32), (u.size, 1))
    a = (np.arange(n)[None, :] + np.arange(n)[:, None] * (n + 1)).ravel()
    faces = np.stack([a, a + 1, a + n + 2, a + n + 1], axis=1).astype(np.uint32)
    return positions, texcoords, normals, faces


def median_seconds(call, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("library", nargs="?", default=str(ROOT / "build/bin/libvelbrook_c.so"))
    parser.add_argument("--repeat", type=int, default=15)
    arguments = parser.parse_args()
    library = CLibrary(arguments.library)
    positions, texcoords, normals, faces = quad_grid(300000)
    counts = np.full(len(faces), 4, np.uint32)
    flat = faces.reshape(-1)
    corners = flat.size

    # the C call on prepared arrays, outputs allocated once
    attribute = CLibrary.Attribute
    mesh = CLibrary.Mesh(attribute(positions.ctypes.data, len(positions), 0),
                         attribute(texcoords.ctypes.data, len(texcoords), 0),
                         attribute(normals.ctypes.data, len(normals), 0),
                         len(counts), counts.ctypes.data, flat.ctypes.data, flat.ctypes.data,
                         flat.ctypes.data)
    tangents = np.empty((corners, 3), np.float32)
    binormals = np.empty((corners, 3), np.float32)
    output = CLibrary.Output(tangents.ctypes.data, binormals.ctypes.data, None, corners)
    message = ctypes.create_string_buffer(256)

    def c_call():
        status = library.library.velbrook_calculate(ctypes.byref(mesh), ctypes.byref(output),
                                                    None, None, message, ctypes.c_size_t(256))
        assert status == 0, message.value

    def python_call():
        return velbrook.calculate(positions, texcoords, normals, faces)

    python_call()
    c_call()
    c_seconds = median_seconds(c_call, arguments.repeat)
    python_seconds = median_seconds(python_call, arguments.repeat)
    int64_faces = faces.astype(np.int64)
    converted_seconds = median_seconds(
        lambda: velbrook.calculate(positions, texcoords, normals, int64_faces), arguments.repeat)
    print(f"corners: {corners}")
    print(f"C interface:                    {c_seconds * 1e3:7.1f} ms")
    print(f"velbrook.calculate, uint32:     {python_seconds * 1e3:7.1f} ms "
          f"({python_seconds / c_seconds - 1:+.1%})")
    print(f"velbrook.calculate, int64 faces:{converted_seconds * 1e3:7.1f} ms "
          f"({converted_seconds / c_seconds - 1:+.1%})")


if __name__ == "__main__":
    main()
