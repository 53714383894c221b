#!/usr/bin/env bash
# Builds what is missing and runs the reference host on a bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh
if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target velbrook tangent-host >/dev/null
build/bin/tangent-host "${@:-examples/cube.obj}"
