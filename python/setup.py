"""Builds velbrook._velbrook from the module's own sources in the clone this
folder sits in, with the floating-point flags the module is built with
(every product and sum rounded on its own), so that the results are the
module's to the bit.  pybind11 and numpy come from the system (Debian's
pybind11-dev and python3-numpy): install with
    pip install --no-build-isolation ./python
(no network needed)."""

import pathlib

from setuptools import Extension, setup

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def version():
    numbers = {}
    for line in (ROOT / "calculator" / "version.h").read_text().splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "#define" and parts[1].startswith("VELBROOK_VERSION_") \
                and parts[2].isdigit():
            numbers[parts[1][len("VELBROOK_VERSION_"):]] = parts[2]
    return f"{numbers['MAJOR']}.{numbers['MINOR']}.{numbers['PATCH']}"


def pybind11_include():
    """Debian's pybind11-dev puts the headers in /usr/include and has no Python
    module; a pybind11 installed with pip has one."""
    try:
        import pybind11
    except ImportError:
        return []
    return [pybind11.get_include()]


def module_sources():
    """The C interface and everything it is built from on Linux: the portable
    runtime with its part for builds with a C++ runtime, the math, the
    passes and the calculator.  Absolute paths, so that the objects stay
    inside the build folder."""
    folders = ["runtime", "runtime/hosted", "math", "tangents", "calculator", "capi"]
    sources = [str(path) for folder in folders for path in sorted((ROOT / folder).glob("*.cpp"))]
    return sources + [str(HERE / "src" / "extension.cpp")]


extension = Extension(
    "velbrook._velbrook",
    sources=module_sources(),
    include_dirs=[str(ROOT), str(ROOT / "include"), str(ROOT / "runtime" / "hosted")]
    + pybind11_include(),
    language="c++",
    extra_compile_args=["-std=c++20", "-ffp-contract=off", "-fno-fast-math",
                        "-fvisibility=hidden", "-fvisibility-inlines-hidden"],
)

setup(
    name="velbrook",
    version=version(),
    description="Tangent bases for numpy meshes, bit for bit those of the Velbrook module",
    packages=["velbrook"],
    ext_modules=[extension],
    python_requires=">=3.9",
)
