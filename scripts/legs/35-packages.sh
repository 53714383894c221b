#!/usr/bin/env bash
# The release archives: made by scripts/package.sh (from the trees the earlier
# legs built, where they are), their checksums checked, each unpacked into an
# empty folder and run from there.  The Windows test programs run against
# the unpacked DLLs are built here, in the trees package.sh builds the DLLs
# in, so the leg runs on its own as well.  Linux: the archive holds the tool and the module and
# nothing else in bin/, and the unpacked tangent-host loads the unpacked
# module.  Windows: each DLL carries the version resource of the version the
# Linux module reports, the MinGW-w64 DLL passes the module tests under wine,
# and velbrook.dll, when it is the MSVC-ABI one, passes the MSVC-ABI test
# host.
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

# The files of an unpacked tree's bin/ must be exactly the ones named; the
# rest must be the SDK header, the README and the docs.
expect_files() {
    local root=$1
    shift
    local expected actual
    expected=$(printf 'bin/%s\n' "$@" | sort)
    actual=$(cd "$root" && find bin -type f | sort)
    [[ "$actual" == "$expected" ]] || fail "$root/bin holds [$actual], not [$expected]"
    [[ -f "$root/include/velbrook/plugin_sdk.h" ]] || fail "$root has no include/velbrook/plugin_sdk.h"
    [[ -f "$root/share/doc/velbrook/README.md" ]] || fail "$root has no share/doc/velbrook/README.md"
    local others
    others=$(cd "$root" && find . -type f ! -path './bin/*' ! -path './include/velbrook/*' \
        ! -path './share/doc/velbrook/*')
    [[ -z "$others" ]] || fail "$root holds files no release should: $others"
}

# Linux: the tool finds the module beside itself.
mkdir "$work/linux"
tar -xzf "dist/$linux.tar.gz" -C "$work/linux"
root=$work/linux/$linux
expect_files "$root" tangent-host velbrook.so
info=$("$root/bin/tangent-host" --info)
grep -qxF "module: $root/bin/velbrook.so" <<<"$info" || fail "the unpacked tangent-host did not load the unpacked module: $info"
reported=$(sed -n 's/^version: //p' <<<"$info")
[[ "$reported" == "$version" ]] || fail "the module reports version '$reported', the archive is named for $version"
summary=$("$root/bin/tangent-host" examples/cube.obj 2>&1) || fail "the unpacked tangent-host failed on examples/cube.obj: $summary"
grep -qx "corners: 24" <<<"$summary" || fail "the unpacked tangent-host did not run on examples/cube.obj: $summary"
echo "packages: $linux: tangent-host --info loads the unpacked module, version $reported"

# Windows: velbrook.dll for hosts built with MSVC, velbrook-mingw.dll for
# hosts built with MinGW-w64.
mkdir "$work/windows"
unzip -q "dist/$windows.zip" -d "$work/windows"
root=$work/windows/$windows
mingw_dll=velbrook-mingw.dll
msvc_abi_host=build-msvc-abi/bin/msvc_abi_host_test.exe
dlls=("$mingw_dll" velbrook.dll)
expect_files "$root" "${dlls[@]}"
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
cmake --build build-msvc-abi -j "$jobs" --target msvc_abi_host_test >/dev/null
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
