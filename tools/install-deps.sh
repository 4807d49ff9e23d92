#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Viviruz3 need (skips apt when all are there).
# Extra package names given as arguments are installed too.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    juce-modules-source libjack-jackd2-dev
    libgtest-dev libbenchmark-dev liblilv-dev jackd2
    xvfb xauth
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    # jackd2 asks about real-time priority; sudo would drop a variable set in front of it.
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
