#pragma once

#include <JuceHeader.h>

#include <atomic>

// Shows the frame of a film strip for a 0..1 value that another thread may write, at a fixed opacity.
class FilmStripComponent : public juce::Component,
                           public juce::Timer
{
public:
    FilmStripComponent (std::atomic<float>& value, float opacity);
    ~FilmStripComponent() override = default;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    std::atomic<float>& valueRef;

public:
    juce::Image filmStrip;
    int numFrames = 0;

private:
    float opacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripComponent)
};
