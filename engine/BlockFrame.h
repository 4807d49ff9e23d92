#pragma once

#include <JuceHeader.h>

// The work around the chain in one run of a block, each side in as few passes over the samples as its
// settings allow. A ramping gain takes the framework's per-sample path; a settled one is one factor, and
// a factor of 1 is left out, as it changes nothing.
namespace BlockFrame
{
// NaN and infinity from the host to silence (they would live on in the filter and oversampler states),
// the copy into `dry`, the input gain, and the squares of channel 0 after it added in order to `squares`.
void takeInput (juce::dsp::AudioBlock<float>& block, juce::dsp::AudioBlock<float>& dry, juce::dsp::Gain<float>& inputGain,
                double& squares);

// The dry and wet gains, their sum into `block` and the output gain. Finite input can still overflow
// (big boosts on huge values): returns whether any sample came out NaN or infinite, which is then silenced.
bool mix (juce::dsp::AudioBlock<float>& block, juce::dsp::AudioBlock<float>& dry, juce::dsp::Gain<float>& dryGain,
          juce::dsp::Gain<float>& wetGain, juce::dsp::Gain<float>& outputGain);
} // namespace BlockFrame
