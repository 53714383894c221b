"""What the tests compare the package with: tangent-host's rows and the C
interface's library, both from a CMake build of the same clone.  Their paths
come from VELBROOK_TANGENT_HOST and VELBROOK_C_LIBRARY, or else from
build/bin/; a test that needs one that is missing is skipped, unless the
variable names it, which makes the missing file a failure."""

import ctypes
import os
import pathlib

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def _built_file(variable, default):
    named = os.environ.get(variable)
    path = pathlib.Path(named) if named else ROOT / "build" / "bin" / default
    if not path.is_file():
        if named:
            pytest.fail(f"{variable} names {path}, which does not exist")
        pytest.skip(f"{path} is not built")
    return path


@pytest.fixture(scope="session")
def tangent_host():
    return _built_file("VELBROOK_TANGENT_HOST", "tangent-host")


class CLibrary:
    """libvelbrook_c through ctypes, with the header's structures."""

    class Attribute(ctypes.Structure):
        _fields_ = [("data", ctypes.c_void_p), ("count", ctypes.c_size_t),
                    ("stride", ctypes.c_size_t)]

    class Mesh(ctypes.Structure):
        pass

    class Output(ctypes.Structure):
        _fields_ = [("tangents", ctypes.c_void_p), ("binormals", ctypes.c_void_p),
                    ("welded_indices", ctypes.c_void_p), ("corner_capacity", ctypes.c_size_t)]

    Mesh._fields_ = [("positions", Attribute), ("texcoords", Attribute), ("normals", Attribute),
                     ("face_count", ctypes.c_size_t), ("corner_counts", ctypes.c_void_p),
                     ("position_indices", ctypes.c_void_p),
                     ("texcoord_indices", ctypes.c_void_p), ("normal_indices", ctypes.c_void_p)]

    def __init__(self, path):
        self.library = ctypes.CDLL(str(path))
        for name in ("velbrook_version", "velbrook_glsl_object_to_tangent",
                     "velbrook_glsl_tangent_to_object"):
            getattr(self.library, name).restype = ctypes.c_char_p

    def text(self, name):
        return getattr(self.library, name)().decode()

    def calculate(self, positions, texcoords, normals, counts, position_indices,
                  texcoord_indices, normal_indices):
        arrays = [np.ascontiguousarray(a, dtype=np.float32) for a in (positions, texcoords, normals)]
        indices = [np.ascontiguousarray(a, dtype=np.uint32).reshape(-1) for a in (
            counts, position_indices, texcoord_indices, normal_indices)]
        corners = indices[1].shape[0]
        tangents = np.empty((corners, 3), np.float32)
        binormals = np.empty((corners, 3), np.float32)
        welded = np.empty(corners, np.uint32)
        mesh = self.Mesh(*(self.Attribute(a.ctypes.data, a.shape[0], 0) for a in arrays),
                         indices[0].shape[0], *(a.ctypes.data for a in indices))
        output = self.Output(tangents.ctypes.data, binormals.ctypes.data, welded.ctypes.data,
                             corners)
        message = ctypes.create_string_buffer(256)
        status = self.library.velbrook_calculate(ctypes.byref(mesh), ctypes.byref(output), None,
                                                 None, message, ctypes.c_size_t(256))
        assert status == 0, message.value.decode()
        return tangents, binormals, welded

    def convert(self, name, bases, vectors):
        bases = np.ascontiguousarray(bases, dtype=np.float32)
        vectors = np.ascontiguousarray(vectors, dtype=np.float32)
        results = np.empty(vectors.shape, np.float32)
        status = getattr(self.library, name)(
            ctypes.c_void_p(bases.ctypes.data), ctypes.c_void_p(vectors.ctypes.data),
            ctypes.c_void_p(results.ctypes.data), ctypes.c_size_t(vectors.size // 3), None,
            ctypes.c_size_t(0))
        assert status == 0
        return results


@pytest.fixture(scope="session")
def c_library():
    return CLibrary(_built_file("VELBROOK_C_LIBRARY", "libvelbrook_c.so"))


def same_bits(actual, expected):
    """Equal to the bit, except that any NaN stands for any NaN (which NaN
    survives depends on operand order)."""
    actual = np.asarray(actual, dtype=np.float32)
    expected = np.asarray(expected, dtype=np.float32)
    if actual.shape != expected.shape:
        return False
    both_nan = np.isnan(actual) & np.isnan(expected)
    equal = actual.view(np.uint32) == expected.view(np.uint32)
    return bool(np.all(equal | both_nan))


def random_mesh(seed, faces=300, vertices=40, quads=True, special=False):
    """Values on a coarse grid so that many corners weld; per-attribute
    indices mostly shared; optionally NaNs, infinities and signed zeros."""
    generator = np.random.default_rng(seed)

    def values(shape):
        array = (generator.integers(-4, 5, size=shape) * 0.25).astype(np.float32)
        if special:
            pick = generator.random(shape) < 0.03
            choices = np.array([np.nan, np.inf, -np.inf, -0.0, 1e-30, 3e38], np.float32)
            array[pick] = generator.choice(choices, size=int(pick.sum()))
        return array

    positions, texcoords, normals = values((vertices, 3)), values((vertices, 2)), values((vertices, 3))
    counts = np.where(generator.random(faces) < (0.5 if quads else 0.0), 4, 3).astype(np.uint32)
    corners = int(counts.sum())
    shared = generator.integers(0, vertices, size=corners)
    apart = generator.random(corners) < 0.2
    texcoord_indices = np.where(apart, generator.integers(0, vertices, size=corners), shared)
    normal_indices = np.where(apart, generator.integers(0, vertices, size=corners), shared)
    return positions, texcoords, normals, counts, shared, texcoord_indices, normal_indices
