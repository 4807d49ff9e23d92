#pragma once

#include "engine/ChainSettings.h"
#include "engine/StereoEnvelope.h"
#include "engine/StereoLanes.h"

#include <cmath>

// 2/pi as a float; the fixed curve widens exactly this value to double, not the double constant.
constexpr float driveTwoOverPi = 0.636619747f;

// The drive of a run of both channels, with the steps of ReruderezAudioProcessor::applyDrive: the C
// library's arctangent for each sample, the rest of the curve for both channels together in SIMD lanes;
// the same loop can step the followers.
class StereoDrive
{
public:
    explicit StereoDrive (const ChainSettings& s) noexcept
        : scaledCurve (s.driveType),
          heatSquared (s.heatSquared),
          twoOverPi (StereoLanes::filled (driveTwoOverPi)),
          scaledCurveDivisor (StereoLanes::filled (s.scaledCurveDivisor)),
          twiceHeat (StereoLanes::filled (s.twiceHeat)),
          wideTwoOverPi (StereoLanes::filled (static_cast<double> (driveTwoOverPi))),
          fixedCurveDivisor (StereoLanes::filled (s.fixedCurveDivisor))
    {
    }

    // In place; the right channel only when stereo (otherwise its lane carries whatever `right` holds).
    void run (float* left, float* right, bool stereo, size_t numSamples, StereoEnvelope* followers) const noexcept
    {
        if (followers != nullptr)
        {
            auto envelope = *followers;
            loop (left, right, stereo, numSamples, [&] (Floats y) { envelope.process (y); });
            *followers = envelope;
        }
        else
        {
            loop (left, right, stereo, numSamples, [] (Floats) {});
        }
    }

private:
    using Floats = StereoLanes::Floats;
    using Doubles = StereoLanes::Doubles;

    float arctangent (float x) const noexcept
    {
        return std::atan (scaledCurve ? x * heatSquared : x);
    }

    // The arctangents are calls, which keep nothing in registers; the out-of-order core runs the curve's
    // divisions and the followers' chain of steps of one sample under the calls of the next.
    template <typename Step>
    void loop (float* left, float* right, bool stereo, size_t numSamples, Step&& step) const noexcept
    {
        using StereoLanes::narrow;
        using StereoLanes::widen;

        for (size_t n = 0; n < numSamples; ++n)
        {
            const auto angle = StereoLanes::of (arctangent (left[n]), stereo ? arctangent (right[n]) : right[n]);
            const auto y = scaledCurve ? narrow (widen (angle * twoOverPi) / scaledCurveDivisor)
                                       : narrow (widen (narrow ((widen (angle) * twiceHeat) * wideTwoOverPi)) / fixedCurveDivisor);
            step (y);
            left[n] = StereoLanes::lane (y, 0);
            right[n] = StereoLanes::lane (y, 1);
        }
    }

    bool scaledCurve;
    float heatSquared;
    Floats twoOverPi;
    Doubles scaledCurveDivisor, twiceHeat, wideTwoOverPi, fixedCurveDivisor;
};
