#include "engine/LevelTracking.h"

#include <algorithm>

namespace
{
// 300 ms of one-sample blocks at 768 kHz, the highest rate the plug-in serves: any rate and block size a host
// prepares with keep the history within this, and ordinary ones never reach it.
constexpr float maxHistoryLength = 768000.0f * 300.0f / 1000.0f;
} // namespace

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
    const float length = blocksIn300ms > 0.0f ? std::min (blocksIn300ms, maxHistoryLength) : 0.0f;
    history.assign (static_cast<size_t> (length), 0.0f);
    writeIndex = 0;
}

void RMSLevelDetector::push (float value)
{
    if (history.empty())
        return;

    history[writeIndex] = value;
    writeIndex = (writeIndex + 1) % history.size();
}
