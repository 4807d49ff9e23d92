#pragma once

#include "engine/LevelTracking.h"
#include "engine/StereoLanes.h"

// The peak followers of both channels stepped together, the left one in lane 0 and the right one in
// lane 1, each lane with EnvelopeFollower::process's steps; copied in for a block and back out after it.
struct StereoEnvelope
{
    using Lanes = StereoLanes::Floats;

    Lanes envelope, input, coefficient, attack, release;

    StereoEnvelope (const EnvelopeFollower& left, const EnvelopeFollower& right) noexcept
        : envelope (StereoLanes::of (left.envelope, right.envelope)),
          input (StereoLanes::of (left.input, right.input)),
          coefficient (StereoLanes::of (left.coefficient, right.coefficient)),
          attack (StereoLanes::of (left.attackCoefficient, right.attackCoefficient)),
          release (StereoLanes::of (left.releaseCoefficient, right.releaseCoefficient))
    {
    }

    // Both outcomes are computed and one is chosen at the end, which keeps the chain from one envelope
    // to the next short; each is the follower's own expression.
    void process (Lanes sample) noexcept
    {
        const auto magnitude = StereoLanes::magnitude (sample);
        const StereoLanes::Mask rising = magnitude > envelope;
        const auto difference = magnitude - envelope;
        input = magnitude;
        coefficient = StereoLanes::select (rising, attack, release);
        envelope = StereoLanes::select (rising, difference * attack + envelope, difference * release + envelope);
    }

    void store (EnvelopeFollower& follower, size_t index) const noexcept
    {
        follower.envelope = StereoLanes::lane (envelope, index);
        follower.input = StereoLanes::lane (input, index);
        follower.coefficient = StereoLanes::lane (coefficient, index);
    }
};
