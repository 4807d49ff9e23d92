#!/usr/bin/env bash
# Installs what is missing and builds the plug-in in every format, with the render tool, in Release into
# build/release (formats in build/release/Viviruz3_artefacts/Release).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"

build="$root/build/release"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVIVIRUZ3_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
