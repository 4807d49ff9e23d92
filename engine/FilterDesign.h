#pragma once

#include <JuceHeader.h>

#include <array>
#include <cstring>
#include <limits>

// Second-order sections designed with the framework's own formulas (so the values equal its factory
// functions), in float or in double, written into existing objects: nothing allocates.
namespace FilterDesign
{
template <typename Value>
using Section = std::array<Value, 6>;

template <typename Value>
using Design = juce::dsp::IIR::ArrayCoefficients<Value>;

// The five filter stages, in chain order.
enum Stage : size_t { lowCutStage, lowStage, midStage, highStage, airStage, numStages };

// Design frequencies stop just short of half the rate: at or above it the sections turn unstable.
inline float frequencyLimit (double sampleRate)
{
    return static_cast<float> (sampleRate * 0.49);
}

// As the processing rate climbs, a stage's poles crowd toward z = 1, where float has few values left,
// and the float section answers differently from its knobs. Measured over each stage's whole range of
// settings, from 10 Hz to 20 kHz, the framework's float section stays within 0.15 dB of the exact design
// up to these rates (and strictly stable); above them the stage runs in double precision. The air shelf
// keeps within that up to 3 MHz and within 0.2 dB up to 6 MHz, so it always runs in float.
constexpr double highestFloatRates[numStages] = { 64000.0, 64000.0, 128000.0, 768000.0,
                                                  std::numeric_limits<double>::infinity() };

// Rates that rise along the chain make the stages in double the first ones at every rate, which the
// block path relies on (StereoCascade).
static_assert (highestFloatRates[0] <= highestFloatRates[1] && highestFloatRates[1] <= highestFloatRates[2]
               && highestFloatRates[2] <= highestFloatRates[3] && highestFloatRates[3] <= highestFloatRates[4]);

inline bool needsDoublePrecision (Stage stage, double sampleRate)
{
    return sampleRate > highestFloatRates[stage];
}

// Everything the five designs are made from. Designing costs about as much as running a short block
// through the chain, so a block whose inputs equal, bit for bit, those of the last design keeps the
// coefficients in place: designing again would write the same values.
struct Inputs
{
    double sampleRate = 0.0;
    std::array<float, 12> values {};

    bool operator== (const Inputs& other) const noexcept
    {
        return std::memcmp (&sampleRate, &other.sampleRate, sizeof (sampleRate)) == 0
               && std::memcmp (values.data(), other.values.data(), sizeof (values)) == 0;
    }
};

template <typename Value>
Section<Value> highPass (double sampleRate, float frequency, float q)
{
    return Design<Value>::makeHighPass (sampleRate, frequency, q);
}

template <typename Value>
Section<Value> peak (double sampleRate, float frequency, float q, float gainFactor)
{
    return Design<Value>::makePeakFilter (sampleRate, frequency, q, gainFactor);
}

template <typename Value>
Section<Value> highShelf (double sampleRate, float frequency, float q, float gainFactor)
{
    return Design<Value>::makeHighShelf (sampleRate, frequency, q, gainFactor);
}

// The coefficient object keeps its storage, so this copy never reallocates; the filter's state is untouched.
inline void assign (juce::dsp::IIR::Filter<float>& filter, const Section<float>& section)
{
    *filter.coefficients = section;
}
} // namespace FilterDesign
