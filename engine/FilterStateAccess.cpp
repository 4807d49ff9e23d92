#include "engine/FilterStateAccess.h"

// C++ does not check access in an explicit instantiation, which hands out a pointer to the private member
// once. A program may hold only one such definition, so it lives in this one unit.
namespace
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
} // namespace

float* FilterStateAccess::stateOf (Filter& filter) noexcept
{
    return filter.*stateMember (Key {});
}
