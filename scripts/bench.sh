#!/usr/bin/env bash
# Builds the benchmarks in a Release build of their own, runs them (three
# repetitions unless told otherwise; any arguments go to both benchmark
# programs, for instance --benchmark_filter=...) and prints the tables of
# docs/performance.md: the module's from the best of the repetitions, then
# the conversion of normal maps by tangent-host convert, then the bake of
# tangent-host bake against Embree alone on the same rays.  The module's JSON
# output is kept in build-release/bench.json; scripts/bench_plot.py draws the
# page's plot from it.  Run it pinned to a quiet core, e.g. taskset -c 13
# (the conversion uses every core it is given).
#
# bash scripts/bench.sh --fresh [PROCESSES] instead runs every Calculate row
# of the lean meshes in processes of its own, so that each first call is the
# first of its process, and prints the medians (scripts/bench_fresh.py).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--fresh" ]]; then
    bash scripts/install-packages.sh
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBROOK_BUILD_TESTS=OFF >/dev/null
    cmake --build build-release --target velbrook_bench >&2
    exec python3 scripts/bench_fresh.py build-release/bin/velbrook_bench "${@:2}"
fi

bash scripts/install-packages.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBROOK_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target velbrook_bench tangent_host_bench tangent_host_bake_bench >&2
build-release/bin/velbrook_bench --benchmark_repetitions=3 \
    --benchmark_out=build-release/bench.json --benchmark_out_format=json "$@" >&2
python3 scripts/bench_table.py build-release/bench.json
echo
build-release/bin/tangent_host_bench "$@"
echo
build-release/bin/tangent_host_bake_bench "$@"
