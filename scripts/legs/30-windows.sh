#!/usr/bin/env bash
# The module as a 64-bit Windows DLL: cross-compiled with MinGW-w64 into
# build-windows/, its export table checked, the SDK's table layout checked
# against the MSVC ABI, and the whole test suite run against the DLL under
# wine (CTest runs each test program through cmake/wine-run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
export WINEPREFIX="$PWD/build-windows/wine-prefix"
export WINEDEBUG=-all
trap 'cmake/wine-run.sh --stop || true' EXIT

cmake --preset windows-mingw -DVELBROOK_WERROR=ON
# The first start of wine sets the prefix up; do it once, bounded in time,
# before the build runs the test programs to list their tests.
start=$SECONDS
cmake/wine-run.sh --setup
echo "wine prefix ready in $((SECONDS - start)) s"
cmake/wine-run.sh --serve

cmake --build --preset windows-mingw -j "$jobs"
ctest --preset windows-mingw -j "$jobs"
