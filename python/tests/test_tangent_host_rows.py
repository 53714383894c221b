"""The package against tangent-host's rows on the bundled examples: each
row carries the corner's input attributes as the tool read them (printed so
that they read back to the same floats), and the tangent, binormal and
welded index the module gave it."""

import subprocess

import numpy as np
import pytest

import velbrook
from conftest import EXAMPLES, same_bits


def read_rows(tangent_host, example, tmp_path):
    output = tmp_path / "rows.tsv"
    subprocess.run([str(tangent_host), str(EXAMPLES / example), "-o", str(output)], check=True,
                   capture_output=True)
    lines = output.read_text().splitlines()
    header = lines[0].split("\t")
    rows = [line.split("\t") for line in lines[1:]]
    column = {name: at for at, name in enumerate(header)}

    def floats(*names):
        return np.array([[float(row[column[name]]) for name in names] for row in rows],
                        dtype=np.float32)

    return {
        "mesh": [row[column["mesh"]] for row in rows],
        "face": np.array([int(row[column["face"]]) for row in rows]),
        "positions": floats("px", "py", "pz"),
        "texcoords": floats("u", "v"),
        "normals": floats("nx", "ny", "nz"),
        "tangents": floats("tx", "ty", "tz"),
        "binormals": floats("bx", "by", "bz"),
        "welded": np.array([int(row[column["tangent_index"]]) for row in rows], dtype=np.uint32),
    }


@pytest.mark.parametrize("example", ["cube.obj", "cube.glb", "plane_mirrored.obj", "sphere.obj"])
def test_examples_give_tangent_hosts_rows(tangent_host, example, tmp_path):
    rows = read_rows(tangent_host, example, tmp_path)
    assert len(set(rows["mesh"])) == 1, "one mesh a file"
    # every corner its own vertex: the module welds by value, not by index
    _, counts = np.unique(rows["face"], return_counts=True)
    corners = np.arange(len(rows["face"]), dtype=np.uint32)
    tangents, binormals, welded = velbrook.calculate(
        rows["positions"], rows["texcoords"], rows["normals"], corners, counts, welded=True)
    assert same_bits(tangents, rows["tangents"])
    assert same_bits(binormals, rows["binormals"])
    np.testing.assert_array_equal(welded, rows["welded"])
