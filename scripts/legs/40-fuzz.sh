#!/usr/bin/env bash
# The Calculate fuzzer: clang with libFuzzer, AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer; the module is built the same way
# and loaded by path.  Runs for a bounded time from the committed seeds; any
# crash, leak, undefined behaviour or failed check fails the leg and leaves
# the input in build-fuzz/findings/ (keep it in fuzz/regressions/, where the
# test suite replays it).
set -euo pipefail
cd "$(dirname "$0")/../.."
trap 'echo "$(basename "$0" .sh) took ${SECONDS} s"' EXIT
jobs=$(nproc)
seconds=${VELBROOK_FUZZ_SECONDS:-60}

sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBROOK_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DVELBROOK_BUILD_TESTS=OFF -DVELBROOK_BUILD_FUZZERS=ON -DVELBROOK_MODULE_NO_UNDEFINED=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-fuzz -j "$jobs" --target velbrook_calculate_fuzzer

# New inputs go to a scratch corpus, so the committed seeds stay as they are.
work=build-fuzz/corpus
findings=build-fuzz/findings
rm -rf "$work" "$findings"
mkdir -p "$work" "$findings"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log=build-fuzz/fuzz.log
if build-fuzz/bin/velbrook_calculate_fuzzer "$work" fuzz/corpus fuzz/regressions \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=4096 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::)' "$log" || true
    echo "fuzz: no crash, leak or failed check in ${seconds} s"
else
    tail -n 80 "$log" >&2
    echo "fuzz: failed; the input is in $findings/ (keep it in fuzz/regressions/):" >&2
    ls -l "$findings" >&2
    exit 1
fi
