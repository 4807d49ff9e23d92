#pragma once

#include <cmath>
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

    // Defined here so the per-sample loop can inline it.
    float process (float sample)
    {
        const float x = std::abs (sample);
        input = x;
        coefficient = x > envelope ? attackCoefficient : releaseCoefficient;
        envelope = (x - envelope) * coefficient + envelope;
        return envelope;
    }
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
