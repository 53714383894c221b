#!/usr/bin/env bash
# Builds the benchmarks in a Release build of their own and runs them; any
# arguments go to the benchmark program (for instance --benchmark_filter=...).
# The figures in docs/performance.md come from this command.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBROOK_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target velbrook_bench tangent_host_bench
build-release/bin/velbrook_bench "$@"
build-release/bin/tangent_host_bench "$@"
