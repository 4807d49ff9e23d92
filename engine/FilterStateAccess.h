#pragma once

#include <JuceHeader.h>

// A block runs a filter's state values in registers and puts them back afterwards, bit for bit. The
// framework keeps them private and offers no accessor.
namespace FilterStateAccess
{
// The filter's two state values. Every filter here is a second-order section from construction on, so
// the order check that the framework makes per sample has nothing to do. A call per section and block,
// so not inlined.
float* stateOf (juce::dsp::IIR::Filter<float>& filter) noexcept;
} // namespace FilterStateAccess
