"""Velbrook's tangent basis for numpy meshes.

``calculate`` gives every face corner of a mesh a tangent and a binormal,
bit for bit those of the plug-in module (the extension is built from the
module's own sources); ``object_to_tangent`` and ``tangent_to_object``
convert arrays of vectors with arrays of bases; ``GLSL_OBJECT_TO_TANGENT``
and ``GLSL_TANGENT_TO_OBJECT`` are the module's two shader functions.

Float arrays must be float32 (nothing is rounded behind the caller's
back); arrays that are already float32 with consecutive components are
read in place, any other layout is copied first.  Index arrays may have any
integer dtype.
"""

import numpy as np

from . import _velbrook

__all__ = [
    "calculate",
    "object_to_tangent",
    "tangent_to_object",
    "GLSL_OBJECT_TO_TANGENT",
    "GLSL_TANGENT_TO_OBJECT",
]

__version__ = _velbrook.version
GLSL_OBJECT_TO_TANGENT = _velbrook.glsl_object_to_tangent
GLSL_TANGENT_TO_OBJECT = _velbrook.glsl_tangent_to_object

_FLOAT = np.dtype(np.float32)
_INDEX = np.dtype(np.uint32)
_INDEX_LIMIT = 2**32 - 1


def _require_array(value, name):
    if not isinstance(value, np.ndarray):
        raise TypeError(f"{name} must be a numpy array, not {type(value).__name__}")
    return value


def _float_rows(value, name, width):
    """The array as (N, width) float32 rows the C interface can read in place:
    components consecutive, rows a positive multiple of 4 bytes apart, data
    aligned.  Returns the caller's own array where it already is one."""
    array = _require_array(value, name)
    if array.dtype != _FLOAT:
        raise TypeError(
            f"{name} must be float32, not {array.dtype} (convert with .astype(numpy.float32))"
        )
    if array.ndim != 2 or array.shape[1] != width:
        raise ValueError(f"{name} must have the shape (N, {width}), not {array.shape}")
    rows, row_stride = array.shape[0], array.strides[0]
    readable = (
        array.flags.aligned
        and array.strides[1] == _FLOAT.itemsize
        and (rows <= 1 or (row_stride >= width * _FLOAT.itemsize and row_stride % 4 == 0))
    )
    return array if readable else np.ascontiguousarray(array)


def _indices(value, name, shape=None):
    """The array as C-contiguous uint32, checked for negative and oversized
    entries; the caller's own array where it already is one."""
    array = _require_array(value, name)
    if array.dtype.kind not in "iu":
        raise TypeError(f"{name} must hold integers, not {array.dtype}")
    if shape is not None and array.shape != shape:
        raise ValueError(f"{name} must have the shape {shape}, not {array.shape}")
    if array.dtype == _INDEX and array.flags.c_contiguous:
        return array
    if array.size:
        smallest, largest = int(array.min()), int(array.max())
        if smallest < 0:
            raise ValueError(f"{name} holds the negative index {smallest}")
        if largest > _INDEX_LIMIT:
            raise ValueError(f"{name} holds the index {largest}, which does not fit 32 bits")
    return np.ascontiguousarray(array, dtype=_INDEX)


def _face_layout(faces, corner_counts, texcoord_faces, normal_faces):
    """Per-corner index arrays and a corner count per face, from either
    layout: (F, 3) or (F, 4) faces (each of the other two optional, of the
    same shape), or flat per-corner indices with corner_counts."""
    faces = _require_array(faces, "faces")
    if corner_counts is None:
        if faces.ndim != 2 or faces.shape[1] not in (3, 4):
            raise ValueError(
                f"faces must have the shape (F, 3) or (F, 4), not {faces.shape} "
                "(for faces of mixed corner counts give flat indices with corner_counts)"
            )
        positions = _indices(faces, "faces")
        counts = np.full(faces.shape[0], faces.shape[1], dtype=_INDEX)
    else:
        if faces.ndim != 1:
            raise ValueError(
                f"with corner_counts, faces must be flat (one index a corner), not {faces.shape}"
            )
        counts = _indices(corner_counts, "corner_counts")
        if counts.ndim != 1:
            raise ValueError(f"corner_counts must be flat, not {counts.shape}")
        if counts.size and not np.all((counts == 3) | (counts == 4)):
            face = int(np.flatnonzero((counts != 3) & (counts != 4))[0])
            raise ValueError(f"face {face} has {int(counts[face])} corners; a face has 3 or 4")
        corners = int(counts.sum(dtype=np.uint64))
        if faces.shape[0] != corners:
            raise ValueError(
                f"faces holds {faces.shape[0]} indices; corner_counts adds up to {corners}"
            )
        positions = _indices(faces, "faces")
    texcoords = positions if texcoord_faces is None else _indices(
        texcoord_faces, "texcoord_faces", faces.shape)
    normals = positions if normal_faces is None else _indices(
        normal_faces, "normal_faces", faces.shape)
    return counts, positions.reshape(-1), texcoords.reshape(-1), normals.reshape(-1)


def calculate(positions, texcoords, normals, faces, corner_counts=None, *,
              texcoord_faces=None, normal_faces=None, welded=False, progress=None):
    """Tangents and binormals of every face corner.

    positions (N, 3), texcoords (T, 2) and normals (M, 3) are float32
    arrays.  faces is either an (F, 3) or (F, 4) integer array of indices
    into all three, or, with corner_counts (F,) of 3s and 4s, the flat
    indices of every corner, face after face.  texcoord_faces and
    normal_faces, of the same shape as faces, give the other attributes
    indices of their own.  A quad is split into the triangles (0, 1, 2) and
    (0, 2, 3).

    Returns (tangents, binormals), each (C, 3) float32 with one row per
    corner in the order of faces; with welded=True also (C,) uint32, the
    index the module's face records give each corner's frame (tangent-host's
    tangent_index; the module gives every corner its own).  progress, if given, is called as
    progress(text, percent) at 0, 50 and 100 percent and with "" and 0 at
    the end.  Raises ValueError for a mesh the calculation refuses (an index
    past the end names its face and corner), TypeError for a wrong dtype.
    """
    positions = _float_rows(positions, "positions", 3)
    texcoords = _float_rows(texcoords, "texcoords", 2)
    normals = _float_rows(normals, "normals", 3)
    counts, position_indices, texcoord_indices, normal_indices = _face_layout(
        faces, corner_counts, texcoord_faces, normal_faces)
    if progress is not None and not callable(progress):
        raise TypeError(f"progress must be callable, not {type(progress).__name__}")
    corners = position_indices.shape[0]
    tangents = np.empty((corners, 3), dtype=_FLOAT)
    binormals = np.empty((corners, 3), dtype=_FLOAT)
    welded_indices = np.empty(corners, dtype=_INDEX) if welded else None
    _velbrook.calculate(positions, texcoords, normals, counts, position_indices,
                        texcoord_indices, normal_indices, tangents, binormals, welded_indices,
                        progress)
    if welded:
        return tangents, binormals, welded_indices
    return tangents, binormals


def _conversion_arguments(bases, vectors):
    bases = _require_array(bases, "bases")
    vectors = _require_array(vectors, "vectors")
    for name, array in (("bases", bases), ("vectors", vectors)):
        if array.dtype != _FLOAT:
            raise TypeError(
                f"{name} must be float32, not {array.dtype} (convert with .astype(numpy.float32))"
            )
    if bases.shape[-2:] != (3, 3) or vectors.shape[-1:] != (3,) \
            or bases.shape[:-2] != vectors.shape[:-1]:
        raise ValueError(
            "bases must have the shape (..., 3, 3) (rows normal, binormal, tangent) and vectors "
            f"(..., 3) with the same leading shape, not {bases.shape} and {vectors.shape}"
        )
    return np.ascontiguousarray(bases), np.ascontiguousarray(vectors)


def object_to_tangent(bases, vectors):
    """Each vector (..., 3) in the tangent space of its basis (..., 3, 3),
    whose rows are normal, binormal and tangent, as the module converts one
    vector; returns float32 (..., 3)."""
    bases, vectors = _conversion_arguments(bases, vectors)
    results = np.empty(vectors.shape, dtype=_FLOAT)
    _velbrook.object_to_tangent(bases, vectors, results)
    return results


def tangent_to_object(bases, vectors):
    """Each tangent-space vector (..., 3) back in object space with its basis
    (..., 3, 3), rows normal, binormal, tangent; returns float32 (..., 3)."""
    bases, vectors = _conversion_arguments(bases, vectors)
    results = np.empty(vectors.shape, dtype=_FLOAT)
    _velbrook.tangent_to_object(bases, vectors, results)
    return results
