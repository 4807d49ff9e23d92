#pragma once

#include <JuceHeader.h>

#include "engine/LevelTracking.h"
#include "engine/StereoBiquad.h"

// The peak followers of both channels stepped together, the left one in lane 0 and the right one in
// lane 1, each lane with EnvelopeFollower::process's steps; copied in for a block and back out after it.
struct StereoEnvelope
{
    using Lanes = juce::dsp::SIMDRegister<float>;

    Lanes envelope, input, coefficient, attack, release;

    StereoEnvelope (const EnvelopeFollower& left, const EnvelopeFollower& right) noexcept
        : envelope (StereoLanes::of (left.envelope, right.envelope)),
          input (StereoLanes::of (left.input, right.input)),
          coefficient (StereoLanes::of (left.coefficient, right.coefficient)),
          attack (StereoLanes::of (left.attackCoefficient, right.attackCoefficient)),
          release (StereoLanes::of (left.releaseCoefficient, right.releaseCoefficient))
    {
    }

    void process (Lanes sample) noexcept
    {
        const auto magnitude = sample & static_cast<Lanes::MaskType> (0x7fffffff);
        const auto rising = Lanes::greaterThan (magnitude, envelope);
        input = magnitude;
        // Both coefficients are above 0, so the zero in the lane not chosen adds nothing.
        coefficient = (attack & rising) + (release & ~rising);
        envelope = (magnitude - envelope) * coefficient + envelope;
    }

    void store (EnvelopeFollower& follower, size_t index) const noexcept
    {
        follower.envelope = StereoLanes::lane (envelope, index);
        follower.input = StereoLanes::lane (input, index);
        follower.coefficient = StereoLanes::lane (coefficient, index);
    }
};
