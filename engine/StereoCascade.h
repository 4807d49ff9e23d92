#pragma once

#include "engine/FilterDesign.h"
#include "engine/StereoBiquad.h"
#include "engine/StereoEnvelope.h"

#include <array>

// The switched-on filter stages of both channels, in chain order, for one block: loaded once, run over
// runs of samples with every section in registers, and their state stored back at the end. The stages
// that run in double precision always come first in the chain (FilterDesign::needsDoublePrecision), so a
// cascade is some double sections followed by some float ones, and each pair of counts has its own loop.
// The followers' chain of steps overlaps with the filters' in the same loop.
class StereoCascade
{
public:
    explicit StereoCascade (bool runsStereo) noexcept : stereo (runsStereo) {}

    void addPrecise (PreciseSection& left, PreciseSection& right) noexcept;
    void addFloat (juce::dsp::IIR::Filter<float>& left, juce::dsp::IIR::Filter<float>& right) noexcept;

    bool isEmpty() const noexcept { return numPrecise + numFloat == 0; }

    // Both channels through every stage, stepping the followers with the result when given; in and out
    // may be the same.
    void run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, size_t numSamples,
              StereoEnvelope* followers) noexcept;

    void storeState() noexcept;

private:
    // `precise` double sections, then `single` float ones.
    template <size_t precise>
    void runPrecise (const float* inLeft, const float* inRight, float* outLeft, float* outRight, size_t numSamples,
                     StereoEnvelope* followers) noexcept;
    template <size_t precise, size_t single>
    void runSplit (const float* inLeft, const float* inRight, float* outLeft, float* outRight, size_t numSamples,
                   StereoEnvelope* followers) noexcept;
    template <size_t precise, size_t single>
    void runWith (const float* inLeft, const float* inRight, float* outLeft, float* outRight, size_t numSamples,
                  StereoEnvelope* followers) noexcept;

    bool stereo;
    size_t numPrecise = 0, numFloat = 0;
    std::array<StereoBiquad<double>, FilterDesign::numStages> preciseSections;
    std::array<StereoBiquad<float>, FilterDesign::numStages> floatSections;
    std::array<std::pair<PreciseSection*, PreciseSection*>, FilterDesign::numStages> preciseHomes;
    std::array<std::pair<juce::dsp::IIR::Filter<float>*, juce::dsp::IIR::Filter<float>*>, FilterDesign::numStages> floatHomes;
};
