// Every picture that the plug-in embeds, each drawn at its exact pixel size and frame layout.
#pragma once

#include <JuceHeader.h>

namespace artwork
{
// Knob film strips: 60 frames, pointer turning through 300 degrees.
juce::Image makeFrequencyKnobStrip(); // 137 x 8280
juce::Image makeGainKnobStrip();      // 149 x 8700
juce::Image makeQKnobStrip();         // 113 x 7080
juce::Image makeHeatKnobStrip();      // 143 x 8580
juce::Image makeLowCutBarStrip();     // 240 x 2820, a fader moving left to right

// Ring knobs, 64 x 64 frames.
juce::Image makeBipolarRingStrip(); // 130 frames: 0 unlit, 1..64 lighting leftwards, 65..128 rightwards
juce::Image makeMixRingStrip();     // 60 frames lighting clockwise from the start
juce::Image makeReverseRingStrip(); // 60 frames lighting anticlockwise from the end

juce::Image makeTubesStrip(); // 439 x 5300, 20 frames from cold to glowing

// Two-state pictures, off or released above on or pressed.
juce::Image makePowerLamp();   // 154 x 314
juce::Image makeSlideSwitch(); // 94 x 106
juce::Image makeLampSwitch();  // 41 x 82
juce::Image makeSaveIcon();     // 28 x 56
juce::Image makeDeleteIcon();   // 28 x 56
juce::Image makePreviousIcon(); // 28 x 56
juce::Image makeNextIcon();     // 28 x 56

// The whole panel with every legend, 1920 x 1080.
juce::Image makeBackground (const juce::Typeface::Ptr& legendTypeface);
} // namespace artwork
