#pragma once

#include <JuceHeader.h>

// Counts the repaint requests that reach a component, which off screen leave no other trace.
// Install it with Component::setCachedComponentImage, which takes ownership.
struct RepaintSpy : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++requests; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return true; }
    void releaseResources() override {}

    int requests = 0;
};
