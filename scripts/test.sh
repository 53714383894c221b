#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: the main
# build first, then each further leg in scripts/legs/ in name order.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh
jobs=$(nproc)

echo "== main build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBROOK_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

for leg in scripts/legs/*.sh; do
    [[ -e "$leg" ]] || continue
    echo "== $(basename "$leg" .sh)"
    bash "$leg"
done
echo "== all tests passed"
