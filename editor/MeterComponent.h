#pragma once

#include <JuceHeader.h>

#include "editor/FilmStripComponent.h"
#include "engine/PluginProcessor.h"

// Two-channel level meter: a clip lamp per channel while its level is above full scale, and level strips.
// Its parts carry no pictures or places yet; they are public so that an owner can lay them out.
class MeterComponent : public juce::Component,
                       public juce::Timer
{
public:
    MeterComponent (ReruderezAudioProcessor::Level& left, ReruderezAudioProcessor::Level& right);
    ~MeterComponent() override = default;

    void timerCallback() override;

private:
    ReruderezAudioProcessor::Level& leftLevel;
    ReruderezAudioProcessor::Level& rightLevel;

public:
    juce::ImageComponent leftClipImage, rightClipImage;
    FilmStripComponent leftRmsStrip, rightRmsStrip, leftPeakStrip, rightPeakStrip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
