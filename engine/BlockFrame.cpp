/*
 * Does the per-sample work before and after the chain: `takeInput` cleans the input, copies it
 * into `dry`, applies the input gain and adds up the squares, and `mix` puts the dry and wet sides
 * together. Each one first checks whether any gain it uses is still ramping. Settled factors are
 * applied inside the same loop as the other work, and a ramping gain is run afterwards through
 * `applyGain`.
 */
#include "engine/BlockFrame.h"

#include "engine/NonFiniteGuard.h"

namespace
{
using Block = juce::dsp::AudioBlock<float>;
using Gain = juce::dsp::Gain<float>;

// A settled gain is one factor for the whole run (and 1 changes nothing); a ramp needs the framework's
// per-sample path.
void applyGain (Gain& gain, Block& block)
{
    // Processing a ramping gain moves its ramp on by the block's length.
    if (gain.isSmoothing())
        gain.process (juce::dsp::ProcessContextReplacing<float> (block));
    else if (const auto factor = gain.getGainLinear(); factor != 1.0f)
        block.multiplyBy (factor);
}
} // namespace

void BlockFrame::takeInput (Block& block, Block& dry, Gain& inputGain, double& squares)
{
    const auto numSamples = block.getNumSamples();
    const bool settled = ! inputGain.isSmoothing();
    const float factor = inputGain.getGainLinear();
    // Only a settled gain is folded into the copy loop; a ramp is applied after it, so the dry
    // copy never carries the input gain.
    const bool scale = settled && factor != 1.0f;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        auto* copy = dry.getChannelPointer (ch);

        for (size_t n = 0; n < numSamples; ++n)
        {
            const float x = NonFiniteGuard::isNonFinite (data[n]) ? 0.0f : data[n];
            copy[n] = x;
            data[n] = scale ? x * factor : x;
        }
    }

    if (! settled)
        applyGain (inputGain, block);

    // In the order and precision in which the framework's buffer adds them up for its RMS.
    const auto* first = block.getChannelPointer (0);

    // Only channel 0 is summed; each product is formed in float, then added to the double total.
    for (size_t n = 0; n < numSamples; ++n)
        squares += first[n] * first[n];
}

bool BlockFrame::mix (Block& block, Block& dry, Gain& dryGain, Gain& wetGain, Gain& outputGain)
{
    // A single ramping gain sends all three gains, settled ones included, through the separate
    // passes.
    if (dryGain.isSmoothing() || wetGain.isSmoothing() || outputGain.isSmoothing())
    {
        applyGain (dryGain, dry);
        applyGain (wetGain, block);
        block.add (dry);
        applyGain (outputGain, block);
        return NonFiniteGuard::replaceWithSilence (block);
    }

    const float dryFactor = dryGain.getGainLinear(), wetFactor = wetGain.getGainLinear(), outFactor = outputGain.getGainLinear();
    const bool scaleDry = dryFactor != 1.0f, scaleWet = wetFactor != 1.0f, scaleOut = outFactor != 1.0f;
    bool nonFinite = false;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        const auto* copy = dry.getChannelPointer (ch);

        for (size_t n = 0; n < block.getNumSamples(); ++n)
        {
            // With a wet share of 0.25, a wet sample of 1.0 and a dry one of 0.5 give 0.25 + 0.375
            // = 0.625.
            const float sum = (scaleWet ? data[n] * wetFactor : data[n]) + (scaleDry ? copy[n] * dryFactor : copy[n]);
            data[n] = scaleOut ? sum * outFactor : sum;
            nonFinite |= NonFiniteGuard::isNonFinite (data[n]);
        }
    }

    // The silencing pass runs only when some sample was flagged.
    return nonFinite && NonFiniteGuard::replaceWithSilence (block);
}
