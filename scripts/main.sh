#!/usr/bin/env bash
# Builds what is missing and runs the reference host on a bundled example.
# The build shows its progress on stderr when there is something to build
# (the first run takes a minute or so); standard output holds only the
# tool's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh >&2
if [[ ! -f build/build.ninja ]]; then
    echo "main.sh: configuring the build in build/" >&2
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=(velbrook tangent-host tangent-host-convert)
# ninja's dry run lists the steps left, if any
steps=$(ninja -C build -n "${targets[@]}" | grep -c '^\[' || true)
if ((steps > 0)); then
    echo "main.sh: building ${targets[*]} ($steps steps)" >&2
    cmake --build build --target "${targets[@]}" >&2
fi
build/bin/tangent-host "${@:-examples/cube.obj}"
