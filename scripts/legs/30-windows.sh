#!/usr/bin/env bash
# The module as 64-bit Windows DLLs, both under one wine server:
# - velbrook.dll for hosts built with MSVC: clang in MSVC's binary interface,
#   freestanding, into build-msvc-abi/; its export table checked, and the
#   test host built in the same binary interface run against it under wine.
# - velbrook-mingw.dll for hosts built with MinGW-w64: cross-compiled with
#   MinGW-w64 into build-windows/; its export table checked, the SDK's table
#   layout checked against the MSVC ABI, and the whole test suite run
#   against the DLL under wine (CTest runs each test program through
#   cmake/wine-run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
export WINEPREFIX="$PWD/build-windows/wine-prefix"
export WINEDEBUG=-all
trap 'cmake/wine-run.sh --stop || true; echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT

cmake --preset windows-mingw -DVELBROOK_WERROR=ON
cmake --preset windows-msvc-abi -DVELBROOK_WERROR=ON
# The first start of wine sets the prefix up; do it once, bounded in time,
# before the build runs the test programs to list their tests.
start=$SECONDS
cmake/wine-run.sh --setup
echo "wine prefix ready in $((SECONDS - start)) s"
cmake/wine-run.sh --serve

cmake --build --preset windows-msvc-abi -j "$jobs"
ctest --preset windows-msvc-abi -j "$jobs"

cmake --build --preset windows-mingw -j "$jobs"
ctest --preset windows-mingw -j "$jobs"
