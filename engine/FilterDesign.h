#pragma once

#include <JuceHeader.h>

#include <array>
#include <cmath>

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

// Rounded to float, a low section at the top processing rates (the low cut near 30 Hz at 768 kHz,
// i.e. 96 kHz at 8x) can get a pole on or just outside the unit circle and grow without bound. Moving
// a1 toward zero by the last-place steps that keep |a1| < 1 + a2 makes it strictly stable again;
// every other section is left exactly as designed.
inline void keepPolesInside (juce::dsp::IIR::Coefficients<float>& coefficients)
{
    auto& a1 = coefficients.coefficients.getReference (3);
    const auto a2 = coefficients.coefficients[4];

    while (a1 != 0.0f && std::abs ((double) a1) >= 1.0 + (double) a2)
        a1 = std::nextafter (a1, 0.0f);
}

// The coefficient object keeps its storage, so this copy never reallocates; the filter's state is untouched.
inline void assign (juce::dsp::IIR::Filter<float>& filter, const Section& section)
{
    *filter.coefficients = section;
    keepPolesInside (*filter.coefficients);
}
} // namespace FilterDesign
