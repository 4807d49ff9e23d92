#!/usr/bin/env bash
# Builds every test program (and, in the plain build, the artwork and screenshot tools, so they keep building)
# and runs them all with CTest (under Xvfb, for the tests that open windows).
#   tools/test.sh              Debug build in build/test
#   tools/test.sh --sanitize   the same under AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize
#   tools/test.sh --release    the engine tests alone in an optimised build, in build/release-test: the sound
#                              must come out bit for bit the same after the compiler's optimisations too
#   tools/test.sh --thread     the engine and editor tests under ThreadSanitizer, in build/thread (the
#                              plug-in formats are not built: the LV2 manifest helper would load the plug-in)
#   tools/test.sh --x86-64-v3  the same built for x86-64-v3 CPUs (AVX2, FMA), in build/x86-64-v3: the sound must not
#                              depend on the target flags; skipped with a message on a CPU that cannot run it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"

build="$root/build/test"
config=Debug
sanitize=OFF
tsan=OFF
tools=ON
targets=()
only=()
target_flags=()
if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build/sanitize"
    sanitize=ON
    tools=OFF
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
elif [ "${1:-}" = "--release" ]; then
    build="$root/build/release-test"
    config=Release
    tools=OFF
    targets=(--target viviruz3_engine_tests)
    only=(-R '^viviruz3_engine_tests$')
elif [ "${1:-}" = "--thread" ]; then
    build="$root/build/thread"
    tsan=ON
    tools=OFF
    targets=(--target viviruz3_engine_tests viviruz3_editor_tests)
    only=(-R '^viviruz3_(engine|editor)_tests$')
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
elif [ "${1:-}" = "--x86-64-v3" ]; then
    for feature in avx avx2 bmi1 bmi2 f16c fma abm movbe xsave; do
        if ! grep -qw "$feature" /proc/cpuinfo; then
            echo "Skipping the x86-64-v3 engine tests: this CPU lacks $feature."
            exit 0
        fi
    done
    build="$root/build/x86-64-v3"
    config=Release
    tools=OFF
    target_flags=(-DCMAKE_CXX_FLAGS=-march=x86-64-v3 -DCMAKE_C_FLAGS=-march=x86-64-v3)
    targets=(--target viviruz3_engine_tests)
    only=(-R '^viviruz3_engine_tests$')
fi

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=$config -DVIVIRUZ3_TESTS=ON -DVIVIRUZ3_SANITIZE=$sanitize -DVIVIRUZ3_TSAN=$tsan \
    -DVIVIRUZ3_TOOLS=$tools "${target_flags[@]}"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
cd "$build"

# Sanitizer reports of the tests go to files, shown when a test fails: some tests capture their own stderr.
rm -f sanitizer-report.*
for options in ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
    if [ -n "${!options:-}" ]; then
        export "$options=${!options}:log_path=$build/sanitizer-report"
    fi
done
if ! xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600 "${only[@]}"; then
    cat sanitizer-report.* 2>/dev/null || true
    exit 1
fi
