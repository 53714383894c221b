#!/usr/bin/env bash
# Makes the release archives in dist/, each with a SHA-256 checksum file
# beside it:
#   velbrook-VERSION-linux-x86_64.tar.gz   bin/velbrook.so with bin/tangent-host,
#                                          bin/tangent-host-convert and
#                                          bin/tangent-host-bake,
#                                          lib/libvelbrook_c.so
#   velbrook-VERSION-windows-x64.zip       bin/ with the Windows DLL(s),
#                                          lib/velbrook_c.lib
# both with the SDK header and the C interface's header (include/velbrook/)
# and the README and docs (share/doc/velbrook/).  VERSION is the one of calculator/version.h.
# Builds only what the archives hold, in the trees the tests use (build/,
# build-windows/), and configures a tree only where none is; after a test run
# it only installs and packs.  Installs missing Debian packages when run as
# root.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh
version=$(cmake -P cmake/version.cmake)
jobs=$(nproc)
dist=$PWD/dist
stage=$dist/stage
linux=velbrook-$version-linux-x86_64
windows=velbrook-$version-windows-x64

# Writes NAME.sha256 beside dist/NAME, in the format `sha256sum -c` reads.
write_checksum() {
    (cd "$dist" && sha256sum "$1" >"$1.sha256")
    echo "dist/$1"
}

rm -rf "$stage"
mkdir -p "$stage"
trap 'rm -rf "$stage"' EXIT

# Linux: the module beside the tool, which loads the module found beside it
# and runs tangent-host-convert and tangent-host-bake, beside it too, for
# `tangent-host convert` and `tangent-host bake`.
if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" --target velbrook velbrook_c tangent-host tangent-host-convert \
    tangent-host-bake >/dev/null
cmake --install build --prefix "$stage/$linux" --strip >/dev/null
rm -f "$dist/$linux.tar.gz"
tar --sort=name --owner=0 --group=0 --numeric-owner -C "$stage" -czf "$dist/$linux.tar.gz" "$linux"
write_checksum "$linux.tar.gz"

# Windows: the MinGW-w64 build installs bin/velbrook-mingw.dll, the headers
# and the docs; the DLL for hosts built with MSVC joins it as bin/velbrook.dll,
# and the C interface's DLL, built the same way, as bin/velbrook_c.dll with
# its import library lib/velbrook_c.lib.
if [[ ! -f build-windows/build.ninja ]]; then
    cmake --preset windows-mingw >/dev/null
fi
cmake --build build-windows -j "$jobs" --target velbrook >/dev/null
cmake --install build-windows --prefix "$stage/$windows" --strip >/dev/null
if [[ ! -f build-msvc-abi/build.ninja ]]; then
    cmake --preset windows-msvc-abi >/dev/null
fi
cmake --build build-msvc-abi -j "$jobs" --target velbrook velbrook_c >/dev/null
if [[ -e "$stage/$windows/bin/velbrook.dll" ]]; then
    echo "package.sh: the MinGW-w64 build installs velbrook.dll too; it must have a name of its own" >&2
    exit 1
fi
cp build-msvc-abi/bin/velbrook.dll "$stage/$windows/bin/velbrook.dll"
cp build-msvc-abi/bin/velbrook_c.dll "$stage/$windows/bin/velbrook_c.dll"
mkdir -p "$stage/$windows/lib"
cp build-msvc-abi/capi/velbrook_c.lib "$stage/$windows/lib/velbrook_c.lib"
rm -f "$dist/$windows.zip"
(cd "$stage" && zip -q -r -X "$dist/$windows.zip" "$windows")
write_checksum "$windows.zip"
