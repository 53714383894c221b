#!/usr/bin/env bash
# The installed tree is the product: `cmake --install` into an empty folder,
# then the README's commands from there.  tangent-host finds the module and
# the programs of its subcommands beside itself, and the installed convert
# and bake write the same maps as the build tree's.
#   installed_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "installed tree: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in tangent-host tangent-host-convert tangent-host-bake velbrook.so; do
    [[ -f "$work/prefix/bin/$file" ]] || fail "bin/$file is not installed"
done
tool=$work/prefix/bin/tangent-host
summary=$("$tool" "$source/examples/cube.obj" 2>/dev/null) || fail "tangent-host failed on cube.obj"
grep -qx "corners: 24" <<<"$summary" || fail "tangent-host printed: $summary"

args=("$source/examples/sphere.obj" --object-space "$source/docs/images/sphere_object_space.png" --size 48x32)
"$build/bin/tangent-host" convert "${args[@]}" -o "$work/expected.png" >/dev/null 2>&1 ||
    fail "the build tree's convert failed"
line=$("$tool" convert "${args[@]}" -o "$work/installed.png" 2>"$work/err") ||
    fail "the installed convert failed: $(cat "$work/err")"
[[ "$line" == "$work/installed.png: 48x32 tangent-space map, 8 bits; "* ]] || fail "convert printed '$line'"
cmp -s "$work/expected.png" "$work/installed.png" || fail "the installed convert wrote another map"

bake_args=("$source/examples/sphere.obj" "$source/examples/sphere.obj" --size 32x16)
"$build/bin/tangent-host" bake "${bake_args[@]}" -o "$work/expected_bake.png" >/dev/null 2>&1 ||
    fail "the build tree's bake failed"
line=$("$tool" bake "${bake_args[@]}" -o "$work/installed_bake.png" 2>"$work/err") ||
    fail "the installed bake failed: $(cat "$work/err")"
[[ "$line" == "$work/installed_bake.png: 32x16 "* ]] || fail "bake printed '$line'"
cmp -s "$work/expected_bake.png" "$work/installed_bake.png" || fail "the installed bake wrote another map"
echo "installed tree: tangent-host, its convert and its bake run from $work/prefix/bin"
