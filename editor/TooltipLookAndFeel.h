#pragma once

#include <JuceHeader.h>

// Tooltips as white text on a nearly opaque black box, placed below and left of the mouse.
class CustomLookAndFeelTT : public juce::LookAndFeel_V2
{
public:
    ~CustomLookAndFeelTT() override = default;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};
