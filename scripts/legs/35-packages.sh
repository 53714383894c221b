#!/usr/bin/env bash
# The release archives: made by scripts/package.sh (from the trees the earlier
# legs built, where they are), their checksums checked, each unpacked into an
# empty folder and run from there.  The Windows test programs run against
# the unpacked DLLs are built here, in the trees package.sh builds the DLLs
# in, so the leg runs on its own as well.  Linux: the archive holds the tool,
# its convert and bake programs and the module and nothing else in bin/, and
# the C library in lib/; the unpacked tangent-host loads the unpacked module
# and bakes, its `convert` (also through a link to the tool
# from elsewhere) writes the same map as the build tree's, and the README's C
# example builds against the unpacked header and library and runs.  Windows:
# each DLL carries the version resource of the version the Linux module
# reports, the MinGW-w64 DLL passes the module tests under wine,
# velbrook.dll, when it is the MSVC-ABI one, passes the MSVC-ABI test host,
# and velbrook_c.dll (with lib/velbrook_c.lib) passes the C host built the
# same way.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
export WINEPREFIX="$PWD/build-windows/wine-prefix"
export WINEDEBUG=-all
trap 'cmake/wine-run.sh --stop || true; rm -rf "$work"; echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT

bash scripts/package.sh
version=$(cmake -P cmake/version.cmake)
jobs=$(nproc)
linux=velbrook-$version-linux-x86_64
windows=velbrook-$version-windows-x64
(cd dist && sha256sum --check --strict "$linux.tar.gz.sha256" "$windows.zip.sha256")

fail() {
    echo "packages: $*" >&2
    exit 1
}

# The files of an unpacked tree's bin/ and lib/ must be exactly the ones
# named (FOLDER/FILE); the rest must be the two headers, the README and the
# docs.
expect_files() {
    local root=$1
    shift
    local expected actual
    expected=$(printf '%s\n' "$@" | sort)
    actual=$(cd "$root" && find bin lib -type f | sort)
    [[ "$actual" == "$expected" ]] || fail "$root/bin and lib hold [$actual], not [$expected]"
    local header
    for header in plugin_sdk.h velbrook.h; do
        [[ -f "$root/include/velbrook/$header" ]] || fail "$root has no include/velbrook/$header"
    done
    [[ -f "$root/share/doc/velbrook/README.md" ]] || fail "$root has no share/doc/velbrook/README.md"
    local others
    others=$(cd "$root" && find . -type f ! -path './bin/*' ! -path './lib/*' \
        ! -path './include/velbrook/*' ! -path './share/doc/velbrook/*')
    [[ -z "$others" ]] || fail "$root holds files no release should: $others"
}

# Linux: the tool finds the module beside itself.
mkdir "$work/linux"
tar -xzf "dist/$linux.tar.gz" -C "$work/linux"
root=$work/linux/$linux
expect_files "$root" bin/tangent-host bin/tangent-host-bake bin/tangent-host-convert bin/velbrook.so \
    lib/libvelbrook_c.so
info=$("$root/bin/tangent-host" --info)
grep -qxF "module: $root/bin/velbrook.so" <<<"$info" || fail "the unpacked tangent-host did not load the unpacked module: $info"
reported=$(sed -n 's/^version: //p' <<<"$info")
[[ "$reported" == "$version" ]] || fail "the module reports version '$reported', the archive is named for $version"
summary=$("$root/bin/tangent-host" examples/cube.obj 2>&1) || fail "the unpacked tangent-host failed on examples/cube.obj: $summary"
grep -qx "corners: 24" <<<"$summary" || fail "the unpacked tangent-host did not run on examples/cube.obj: $summary"
baked=$("$root/bin/tangent-host" bake examples/sphere.obj examples/sphere.obj --size 16 -o "$work/baked.png" 2>&1) ||
    fail "the unpacked tangent-host bake failed on examples/sphere.obj: $baked"
echo "packages: $linux: tangent-host --info loads the unpacked module, version $reported"
cc -std=c89 -pedantic-errors -Werror -I "$root/include" examples/c/quad_tangents.c \
    -L "$root/lib" -lvelbrook_c -Wl,-rpath,"$root/lib" -o "$work/quad_tangents" ||
    fail "the C example does not build against the unpacked header and library"
example=$("$work/quad_tangents") || fail "the C example failed on the unpacked library: $example"
grep -qxF "corner 0: tangent (1, 0, 0) binormal (0, 1, 0)" <<<"$example" ||
    fail "the C example printed: $example"
echo "packages: $linux: the C example builds and runs against include/ and lib/"

# convert from the unpacked tree: the README's command on a bundled mesh and
# map, run through a link from another folder too (the programs are found
# beside the running executable, not beside the link); each map must be the
# build tree's byte for byte.
convert_args=(examples/sphere.obj --object-space docs/images/sphere_object_space.png --size 64x64)
build/bin/tangent-host convert "${convert_args[@]}" -o "$work/expected.png" >/dev/null 2>&1 ||
    fail "the build tree's tangent-host convert failed"
mkdir "$work/elsewhere"
ln -s "$root/bin/tangent-host" "$work/elsewhere/tangent-host"
for tool in "$root/bin/tangent-host" "$work/elsewhere/tangent-host"; do
    rm -f "$work/unpacked.png"
    line=$("$tool" convert "${convert_args[@]}" -o "$work/unpacked.png" 2>/dev/null) ||
        fail "$tool convert failed (exit $?): $("$tool" convert "${convert_args[@]}" -o "$work/unpacked.png" 2>&1)"
    [[ "$line" == "$work/unpacked.png: 64x64 tangent-space map, 8 bits; "* ]] ||
        fail "$tool convert printed '$line'"
    cmp -s "$work/expected.png" "$work/unpacked.png" ||
        fail "$tool convert wrote a map that differs from the build tree's"
done
echo "packages: $linux: the unpacked tangent-host convert writes the build tree's map: $line"

# Windows: velbrook.dll for hosts built with MSVC, velbrook-mingw.dll for
# hosts built with MinGW-w64.
mkdir "$work/windows"
unzip -q "dist/$windows.zip" -d "$work/windows"
root=$work/windows/$windows
mingw_dll=velbrook-mingw.dll
msvc_abi_host=build-msvc-abi/bin/msvc_abi_host_test.exe
dlls=("$mingw_dll" velbrook.dll velbrook_c.dll)
expect_files "$root" "${dlls[@]/#/bin/}" lib/velbrook_c.lib
for dll in "${dlls[@]}"; do
    cmake -DREADOBJ="$(command -v llvm-readobj)" -DMODULE="$root/bin/$dll" \
        -DEXPECTED_VERSION="$reported" -P tests/check_version_resource.cmake
done

# A wine server of this prefix left running (an interrupted run) would keep
# --serve waiting for it to end.
cmake/wine-run.sh --stop || true
cmake/wine-run.sh --setup
cmake/wine-run.sh --serve

# The two test programs: building the MinGW-w64 one lists its tests by
# running it under wine, hence after the server is up.
cmake --build build-windows -j "$jobs" --target velbrook_module_tests >/dev/null
cmake --build build-msvc-abi -j "$jobs" --target msvc_abi_host_test velbrook_c_host_test >/dev/null
if ! VELBROOK_MODULE="$root/bin/$mingw_dll" cmake/wine-run.sh build-windows/bin/velbrook_module_tests.exe \
    --gtest_brief=1 >"$work/mingw.log" 2>&1; then
    cat "$work/mingw.log" >&2
    fail "the unpacked $mingw_dll failed the module tests under wine"
fi
echo "packages: $windows: $mingw_dll $(grep -h '^\[  PASSED  \]' "$work/mingw.log")"

if ! VELBROOK_MODULE="$root/bin/velbrook.dll" cmake/wine-run.sh "$msvc_abi_host" >"$work/msvc.log" 2>&1; then
    cat "$work/msvc.log" >&2
    fail "the unpacked velbrook.dll failed the MSVC-ABI test host under wine"
fi
# a Windows program ends its lines with CR LF
summary=$(tail -n 1 "$work/msvc.log" | tr -d '\r')
[[ "$summary" =~ ^[0-9]+\ passed,\ 0\ failed$ ]] || fail "the MSVC-ABI test host ended with '$summary'"
echo "packages: $windows: velbrook.dll through the MSVC-ABI test host: $summary"

# The C host finds velbrook_c.dll beside itself, as a program built with MSVC
# finds its DLLs.
mkdir "$work/c-host"
cp "$root/bin/velbrook_c.dll" build-msvc-abi/bin/velbrook_c_host_test.exe "$work/c-host/"
if ! cmake/wine-run.sh "$work/c-host/velbrook_c_host_test.exe" >"$work/c-host.log" 2>&1; then
    cat "$work/c-host.log" >&2
    fail "the unpacked velbrook_c.dll failed the C host under wine"
fi
summary=$(tail -n 1 "$work/c-host.log" | tr -d '\r')
[[ "$summary" =~ ^[0-9]+\ passed,\ 0\ failed$ ]] || fail "the C host ended with '$summary'"
echo "packages: $windows: velbrook_c.dll through the C host: $summary"
