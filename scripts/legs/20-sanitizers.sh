#!/usr/bin/env bash
# The module, the reference host and the whole test suite built with
# AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer, every
# finding fatal, and with indices checked (_GLIBCXX_ASSERTIONS for the
# standard containers, VELBROOK_CHECKED_ARRAYS for the module's own); then
# every test.  The float flags stay as in the main build,
# so the bit-exact tests hold here too.
set -euo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT
jobs=$(nproc)

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBROOK_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$sanitize -D_GLIBCXX_ASSERTIONS -DVELBROOK_CHECKED_ARRAYS" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
    -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitize"
cmake --build build-asan -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
