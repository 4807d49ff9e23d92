#!/usr/bin/env bash
# Builds every test program (and, in the plain build, the artwork and screenshot tools, so they keep building)
# and runs them all with CTest (under Xvfb, for the tests that open windows).
#   tools/test.sh              Debug build in build/test
#   tools/test.sh --sanitize   the same under AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"

build="$root/build/test"
sanitize=OFF
tools=ON
if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build/sanitize"
    sanitize=ON
    tools=OFF
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
fi

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVIVIRUZ3_TESTS=ON -DVIVIRUZ3_SANITIZE=$sanitize -DVIVIRUZ3_TOOLS=$tools
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 600
