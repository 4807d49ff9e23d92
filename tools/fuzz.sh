#!/bin/sh
# Builds the state-blob fuzzer with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# it from the committed corpus for a bounded time.
#   tools/fuzz.sh [seconds] [extra libFuzzer flags...]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="${VIVIRUZ3_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
[ $# -gt 0 ] && shift

bash "$root/tools/install-deps.sh" clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -G Ninja -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIVIRUZ3_FUZZ=ON -DVIVIRUZ3_SANITIZE=ON -DVIVIRUZ3_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link"
ninja -C "$build" -j "${VIVIRUZ3_JOBS:-3}" viviruz3_state_blob_fuzzer

# New inputs go to a scratch folder; the committed corpus is only read. The fuzzer makes its
# throw-away home under TMPDIR, emptied here on every run.
work="$build/fuzz-corpus"
rm -rf "$build/fuzz-tmp"
mkdir -p "$work" "$build/fuzz-artifacts" "$build/fuzz-tmp"

TMPDIR="$build/fuzz-tmp" exec "$build/fuzz/viviruz3_state_blob_fuzzer" "$work" "$root/tests/fixtures/blobs" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=10 \
    -artifact_prefix="$build/fuzz-artifacts/" "$@"
