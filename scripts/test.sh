#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: the main
# build first, then each further leg in scripts/legs/ in name order.
#
# VELBROOK_SKIP_LEGS names legs to leave out of a quick local run, by file
# name without .sh, separated by blanks or commas, for instance
#   VELBROOK_SKIP_LEGS="25-valgrind 30-windows" bash scripts/test.sh
# A name that is no leg stops the run before anything is built.  CI sets
# nothing and runs every leg.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A skip=()
skip_list=${VELBROOK_SKIP_LEGS:-}
for name in ${skip_list//,/ }; do
    if [[ ! -f "scripts/legs/$name.sh" ]]; then
        echo "test.sh: VELBROOK_SKIP_LEGS names '$name', which is no leg of scripts/legs/" >&2
        exit 2
    fi
    skip[$name]=1
done

bash scripts/install-packages.sh
jobs=$(nproc)

echo "== main build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBROOK_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

skipped=()
for leg in scripts/legs/*.sh; do
    [[ -e "$leg" ]] || continue
    name=$(basename "$leg" .sh)
    if [[ -n "${skip[$name]:-}" ]]; then
        echo "== $name skipped (VELBROOK_SKIP_LEGS)"
        skipped+=("$name")
        continue
    fi
    echo "== $name"
    bash "$leg"
done
if ((${#skipped[@]} > 0)); then
    echo "== all tests passed, except the legs skipped: ${skipped[*]}"
else
    echo "== all tests passed"
fi
