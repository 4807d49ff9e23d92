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

namespace
{
using StereoLanes::Floats;
using FloatSection = StereoBiquad<float>;

// Two float stages in one register: the first in lanes 0 and 1, the second in lanes 2 and 3.
FloatSection pairOf (const FloatSection& first, const FloatSection& second) noexcept
{
    using StereoLanes::joined;
    return { joined (first.b0, second.b0), joined (first.b1, second.b1), joined (first.b2, second.b2),
             joined (first.a1, second.a1), joined (first.a2, second.a2), joined (first.s1, second.s1),
             joined (first.s2, second.s2) };
}

void splitState (const FloatSection& pair, FloatSection& first, FloatSection& second) noexcept
{
    first.s1 = pair.s1;
    first.s2 = pair.s2;
    second.s1 = StereoLanes::upper (pair.s1);
    second.s2 = StereoLanes::upper (pair.s2);
}

// Every sample through every float stage in turn.
template <size_t single, typename Front, typename Emit>
void runInTurn (std::array<FloatSection, single>& f, size_t numSamples, Front&& front, Emit&& emit) noexcept
{
    for (size_t n = 0; n < numSamples; ++n)
    {
        auto x = front (n);

        for (auto& section : f)
            x = section.process (x);

        emit (n, x);
    }
}

// The float stages two to a register, which halves their work. In step t every stage takes what the
// stage before it gave in step t - 1, so stage k works on sample t - k and no stage waits for another
// within a step. The first and last few samples, where not every stage has one, go stage by stage. Each
// stage still meets its samples in order with its own operations: the bits are those of runInTurn.
template <size_t single, typename Front, typename Emit>
void runInPairs (std::array<FloatSection, single>& f, size_t numSamples, Front&& front, Emit&& emit) noexcept
{
    constexpr size_t lag = single - 1;
    constexpr size_t numPairs = (single + 1) / 2;

    // The newest output of each stage (and a spare for an odd count).
    std::array<Floats, single + 1> newest {};

    // Sample n goes as far as stage lag - 1 - n: then stage k has made samples up to lag - 1 - k.
    for (size_t n = 0; n < lag; ++n)
    {
        auto x = front (n);

        for (size_t k = 0; k < lag - n; ++k)
            newest[k] = x = f[k].process (x);
    }

    const FloatSection idle {};
    std::array<FloatSection, numPairs> pairs;
    std::array<Floats, numPairs> previous;

    for (size_t i = 0; i < numPairs; ++i)
    {
        pairs[i] = pairOf (f[2 * i], 2 * i + 1 < single ? f[2 * i + 1] : idle);
        previous[i] = StereoLanes::joined (newest[2 * i], newest[2 * i + 1]);
    }

    for (size_t t = lag; t < numSamples; ++t)
    {
        std::array<Floats, numPairs> next;
        next[0] = pairs[0].process (StereoLanes::joined (front (t), previous[0]));

        for (size_t i = 1; i < numPairs; ++i)
            next[i] = pairs[i].process (StereoLanes::shifted (previous[i - 1], previous[i]));

        previous = next;
        emit (t - lag, single % 2 == 0 ? StereoLanes::upper (previous.back()) : previous.back());
    }

    for (size_t i = 0; i < numPairs; ++i)
    {
        FloatSection spare;
        splitState (pairs[i], f[2 * i], 2 * i + 1 < single ? f[2 * i + 1] : spare);
        newest[2 * i] = previous[i];
        newest[2 * i + 1] = StereoLanes::upper (previous[i]);
    }

    // Stage k has made samples up to numSamples - 1 - k; the last samples finish stage by stage.
    for (size_t n = numSamples - lag; n < numSamples; ++n)
    {
        auto x = newest[numSamples - 1 - n];

        for (size_t k = numSamples - n; k < single; ++k)
            x = f[k].process (x);

        emit (n, x);
    }
}
} // namespace

// A double section takes and gives float samples, as PreciseSection::processSample does.
template <size_t precise, size_t single>
void StereoCascade::runWith (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             size_t numSamples, StereoEnvelope* followers) noexcept
{
    // Local copies, so that nothing the loops store can alias them and they stay in registers.
    std::array<StereoBiquad<double>, precise> d;
    std::array<FloatSection, single> f;
    std::copy_n (preciseSections.begin(), precise, d.begin());
    std::copy_n (floatSections.begin(), single, f.begin());

    const auto front = [&] (size_t n)
    {
        auto x = StereoLanes::of (inLeft[n], inRight[n]);

        for (auto& section : d)
            x = StereoLanes::narrow (section.process (StereoLanes::widen (x)));

        return x;
    };

    const auto run = [&] (auto&& step)
    {
        const auto emit = [&] (size_t n, Floats y)
        {
            step (y);
            outLeft[n] = StereoLanes::lane (y, 0);
            outRight[n] = StereoLanes::lane (y, 1);
        };

        // Pairs pay for their start and end only over longer runs.
        if constexpr (single >= 2)
            if (numSamples >= 4 * single)
                return runInPairs (f, numSamples, front, emit);

        runInTurn (f, numSamples, front, emit);
    };

    if (followers != nullptr)
    {
        auto envelope = *followers;
        run ([&] (Floats y) { envelope.process (y); });
        *followers = envelope;
    }
    else
    {
        run ([] (Floats) {});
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
