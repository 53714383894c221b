#!/usr/bin/env bash
# Every test program that loads the module (the tool's tests through the tool
# they run), once under valgrind memcheck on the main build: any invalid read
# or write, use of an uninitialised value or leak fails the leg.  Only these
# programs, as memcheck is some 30 times slower than a plain run.
set -euo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT
jobs=$(nproc)

if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBROOK_WERROR=ON
fi
cmake --build build -j "$jobs"

logs=build/valgrind
mkdir -p "$logs"
failed=0
while read -r program; do
    [[ -n "$program" ]] || continue
    name=$(basename "$program")
    rm -f "$logs/$name".*log
    # --keep-debuginfo: a leak in the module is reported after the host
    # unloaded it, and still needs the module's symbols.  Child processes
    # (the tool the tool tests run) are checked as well, but not the shell
    # that starts the GLSL compiler; a child's finding changes its exit code,
    # which fails its test.
    if valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=definite,indirect,possible \
        --errors-for-leak-kinds=definite,indirect,possible \
        --keep-debuginfo=yes --num-callers=30 --suppressions=scripts/valgrind.supp \
        --trace-children=yes --trace-children-skip='*/sh,*/bash' \
        --log-file="$logs/$name.%p.log" "$program" --gtest_brief=1 >"$logs/$name.out" 2>&1; then
        echo "valgrind: $name clean: $(grep -h '^\[  PASSED  \]' "$logs/$name.out" || true)"
    else
        echo "valgrind: $name FAILED" >&2
        cat "$logs/$name.out" >&2
        # the logs of the processes that found something
        grep -L 'ERROR SUMMARY: 0 errors' "$logs/$name".*.log | xargs -r cat >&2
        failed=1
    fi
done < build/module_tests.txt
exit "$failed"
