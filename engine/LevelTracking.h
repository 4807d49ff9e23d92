#pragma once

#include <cstddef>
#include <vector>

// Peak envelope: instant attack, exponential release.
struct EnvelopeFollower
{
    float sampleRate = 0.0f;
    float input = 0.0f;
    float envelope = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float coefficient = 0.0f;
    float releaseDecay = 0.0f;
    float releaseTime = 0.1f;

    void prepare (float newSampleRate);
    float process (float sample);
};

// A ring of per-block values covering about 300 ms.
class RMSLevelDetector
{
public:
    void initialize (float sampleRate, float blockSize, int unused = 0);
    void push (float value);

    size_t writeIndex = 0;
    std::vector<float> history;
};
