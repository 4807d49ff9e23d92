#pragma once

#include <JuceHeader.h>

#include <array>

// Second-order sections designed with the framework's own formulas (so the values equal its
// factory functions), but written into a filter's existing coefficient object: nothing allocates.
namespace FilterDesign
{
using Section = std::array<float, 6>;
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

// Design frequencies stop just short of half the rate: at or above it the sections turn unstable.
inline float frequencyLimit (double sampleRate)
{
    return static_cast<float> (sampleRate * 0.49);
}

inline Section highPass (double sampleRate, float frequency, float q)
{
    return Design::makeHighPass (sampleRate, frequency, q);
}

inline Section peak (double sampleRate, float frequency, float q, float gainFactor)
{
    return Design::makePeakFilter (sampleRate, frequency, q, gainFactor);
}

inline Section highShelf (double sampleRate, float frequency, float q, float gainFactor)
{
    return Design::makeHighShelf (sampleRate, frequency, q, gainFactor);
}

// The coefficient object keeps its storage, so this copy never reallocates; the filter's state is untouched.
inline void assign (juce::dsp::IIR::Filter<float>& filter, const Section& section)
{
    *filter.coefficients = section;
}
} // namespace FilterDesign
