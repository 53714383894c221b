"""The example scripts run as a user runs them: the pyassimp one writes the
same rows as tangent-host on the bundled examples, byte for byte, and the
README shows the two short examples exactly as they are kept here."""

import subprocess
import sys

import pytest

from conftest import EXAMPLES, ROOT

PYTHON_EXAMPLES = EXAMPLES / "python"


@pytest.mark.parametrize("example", ["cube.obj", "cube.glb", "plane_mirrored.obj", "sphere.obj"])
def test_the_pyassimp_example_writes_tangent_hosts_rows(tangent_host, example, tmp_path):
    ours, theirs = tmp_path / "example.tsv", tmp_path / "tool.tsv"
    result = subprocess.run([sys.executable, str(PYTHON_EXAMPLES / "tangents_of_a_file.py"),
                             str(EXAMPLES / example), "--rows", str(ours)],
                            check=True, capture_output=True, text=True)
    assert " corners, " in result.stdout
    subprocess.run([str(tangent_host), str(EXAMPLES / example), "-o", str(theirs)], check=True,
                   capture_output=True)
    assert ours.read_bytes() == theirs.read_bytes()


def test_the_pyassimp_example_summarises_the_cube():
    result = subprocess.run([sys.executable, str(PYTHON_EXAMPLES / "tangents_of_a_file.py"),
                             str(EXAMPLES / "cube.obj")], check=True, capture_output=True,
                            text=True)
    assert result.stdout == "cube: 24 corners, 4 distinct tangents\n"


def test_the_quad_example_prints_its_tangents():
    result = subprocess.run([sys.executable, str(PYTHON_EXAMPLES / "quad_tangents.py")],
                            check=True, capture_output=True, text=True)
    lines = result.stdout.splitlines()
    assert lines[0] == "corner 0: tangent [1. 0. 0.] binormal [0. 1. 0.]"
    assert lines[3] == "corner 3: tangent [1. 0. 0.] binormal [0. 1. 0.]"


@pytest.mark.parametrize("example", ["python/quad_tangents.py", "c/quad_tangents.c"])
def test_the_readme_shows_the_example_as_it_is_run(example):
    assert (EXAMPLES / example).read_text() in (ROOT / "README.md").read_text()
