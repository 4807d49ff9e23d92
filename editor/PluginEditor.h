#pragma once

#include <JuceHeader.h>

class ReruderezAudioProcessor;

class ReruderezAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ReruderezAudioProcessorEditor (ReruderezAudioProcessor&);
    ~ReruderezAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ReruderezAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReruderezAudioProcessorEditor)
};
