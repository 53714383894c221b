"""How calculate takes its arrays: the two face layouts, views and strides,
the arrays read in place, progress, and every kind of bad input refused
with its own message."""

import re

import numpy as np
import pytest

import velbrook
from conftest import random_mesh, same_bits


def quad_grid():
    """Two rows of two quads, the vertices shared by all three attributes."""
    x, y = np.meshgrid(np.arange(3, dtype=np.float32), np.arange(3, dtype=np.float32))
    positions = np.stack([x.ravel(), y.ravel(), (x * y).ravel() * 0.1], axis=1).astype(np.float32)
    texcoords = (positions[:, :2] * 0.5).astype(np.float32)
    normals = np.tile(np.array([0, 0, 1], np.float32), (9, 1))
    faces = np.array([[0, 1, 4, 3], [1, 2, 5, 4], [3, 4, 7, 6], [4, 5, 8, 7]])
    return positions, texcoords, normals, faces


def test_the_two_face_layouts_give_the_same_bits():
    positions, texcoords, normals, faces = quad_grid()
    shared = velbrook.calculate(positions, texcoords, normals, faces, welded=True)
    flat = faces.reshape(-1)
    counts = np.full(len(faces), 4)
    per_corner = velbrook.calculate(positions, texcoords, normals, flat, counts,
                                    texcoord_faces=flat.copy(), normal_faces=flat.copy(),
                                    welded=True)
    for a, b in zip(shared, per_corner):
        assert same_bits(a, b) if a.dtype == np.float32 else np.array_equal(a, b)
    # triangles as (F, 3) against the same triangles given flat
    triangles = np.concatenate([faces[:, [0, 1, 2]], faces[:, [0, 2, 3]]])
    as_rows = velbrook.calculate(positions, texcoords, normals, triangles)
    as_flat = velbrook.calculate(positions, texcoords, normals, triangles.reshape(-1),
                                 np.full(len(triangles), 3, np.uint8))
    assert same_bits(as_rows[0], as_flat[0]) and same_bits(as_rows[1], as_flat[1])


def test_views_strides_and_index_dtypes_give_the_same_bits():
    positions, texcoords, normals, counts, shared, texcoord_indices, normal_indices = \
        random_mesh(3)
    expected = velbrook.calculate(positions, texcoords, normals, shared, counts,
                                  texcoord_faces=texcoord_indices, normal_faces=normal_indices)
    vertices = len(positions)
    # interleaved in one buffer, every other row of a bigger array, Fortran order
    interleaved = np.zeros((vertices, 10), np.float32)
    interleaved[:, 0:3], interleaved[:, 3:5], interleaved[:, 5:8] = positions, texcoords, normals
    doubled = np.zeros((vertices * 2, 3), np.float32)
    doubled[::2] = positions
    variants = [
        (interleaved[:, 0:3], interleaved[:, 3:5], interleaved[:, 5:8]),
        (doubled[::2], np.asfortranarray(texcoords), normals[::-1][::-1]),
    ]
    for variant in variants:
        actual = velbrook.calculate(*variant, shared.astype(np.int64), counts.astype(np.int32),
                                    texcoord_faces=texcoord_indices.astype(np.uint16),
                                    normal_faces=normal_indices)
        assert same_bits(actual[0], expected[0]) and same_bits(actual[1], expected[1])


def test_float32_rows_are_read_in_place():
    packed = np.zeros((5, 3), np.float32)
    interleaved = np.zeros((5, 8), np.float32)[:, 2:5]
    assert velbrook._float_rows(packed, "positions", 3) is packed
    assert velbrook._float_rows(interleaved, "positions", 3) is interleaved
    faces = np.zeros((4, 3), np.uint32)
    assert velbrook._indices(faces, "faces") is faces
    # components apart or rows backwards: copied
    copied = velbrook._float_rows(np.zeros((5, 6), np.float32)[:, ::2], "positions", 3)
    assert copied.flags.c_contiguous
    assert velbrook._float_rows(packed[::-1], "positions", 3).strides[0] == 12


def test_progress_sees_the_four_reports_and_its_exception_is_raised():
    positions, texcoords, normals, faces = quad_grid()
    reports = []
    velbrook.calculate(positions, texcoords, normals, faces,
                       progress=lambda text, percent: reports.append((text, percent)))
    assert reports == [("Calculating triangle tangents for ", 0),
                       ("Calculating vertex tangents for ", 50),
                       ("Finished calculating tangents for ", 100), ("", 0)]

    def stop(text, percent):
        raise KeyboardInterrupt(f"stopped at {percent}")

    with pytest.raises(KeyboardInterrupt, match="stopped at 0"):
        velbrook.calculate(positions, texcoords, normals, faces, progress=stop)


def test_an_empty_mesh_gives_empty_results():
    empty3 = np.zeros((0, 3), np.float32)
    tangents, binormals = velbrook.calculate(empty3, np.zeros((0, 2), np.float32), empty3,
                                             np.zeros((0, 3), np.int32))
    assert tangents.shape == (0, 3) and binormals.shape == (0, 3)


def _spoilt(**changes):
    positions, texcoords, normals, faces = quad_grid()
    arguments = dict(positions=positions, texcoords=texcoords, normals=normals, faces=faces)
    arguments.update(changes)
    return arguments


BAD_INPUTS = [
    ("positions_float64", _spoilt(positions=np.zeros((9, 3))), TypeError,
     "positions must be float32, not float64 (convert with .astype(numpy.float32))"),
    ("positions_a_list", _spoilt(positions=[[0.0, 0.0, 0.0]]), TypeError,
     "positions must be a numpy array, not list"),
    ("texcoords_three_wide", _spoilt(texcoords=np.zeros((9, 3), np.float32)), ValueError,
     "texcoords must have the shape (N, 2), not (9, 3)"),
    ("normals_flat", _spoilt(normals=np.zeros(27, np.float32)), ValueError,
     "normals must have the shape (N, 3), not (27,)"),
    ("faces_five_wide", _spoilt(faces=np.zeros((2, 5), np.int32)), ValueError,
     "faces must have the shape (F, 3) or (F, 4), not (2, 5) "
     "(for faces of mixed corner counts give flat indices with corner_counts)"),
    ("faces_of_floats", _spoilt(faces=np.zeros((2, 3), np.float32)), TypeError,
     "faces must hold integers, not float32"),
    ("negative_index", _spoilt(faces=np.array([[0, 1, -1]])), ValueError,
     "faces holds the negative index -1"),
    ("index_over_32_bits", _spoilt(faces=np.array([[0, 1, 2**32]])), ValueError,
     "faces holds the index 4294967296, which does not fit 32 bits"),
    ("index_past_the_end", _spoilt(faces=np.array([[0, 1, 4, 3], [1, 2, 9, 4]])), ValueError,
     "position index 9 of face 1 corner 2 is past the end (9 elements)"),
    ("normal_index_past_the_end",
     _spoilt(normal_faces=np.array([[0, 1, 4, 3], [1, 2, 5, 4], [3, 4, 7, 6], [4, 5, 8, 10]])),
     ValueError, "normal index 10 of face 3 corner 3 is past the end (9 elements)"),
    ("texcoord_faces_of_another_shape", _spoilt(texcoord_faces=np.zeros((4, 3), np.int32)),
     ValueError, "texcoord_faces must have the shape (4, 4), not (4, 3)"),
    ("five_corners", _spoilt(faces=np.arange(8), corner_counts=np.array([3, 5])), ValueError,
     "face 1 has 5 corners; a face has 3 or 4"),
    ("counts_not_adding_up", _spoilt(faces=np.arange(8), corner_counts=np.array([4, 3])),
     ValueError, "faces holds 8 indices; corner_counts adds up to 7"),
    ("flat_faces_given_as_rows", _spoilt(corner_counts=np.array([4, 4, 4, 4])), ValueError,
     "with corner_counts, faces must be flat (one index a corner), not (4, 4)"),
    ("progress_not_callable", _spoilt(progress=3), TypeError, "progress must be callable, not int"),
]


@pytest.mark.parametrize("arguments, error, message",
                         [case[1:] for case in BAD_INPUTS], ids=[case[0] for case in BAD_INPUTS])
def test_bad_inputs_are_refused_with_their_message(arguments, error, message):
    with pytest.raises(error, match=f"^{re.escape(message)}$"):
        velbrook.calculate(**arguments)


def test_conversions_take_any_leading_shape():
    identity = np.array([[0, 0, 1], [0, 1, 0], [1, 0, 0]], np.float32)
    vector = np.array([0.3, 0.5, 0.7], np.float32)
    single = velbrook.object_to_tangent(identity, vector)
    assert single.shape == (3,)
    assert same_bits(single, vector / np.float32(np.sqrt(0.83)))
    grid = velbrook.tangent_to_object(np.broadcast_to(identity, (2, 4, 3, 3)),
                                      np.broadcast_to(vector, (2, 4, 3)))
    assert grid.shape == (2, 4, 3) and same_bits(grid, np.broadcast_to(single, (2, 4, 3)))


@pytest.mark.parametrize("bases, vectors, error, message", [
    (np.zeros((2, 3, 3)), np.zeros((2, 3), np.float32), TypeError,
     "bases must be float32, not float64 (convert with .astype(numpy.float32))"),
    (np.zeros((2, 3, 3), np.float32), np.zeros((3, 3), np.float32), ValueError,
     "bases must have the shape (..., 3, 3) (rows normal, binormal, tangent) and vectors "
     "(..., 3) with the same leading shape, not (2, 3, 3) and (3, 3)"),
    (np.zeros((2, 9), np.float32), np.zeros((2, 3), np.float32), ValueError,
     "bases must have the shape (..., 3, 3) (rows normal, binormal, tangent) and vectors "
     "(..., 3) with the same leading shape, not (2, 9) and (2, 3)"),
], ids=["float64_bases", "leading_shapes_differ", "flat_bases"])
def test_conversions_refuse_bad_arrays(bases, vectors, error, message):
    with pytest.raises(error, match=f"^{re.escape(message)}$"):
        velbrook.object_to_tangent(bases, vectors)


def test_the_calculation_lets_other_threads_run():
    """A thread that gives the interpreter's lock up after every step counts
    on while the passes run only if the calculation released the lock: with
    the switch interval at 10 s nothing takes it from a thread that holds it,
    so a calculation holding it would see the count stand still from the
    report at 0 percent to the one at 100."""
    import sys
    import threading
    import time

    side = 200
    u, v = np.meshgrid(np.arange(side + 1, dtype=np.float32), np.arange(side + 1, dtype=np.float32))
    positions = np.stack([u.ravel(), v.ravel(), np.zeros(u.size, np.float32)], axis=1)
    texcoords = np.ascontiguousarray(positions[:, :2])
    normals = np.tile(np.array([0, 0, 1], np.float32), (u.size, 1))
    a = (np.arange(side)[None, :] + np.arange(side)[:, None] * (side + 1)).ravel()
    faces = np.stack([a, a + 1, a + side + 2, a + side + 1], axis=1)

    count = [0]
    running = threading.Event()
    stop = threading.Event()

    def counter():
        running.set()
        while not stop.is_set():
            count[0] += 1
            time.sleep(0)  # gives the lock up

    seen = {}

    def progress(text, percent):
        if text:
            seen[percent] = count[0]

    interval = sys.getswitchinterval()
    thread = threading.Thread(target=counter)
    thread.start()
    running.wait()
    sys.setswitchinterval(10.0)
    try:
        velbrook.calculate(positions, texcoords, normals, faces, progress=progress)
    finally:
        sys.setswitchinterval(interval)
        stop.set()
        thread.join()
    assert seen[100] > seen[0]
