#!/bin/sh
# Rebuilds the artwork generator and redraws every picture in resources/.
# Usage: tools/artwork/generate.sh [BUILD_FOLDER]   (default: build-art in the repository)
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-art"}

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVIVIRUZ3_TOOLS=ON -DVIVIRUZ3_TESTS=OFF >/dev/null
ninja -C "$build" -j3 viviruz3_artwork
"$build/tools/viviruz3_artwork_artefacts/Release/viviruz3_artwork" "$root/resources"
