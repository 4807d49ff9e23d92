#!/usr/bin/env bash
# Times processBlock of an older commit and of this tree side by side: both built in Release with this
# tree's benchmark program, then run alternately (and in turn first), so that load on a shared machine hits both alike.
# Prints the median CPU time per sample frame of each and the speed-up (older / this).
#   tools/bench-compare.sh <older commit> [rounds, default 10]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base_ref="${1:?usage: tools/bench-compare.sh <older commit> [rounds]}"
rounds="${2:-10}"
bash "$root/tools/install-deps.sh"

work="$root/build/bench-compare"
base_src="$work/base-src"
mkdir -p "$work"

# The older sources with this tree's benchmark, so both sides run the same measurement.
rm -rf "$base_src"
git -C "$root" archive --prefix=base-src/ "$base_ref" | tar -x -C "$work"
rm -rf "$base_src/bench"
cp -r "$root/bench" "$base_src/bench"

build() {
    cmake -G Ninja -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DVIVIRUZ3_BENCH=ON -DVIVIRUZ3_TESTS=OFF >/dev/null
    cmake --build "$2" --target viviruz3_process_block_bench --parallel "$(nproc)" >/dev/null
}
build "$base_src" "$work/base"
build "$root" "$work/this"

results="$work/results.csv"
: > "$results"
for round in $(seq 1 "$rounds"); do
    sides="base this"
    [ $((round % 2)) -eq 0 ] && sides="this base"
    for side in $sides; do
        "$work/$side/bench/viviruz3_process_block_bench" --benchmark_format=csv 2>/dev/null \
            | awk -F, -v side="$side" '/^"processBlock/ { gsub(/"/, "", $1); print side "," $1 "," $4 }' >> "$results"
    done
    echo "round $round of $rounds done" >&2
done

# Median of the per-iteration CPU times (microseconds), turned into nanoseconds per frame.
echo "| case | $base_ref ns/frame | this ns/frame | speed-up |"
echo "|---|---|---|---|"
for name in $(cut -d, -f2 "$results" | sort -u -t: -k3,3nr -k2,2n); do
    frames=${name##*block:}
    median() { grep ",$name," "$results" | grep "^$1," | cut -d, -f3 | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    base=$(median base)
    this=$(median this)
    awk -v n="$name" -v b="$base" -v t="$this" -v f="$frames" \
        'BEGIN { printf "| %s | %.1f | %.1f | %.2fx |\n", n, b * 1000 / f, t * 1000 / f, b / t }'
done
