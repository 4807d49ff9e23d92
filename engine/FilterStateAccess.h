#pragma once

#include <JuceHeader.h>

// A block runs a filter's state values in registers and puts them back afterwards, bit for bit. The
// framework keeps them private and offers no accessor; C++ does not check access in an explicit
// instantiation, which hands out a pointer to the member once.
namespace FilterStateAccess
{
using Filter = juce::dsp::IIR::Filter<float>;
using StateMember = float* Filter::*;

struct Key
{
    friend StateMember stateMember (Key);
};

template <StateMember member>
struct Grant
{
    friend StateMember stateMember (Key) { return member; }
};

template struct Grant<&Filter::state>;

// The filter's two state values. Every filter here is a second-order section from construction on, so
// the order check that the framework makes per sample has nothing to do.
inline float* stateOf (Filter& filter) noexcept
{
    return filter.*stateMember (Key {});
}
} // namespace FilterStateAccess
