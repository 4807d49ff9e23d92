/*
 * Polls both channels every 33 ms, about 30 times a second, and shows a channel's clip lamp while
 * either its RMS or its peak reading is above 1.0, full scale.
 */
#include "editor/MeterComponent.h"

namespace
{
    constexpr int refreshMilliseconds = 33;

    bool clipping (const ReruderezAudioProcessor::Level& level)
    {
        return level.rms.load() > 1.0f || level.peak.load() > 1.0f;
    }
}

// RMS strips draw at half opacity and peak strips at full, each reading its own atomic in the
// processor's Level.
MeterComponent::MeterComponent (ReruderezAudioProcessor::Level& left, ReruderezAudioProcessor::Level& right)
    : leftLevel (left),
      rightLevel (right),
      leftRmsStrip (left.rms, 0.5f),
      rightRmsStrip (right.rms, 0.5f),
      leftPeakStrip (left.peak, 1.0f),
      rightPeakStrip (right.peak, 1.0f)
{
    startTimer (refreshMilliseconds);
}

void MeterComponent::timerCallback()
{
    leftClipImage.setVisible (clipping (leftLevel));
    rightClipImage.setVisible (clipping (rightLevel));
}
