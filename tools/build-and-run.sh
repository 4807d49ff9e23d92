#!/usr/bin/env bash
# Installs what is missing, builds the plug-in in every format, installs the VST3 and LV2 for this user,
# and renders a demo signal through the plug-in as a host would.
#   tools/build-and-run.sh [render options...]     (see build/release/tools/render/viviruz3_render --help)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/build-release.sh"

build="$root/build/release"
artefacts="$build/Viviruz3_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Viviruz3.vst3" "$HOME/.lv2/Viviruz3.lv2"
cp -r "$artefacts/VST3/Viviruz3.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Viviruz3.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Viviruz3.vst3 and $HOME/.lv2/Viviruz3.lv2 (Standalone: $artefacts/Standalone/Viviruz3)"

mkdir -p "$root/out"
if [ $# -eq 0 ]; then
    set -- --output "$root/out/demo-processed.wav" knob6=4.5 knob16=1.5 "dswitcH power=1" os=2
fi
"$build/tools/render/viviruz3_render" "$@"
