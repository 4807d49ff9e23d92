#include "engine/StereoCascade.h"

#include <algorithm>

void StereoCascade::addPrecise (PreciseSection& left, PreciseSection& right) noexcept
{
    jassert (numFloat == 0);
    preciseSections[numPrecise] = StereoSections::load (left, right);
    preciseHomes[numPrecise++] = { &left, &right };
}

void StereoCascade::addFloat (juce::dsp::IIR::Filter<float>& left, juce::dsp::IIR::Filter<float>& right) noexcept
{
    floatSections[numFloat] = StereoSections::load (left, right);
    floatHomes[numFloat++] = { &left, &right };
}

void StereoCascade::storeState() noexcept
{
    for (size_t i = 0; i < numPrecise; ++i)
        StereoSections::store (preciseSections[i], *preciseHomes[i].first, *preciseHomes[i].second, stereo);

    for (size_t i = 0; i < numFloat; ++i)
        StereoSections::store (floatSections[i], *floatHomes[i].first, *floatHomes[i].second, stereo);
}

// A double section takes and gives float samples, as PreciseSection::processSample does.
template <size_t precise, size_t single>
void StereoCascade::runWith (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             size_t numSamples, StereoEnvelope* followers) noexcept
{
    // Local copies, so that nothing the loop stores can alias them and they stay in registers.
    std::array<StereoBiquad<double>, precise> d;
    std::array<StereoBiquad<float>, single> f;
    std::copy_n (preciseSections.begin(), precise, d.begin());
    std::copy_n (floatSections.begin(), single, f.begin());

    const auto loop = [&] (auto&& step)
    {
        for (size_t n = 0; n < numSamples; ++n)
        {
            auto x = StereoLanes::of (inLeft[n], inRight[n]);

            for (auto& section : d)
                x = StereoLanes::narrow (section.process (StereoLanes::widen (x)));

            for (auto& section : f)
                x = section.process (x);

            step (x);
            outLeft[n] = StereoLanes::lane (x, 0);
            outRight[n] = StereoLanes::lane (x, 1);
        }
    };

    if (followers != nullptr)
    {
        auto envelope = *followers;
        loop ([&] (StereoLanes::Floats y) { envelope.process (y); });
        *followers = envelope;
    }
    else
    {
        loop ([] (StereoLanes::Floats) {});
    }

    std::copy_n (d.begin(), precise, preciseSections.begin());
    std::copy_n (f.begin(), single, floatSections.begin());
}

// Finds the loop for this block's counts: one per split of up to five stages into double, then float ones.
template <size_t precise>
void StereoCascade::runPrecise (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                size_t numSamples, StereoEnvelope* followers) noexcept
{
    if (numPrecise == precise)
        runSplit<precise, 0> (inLeft, inRight, outLeft, outRight, numSamples, followers);
    else if constexpr (precise < FilterDesign::numStages)
        runPrecise<precise + 1> (inLeft, inRight, outLeft, outRight, numSamples, followers);
}

template <size_t precise, size_t single>
void StereoCascade::runSplit (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                              size_t numSamples, StereoEnvelope* followers) noexcept
{
    if (numFloat == single)
        runWith<precise, single> (inLeft, inRight, outLeft, outRight, numSamples, followers);
    else if constexpr (precise + single < FilterDesign::numStages)
        runSplit<precise, single + 1> (inLeft, inRight, outLeft, outRight, numSamples, followers);
}

void StereoCascade::run (const float* inLeft, const float* inRight, float* outLeft, float* outRight, size_t numSamples,
                         StereoEnvelope* followers) noexcept
{
    runPrecise<0> (inLeft, inRight, outLeft, outRight, numSamples, followers);
}
