"""The package against the C interface's library on the same arrays: the
same bits and welded indices, and the same texts."""

import numpy as np
import pytest

import velbrook
from conftest import random_mesh, same_bits


@pytest.mark.parametrize("shape", [
    dict(quads=False), dict(quads=True), dict(vertices=6, faces=400),
    dict(special=True), dict(faces=3000, vertices=500),
], ids=["triangles", "mixed", "welded_tightly", "special_values", "larger"])
def test_random_meshes_give_the_c_interfaces_bits(c_library, shape):
    for seed in range(10):
        positions, texcoords, normals, counts, shared, texcoord_indices, normal_indices = \
            random_mesh(seed, **shape)
        expected = c_library.calculate(positions, texcoords, normals, counts, shared,
                                       texcoord_indices, normal_indices)
        actual = velbrook.calculate(positions, texcoords, normals, shared, counts,
                                    texcoord_faces=texcoord_indices, normal_faces=normal_indices,
                                    welded=True)
        assert same_bits(actual[0], expected[0]), f"seed {seed}"
        assert same_bits(actual[1], expected[1]), f"seed {seed}"
        np.testing.assert_array_equal(actual[2], expected[2])


def test_conversions_give_the_c_interfaces_bits(c_library):
    generator = np.random.default_rng(5)
    bases = generator.uniform(-2, 2, size=(400, 3, 3)).astype(np.float32)
    vectors = generator.uniform(-2, 2, size=(400, 3)).astype(np.float32)
    bases[::7, 0] = 0.0
    vectors[::11] = np.float32(1e-23)
    vectors[::13, 1] = np.nan
    for function, name in ((velbrook.object_to_tangent, "velbrook_object_to_tangent"),
                           (velbrook.tangent_to_object, "velbrook_tangent_to_object")):
        assert same_bits(function(bases, vectors), c_library.convert(name, bases, vectors)), name


def test_texts_are_the_c_interfaces(c_library):
    assert velbrook.__version__ == c_library.text("velbrook_version")
    assert velbrook.GLSL_OBJECT_TO_TANGENT == c_library.text("velbrook_glsl_object_to_tangent")
    assert velbrook.GLSL_TANGENT_TO_OBJECT == c_library.text("velbrook_glsl_tangent_to_object")
    assert velbrook.GLSL_OBJECT_TO_TANGENT.startswith("vec3 OS2TS ")
    assert len(velbrook.GLSL_OBJECT_TO_TANGENT) == 105
    assert len(velbrook.GLSL_TANGENT_TO_OBJECT) == 159
