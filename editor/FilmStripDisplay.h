#pragma once

#include <JuceHeader.h>

// Shows the frame of a film strip that matches a followed value mapped through a range.
class FilmStripDisplay : public juce::Component,
                         private juce::Value::Listener
{
public:
    FilmStripDisplay (juce::Image strip, int frames);
    ~FilmStripDisplay() override = default;

    void paint (juce::Graphics&) override;

    juce::Value displayValue;
    juce::NormalisableRange<float> displayRange;

private:
    void valueChanged (juce::Value&) override;

    juce::Image filmStrip;
    int numFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripDisplay)
};
