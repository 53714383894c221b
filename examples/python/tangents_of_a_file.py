#!/usr/bin/python3
"""Reads the meshes of a file with Debian's python3-pyassimp and gives every
face corner its tangent and binormal with the velbrook package.

    tangents_of_a_file.py MESH_FILE [--rows OUT.tsv]

prints one line a mesh, and with --rows writes one row a corner in the
columns tangent-host writes.  Quads stay quads (no triangulation), as the
module expects them.

pyassimp's own loader (pyassimp.load) turns the scene into Python objects
and fails on meshes that mix triangles and quads, so the meshes are read
through its ctypes structures instead, the arrays as numpy views of
Assimp's memory: texture coordinates are 3 floats a vertex there, and
velbrook reads the first two of each in place through their stride.
"""

import argparse
import ctypes
import sys

import numpy as np
from pyassimp import core

import velbrook


def float_rows(pointer, count, width=3):
    """count rows of `width` floats at an Assimp vector array, not copied."""
    floats = ctypes.cast(pointer, ctypes.POINTER(ctypes.c_float))
    return np.ctypeslib.as_array(floats, shape=(count, width))


def read_mesh(mesh):
    count = mesh.mNumVertices
    if not mesh.mNormals or not mesh.mTextureCoords[0]:
        raise ValueError("the mesh has no normals or no texture coordinates")
    positions = float_rows(mesh.mVertices, count)
    normals = float_rows(mesh.mNormals, count)
    texcoords = float_rows(mesh.mTextureCoords[0], count)[:, :2]  # a view: stride 12 bytes
    corner_counts = np.empty(mesh.mNumFaces, np.uint32)
    indices = []
    for face_number in range(mesh.mNumFaces):
        face = mesh.mFaces[face_number]
        corner_counts[face_number] = face.mNumIndices
        indices.extend(face.mIndices[corner] for corner in range(face.mNumIndices))
    return positions, texcoords, normals, np.array(indices, np.uint32), corner_counts


def write_rows(out, name, positions, texcoords, normals, indices, corner_counts, results):
    tangents, binormals, welded = results
    faces = np.repeat(np.arange(len(corner_counts)), corner_counts)
    corners = np.concatenate([np.arange(count) for count in corner_counts]) \
        if len(corner_counts) else np.zeros(0, int)
    for at, index in enumerate(indices):
        values = [*positions[index], *texcoords[index], *normals[index], *tangents[at],
                  *binormals[at]]
        text = "\t".join("%.9g" % value for value in values)
        out.write(f"{name}\t{faces[at]}\t{corners[at]}\t{text}\t{welded[at]}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--rows", help="write one row a face corner to this file")
    arguments = parser.parse_args()

    model = core._assimp_lib.load(arguments.file.encode(), 0)
    if not model:
        sys.exit(f"{arguments.file}: Assimp cannot read it")
    out = open(arguments.rows, "w") if arguments.rows else None
    try:
        if out:
            out.write("mesh\tface\tcorner\tpx\tpy\tpz\tu\tv\tnx\tny\tnz"
                      "\ttx\tty\ttz\tbx\tby\tbz\ttangent_index\n")
        scene = model.contents
        for number in range(scene.mNumMeshes):
            mesh = scene.mMeshes[number].contents
            name = mesh.mName.data[:mesh.mName.length].decode()
            try:
                arrays = read_mesh(mesh)
                positions, texcoords, normals, indices, corner_counts = arrays
                results = velbrook.calculate(positions, texcoords, normals, indices,
                                             corner_counts, welded=True)
            except ValueError as error:
                sys.exit(f"{arguments.file}: mesh {name}: {error}")
            distinct = len(np.unique(results[0], axis=0))
            print(f"{name}: {len(indices)} corners, {distinct} distinct tangents")
            if out:
                write_rows(out, name, *arrays, results)
    finally:
        if out:
            out.close()
        core._assimp_lib.release(model)


if __name__ == "__main__":
    main()
