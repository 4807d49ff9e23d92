#include "tools/render/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double twoPi = 6.283185307179586;

// A small fixed generator, so every run renders the same file.
struct Noise
{
    std::uint32_t state = 0x12345678u;

    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 8388608.0f - 1.0f;
    }
};
} // namespace

AudioData makeDemoSignal (double sampleRate, double seconds)
{
    const auto frames = (std::size_t) (sampleRate * seconds);
    const double chord[] = { 110.0, 220.0, 261.63, 329.63, 392.0 };
    const double hitInterval = 0.5;

    AudioData audio;
    audio.sampleRate = sampleRate;
    audio.channels.assign (2, std::vector<float> (frames));

    Noise noise;

    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = (double) i / sampleRate;

        double tone = 0.0;
        for (const auto frequency : chord)
            tone += std::sin (twoPi * frequency * t) + 0.3 * std::sin (twoPi * 2.0 * frequency * t);

        const double fade = std::min (1.0, t / 0.05) * std::min (1.0, (seconds - t) / 0.2);
        tone *= 0.06 * fade;

        // Each hit: a falling low thump and a short burst of noise.
        const double sinceHit = std::fmod (t, hitInterval);
        const double thump = std::sin (twoPi * (60.0 + 90.0 * std::exp (-sinceHit * 30.0)) * sinceHit) * std::exp (-sinceHit * 12.0);
        const double burst = noise.next() * std::exp (-sinceHit * 40.0);
        const double hit = 0.45 * thump + 0.2 * burst;

        // The chord leans left and the hits right, so the two channels differ.
        audio.channels[0][i] = (float) (tone * 1.1 + hit * 0.9);
        audio.channels[1][i] = (float) (tone * 0.9 + hit * 1.1);
    }

    return audio;
}
