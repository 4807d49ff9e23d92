#include "engine/LevelTracking.h"

void EnvelopeFollower::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    envelope = 0.0f;
    attackCoefficient = 1.0f;
    releaseDecay = std::exp (-1.0f / (releaseTime * sampleRate));
    releaseCoefficient = 1.0f - releaseDecay;
}

void RMSLevelDetector::initialize (float sampleRate, float blockSize, int)
{
    const float blocksIn300ms = (sampleRate * 300.0f) / (blockSize * 1000.0f);
    history.assign (static_cast<size_t> (blocksIn300ms), 0.0f);
    writeIndex = 0;
}

void RMSLevelDetector::push (float value)
{
    if (history.empty())
        return;

    history[writeIndex] = value;
    writeIndex = (writeIndex + 1) % history.size();
}
