#pragma once

#include <JuceHeader.h>

#include <cstddef>

// The pictures and the font compiled into the plug-in, under the names the editor code uses.
namespace EmbeddedResources
{
    juce::Image backgroundImage();
    juce::Image frequencyKnobStrip();
    juce::Image gainKnobStrip();
    juce::Image qKnobStrip();
    juce::Image lowCutBarStrip();
    juce::Image heatKnobStrip();
    juce::Image bipolarRingStrip();
    juce::Image mixRingStrip();
    juce::Image reverseRingStrip();
    juce::Image tubesStrip();
    juce::Image powerLampImage();
    juce::Image slideSwitchImage();
    juce::Image lampSwitchImage();
    juce::Image saveIcon();
    juce::Image deleteIcon();
    juce::Image previousIcon();
    juce::Image nextIcon();

    struct FontData
    {
        const void* data;
        size_t size;
    };

    FontData menuTypeface();
}
