#!/usr/bin/env bash
# The Python package as the README installs it: into a fresh virtual
# environment that sees Debian's numpy, pytest and pyassimp
# (--system-site-packages), built by pip from this clone with no network
# (--no-build-isolation --no-index), then its tests, which compare it with
# tangent-host and the C library of the main build.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Debian's Python, which the packages in scripts/packages/python.txt are for,
# whatever a version manager puts first on PATH.
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"; echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" --target tangent-host velbrook_c

"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-build-isolation --no-index ./python
# pip builds in the source folder; what it leaves there is not the clone's
rm -rf python/build python/velbrook.egg-info

# Run from the tests' folder, so that python/velbrook (the sources, without
# the built extension) does not shadow the installed package.
cd python/tests
VELBROOK_TANGENT_HOST="$OLDPWD/build/bin/tangent-host" \
VELBROOK_C_LIBRARY="$OLDPWD/build/bin/libvelbrook_c.so" \
    "$work/venv/bin/python" -m pytest -q -p no:cacheprovider .
