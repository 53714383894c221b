#!/usr/bin/env bash
# Static analysis of the project's own code: clang-tidy with the checks in
# .clang-tidy (every finding an error) and cppcheck; either one's findings
# fail the leg.  Both read the compile commands of a configure-only build
# that includes the fuzz target and the benchmarks; nothing is compiled.
set -euo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT
jobs=$(nproc)

cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DVELBROOK_BUILD_FUZZERS=ON -DVELBROOK_BUILD_BENCHMARKS=ON >/dev/null

status=0
# every header of the project's own folders, none of the system's
own="^$PWD/(sdk|module|calculator|tangents|math|runtime|host|tools|tests|test_support|fuzz|bench|"
own+="examples)/"
echo "clang-tidy: $(grep -c "\"file\"" build-tidy/compile_commands.json) files"
if ! run-clang-tidy -p build-tidy -j "$jobs" -quiet -header-filter="$own" >build-tidy/clang-tidy.log 2>&1; then
    grep -E 'error:|warning:' build-tidy/clang-tidy.log | sort -u >&2 || cat build-tidy/clang-tidy.log >&2
    echo "clang-tidy: findings above" >&2
    status=1
else
    echo "clang-tidy: clean"
fi

# Suppressed, with reasons:
# - missingIncludeSystem: the standard and GoogleTest headers are not analysed.
# - unusedStructMember in the tests: the members of test-case tables are read
#   through GoogleTest's GetParam(), which cppcheck does not follow.
# - useStlAlgorithm: a style preference (a loop for an algorithm), no fault.
# - passedByValue in the GPU test: its three-double vectors are values,
#   passed by value like the module's own records.
if ! cppcheck --project=build-tidy/compile_commands.json --library=googletest --std=c++20 \
    --enable=warning,style,performance,portability --inline-suppr \
    --suppress=missingIncludeSystem --suppress='unusedStructMember:tests/*' \
    --suppress='unusedStructMember:tools/*/tests/*' \
    --suppress=useStlAlgorithm --suppress='passedByValue:tests/shaders/gpu_snippets_test.cpp' \
    --error-exitcode=1 --quiet -j "$jobs"; then
    echo "cppcheck: findings above" >&2
    status=1
else
    echo "cppcheck: clean"
fi
exit "$status"
