#!/usr/bin/env bash
# Builds the plug-in in Release (tools/build-release.sh) and checks it as hosts and plug-in vendors do: pluginval at
# strictness 10 on the VST3 and on the LV2 (under Xvfb), and Steinberg's VST3 validator (-e) on the VST3, each in a
# throw-away home. Prints one line per validator and fails when pluginval fails or when the VST3 validator fails any
# test but "Scan Programs" (every program name is empty by design). Logs: build/release/validation/.
#   tools/validate.sh [FOLDER]    FOLDER (or $VIVIRUZ3_VALIDATORS) holds pluginval and vst3-validator
# Without such a folder it says so and succeeds, without building.
set -euo pipefail

folder="${1:-${VIVIRUZ3_VALIDATORS:-}}"
if [ -z "$folder" ]; then
    echo "validate: skipped: no validators folder given (argument or VIVIRUZ3_VALIDATORS)"
    exit 0
fi
if [ ! -d "$folder" ]; then
    echo "validate: skipped: no folder $folder"
    exit 0
fi
folder="$(cd "$folder" && pwd)"

pluginval="$folder/pluginval"
vst3validator="$folder/vst3-validator"
if [ ! -x "$pluginval" ] && [ ! -x "$vst3validator" ]; then
    echo "validate: skipped: neither pluginval nor vst3-validator in $folder"
    exit 0
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build-release.sh"

artefacts="$root/build/release/Viviruz3_artefacts/Release"
logs="$root/build/release/validation"
rm -rf "$logs"
mkdir -p "$logs"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The editor keeps a machine-wide settings file under /var when it may write there, as root may. Then every
# validator sees /var through an overlay in its own mount namespace, so that those writes land in the scratch folder.
overlay=no
if [ -w /var ]; then
    mkdir -p "$scratch/probe/upper" "$scratch/probe/work"
    if unshare --mount sh -c 'mount -t overlay overlay -o "lowerdir=/var,upperdir=$1,workdir=$2" /var' \
           sh "$scratch/probe/upper" "$scratch/probe/work" 2>/dev/null; then
        overlay=yes
    else
        echo "validate: note: cannot give the validators their own /var; the plug-in's machine-wide settings file may be written there"
    fi
fi

# Runs a command in a fresh home, from inside it, with its output in the log file given.
run_isolated() {
    local name="$1" log="$2"
    shift 2
    local home="$scratch/$name"
    mkdir -p "$home/home" "$home/var" "$home/var-work"
    local environment=(env -u XDG_DOCUMENTS_DIR HOME="$home/home" XDG_CONFIG_HOME="$home/home/.config"
                       XDG_DATA_HOME="$home/home/.local/share" XDG_CACHE_HOME="$home/home/.cache")
    if [ "$overlay" = yes ]; then
        (cd "$home" && "${environment[@]}" unshare --mount sh -c \
            'mount -t overlay overlay -o "lowerdir=/var,upperdir=$1,workdir=$2" /var && shift 2 && exec "$@"' \
            sh "$home/var" "$home/var-work" "$@") > "$log" 2>&1
    else
        (cd "$home" && "${environment[@]}" "$@") > "$log" 2>&1
    fi
}

failures=0

show_log() {
    echo "----- $1 -----"
    cat "$1"
    echo "----- end of $1 -----"
}

run_pluginval() {
    local format="$1" bundle="$2"
    local log="$logs/pluginval-${format,,}.log"
    local status=0
    run_isolated "pluginval-${format,,}" "$log" timeout -k 10 1200 \
        xvfb-run -a -s "-screen 0 1920x1080x24" "$pluginval" --strictness-level 10 --validate "$bundle" || status=$?

    if [ "$status" -eq 0 ]; then
        echo "pluginval $format: passed (strictness 10)"
    else
        show_log "$log"
        echo "pluginval $format: FAILED (exit status $status; log $log)"
        failures=$((failures + 1))
    fi
}

# The validator prints "[Test name]", the test's lines, then "[Succeeded]" or "[XXXXXXX Failed]", and at the end
# "Result: N tests passed, M tests failed"; it exits with a non-zero status whenever a test fails.
run_vst3_validator() {
    local bundle="$1"
    local log="$logs/vst3-validator.log"
    local status=0
    run_isolated vst3-validator "$log" timeout -k 10 600 "$vst3validator" -e "$bundle" || status=$?

    local failed result
    failed="$(awk '/^\[Succeeded\]$/ { name = ""; next }
                   /^\[X+ Failed\]$/ { print name; name = ""; next }
                   /^\[.+\]$/ { name = substr ($0, 2, length ($0) - 2) }' "$log")"
    result="$(sed -n 's/^Result: \([0-9]\+\) tests passed, \([0-9]\+\) tests failed$/\1 \2/p' "$log" | tail -n 1)"

    local passed=0 failedCount=-1 listed unexpected
    [ -n "$result" ] && read -r passed failedCount <<< "$result"
    listed="$(printf '%s' "$failed" | grep -c '' || true)"
    unexpected="$(printf '%s' "$failed" | grep -vx 'Scan Programs' || true)"

    local problem=""
    if [ -z "$result" ]; then
        problem="no result line (exit status $status)"
    elif [ "$status" -ge 124 ] && [ "$status" -le 192 ]; then
        problem="stopped with exit status $status"
    elif [ "$passed" -eq 0 ]; then
        problem="no test passed"
    elif [ "$listed" -ne "$failedCount" ]; then
        problem="$failedCount failed, but $listed failed tests found in the log"
    elif [ -n "$unexpected" ]; then
        problem="unexpected failures: $(printf '%s' "$unexpected" | paste -sd ',' | sed 's/,/, /g')"
    elif [ "$failedCount" -eq 0 ] && [ "$status" -ne 0 ]; then
        problem="exit status $status with no failed test"
    fi

    if [ -z "$problem" ]; then
        local note=""
        [ "$failedCount" -gt 0 ] && note=" (Scan Programs: the program names are empty by design)"
        echo "vst3-validator VST3: passed: $passed passed, $failedCount failed$note"
    else
        show_log "$log"
        echo "vst3-validator VST3: FAILED: $problem (log $log)"
        failures=$((failures + 1))
    fi
}

if [ -x "$pluginval" ]; then
    run_pluginval VST3 "$artefacts/VST3/Viviruz3.vst3"
    run_pluginval LV2 "$artefacts/LV2/Viviruz3.lv2"
else
    echo "pluginval: skipped: not in $folder"
fi

if [ -x "$vst3validator" ]; then
    run_vst3_validator "$artefacts/VST3/Viviruz3.vst3"
else
    echo "vst3-validator: skipped: not in $folder"
fi

if [ "$failures" -gt 0 ]; then
    echo "validate: $failures validator run(s) FAILED"
    exit 1
fi
echo "validate: passed"
