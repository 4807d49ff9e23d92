#pragma once

#include <JuceHeader.h>

#include <cstdint>
#include <cstring>

// NaN and infinity checks on the bit pattern, so they hold even under value-changing float optimisations.
namespace NonFiniteGuard
{
inline bool isNonFinite (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return (bits & 0x7f800000u) == 0x7f800000u;
}

inline bool contains (const juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* data = block.getChannelPointer (ch);
        bool found = false;

        for (size_t n = 0; n < block.getNumSamples(); ++n)
            found |= isNonFinite (data[n]);

        if (found)
            return true;
    }

    return false;
}

// Turns every NaN or infinity into silence; returns whether there was any.
inline bool replaceWithSilence (juce::dsp::AudioBlock<float>& block)
{
    if (! contains (block))
        return false;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        for (size_t n = 0; n < block.getNumSamples(); ++n)
            if (isNonFinite (data[n]))
                data[n] = 0.0f;
    }

    return true;
}
} // namespace NonFiniteGuard
