#!/bin/sh
# Rebuilds the screenshot program and renders the editor, as it opens, to docs/screenshot.png.
# Usage: tools/screenshot/take.sh [BUILD_FOLDER]   (default: build-art in the repository)
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-art"}

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVIVIRUZ3_TOOLS=ON -DVIVIRUZ3_TESTS=OFF >/dev/null
ninja -C "$build" -j3 viviruz3_screenshot
"$build/tools/viviruz3_screenshot" "$root/docs/screenshot.png"
