#pragma once

#include <JuceHeader.h>

#include "engine/FilterStateAccess.h"
#include "engine/PreciseSection.h"
#include "engine/StereoLanes.h"

// One second-order section for both channels at once: the left channel in lane 0 of a vector, the right
// one in lane 1. Each lane takes the steps of the framework's filter (and of PreciseSection, which
// are the same) in their order, so each channel gets the bits that it gets alone.
template <typename Value>
struct StereoBiquad
{
    using Lanes = StereoLanes::Lanes<Value>;

    Lanes b0, b1, b2, a1, a2, s1, s2;

    Lanes process (Lanes x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// Coefficients and state of a channel pair, copied in for a block and the state copied back out. The
// right channel's state is written only when it ran (mono leaves it as it was).
namespace StereoSections
{
using FloatFilter = juce::dsp::IIR::Filter<float>;

inline StereoBiquad<float> load (FloatFilter& left, FloatFilter& right) noexcept
{
    const auto* l = left.coefficients->getRawCoefficients();
    const auto* r = right.coefficients->getRawCoefficients();
    const auto* ls = FilterStateAccess::stateOf (left);
    const auto* rs = FilterStateAccess::stateOf (right);
    using StereoLanes::of;
    return { of (l[0], r[0]), of (l[1], r[1]), of (l[2], r[2]), of (l[3], r[3]), of (l[4], r[4]),
             of (ls[0], rs[0]), of (ls[1], rs[1]) };
}

inline void store (const StereoBiquad<float>& section, FloatFilter& left, FloatFilter& right, bool stereo) noexcept
{
    auto* ls = FilterStateAccess::stateOf (left);
    ls[0] = StereoLanes::lane (section.s1, 0);
    ls[1] = StereoLanes::lane (section.s2, 0);

    if (stereo)
    {
        auto* rs = FilterStateAccess::stateOf (right);
        rs[0] = StereoLanes::lane (section.s1, 1);
        rs[1] = StereoLanes::lane (section.s2, 1);
    }
}

inline StereoBiquad<double> load (const PreciseSection& l, const PreciseSection& r) noexcept
{
    using StereoLanes::of;
    return { of (l.b0, r.b0), of (l.b1, r.b1), of (l.b2, r.b2), of (l.a1, r.a1), of (l.a2, r.a2),
             of (l.s1, r.s1), of (l.s2, r.s2) };
}

inline void store (const StereoBiquad<double>& section, PreciseSection& left, PreciseSection& right, bool stereo) noexcept
{
    left.s1 = StereoLanes::lane (section.s1, 0);
    left.s2 = StereoLanes::lane (section.s2, 0);

    if (stereo)
    {
        right.s1 = StereoLanes::lane (section.s1, 1);
        right.s2 = StereoLanes::lane (section.s2, 1);
    }
}
} // namespace StereoSections
