#pragma once

#include <JuceHeader.h>

#include "engine/FilterStateAccess.h"
#include "engine/PreciseSection.h"

// One second-order section for both channels at once: the left channel in lane 0 of a SIMD register, the
// right one in lane 1. Each lane takes the steps of the framework's filter (and of PreciseSection, which
// are the same) in their order, so each channel gets the bits that it gets alone.
template <typename Value>
struct StereoBiquad
{
    using Lanes = juce::dsp::SIMDRegister<Value>;

    Lanes b0, b1, b2, a1, a2, s1, s2;

    Lanes process (Lanes x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// Two channels in and out of a register's first lanes. GCC and Clang treat the native register types as
// vectors: a brace list fills the first lanes and zeroes the rest, and [] reads one lane, all without a
// round trip through memory.
namespace StereoLanes
{
using Floats = juce::dsp::SIMDRegister<float>;
using Doubles = juce::dsp::SIMDRegister<double>;

template <typename Value>
juce::dsp::SIMDRegister<Value> of (Value left, Value right) noexcept
{
    const typename juce::dsp::SIMDRegister<Value>::vSIMDType lanes = { left, right };
    return juce::dsp::SIMDRegister<Value>::fromNative (lanes);
}

template <typename Value>
Value lane (juce::dsp::SIMDRegister<Value> x, size_t index) noexcept
{
    return x.value[index];
}

// Two stages of float lanes in one register: [a0, a1, b0, b1]; its upper pair moved down: [a2, a3, ...];
// and the upper pair of one next to the lower pair of another: [a2, a3, b0, b1].
static_assert (Floats::SIMDNumElements == 4, "two stereo float stages share one register of four lanes");

inline Floats joined (Floats a, Floats b) noexcept
{
    return Floats::fromNative (__builtin_shufflevector (a.value, b.value, 0, 1, 4, 5));
}

inline Floats upper (Floats a) noexcept
{
    return Floats::fromNative (__builtin_shufflevector (a.value, a.value, 2, 3, 2, 3));
}

inline Floats shifted (Floats a, Floats b) noexcept
{
    return Floats::fromNative (__builtin_shufflevector (a.value, b.value, 2, 3, 4, 5));
}

// The lanes of `ifTrue` where `mask` is set and those of `ifFalse` elsewhere, bit for bit.
inline Floats select (Floats::vMaskType mask, Floats ifTrue, Floats ifFalse) noexcept
{
    using Bits = Floats::vMaskType::vSIMDType;
    const auto chosen = (mask.value & (Bits) ifTrue.value) | (~mask.value & (Bits) ifFalse.value);
    return Floats::fromNative ((Floats::vSIMDType) chosen);
}

// The framework's registers have no division; the vector types do.
inline juce::dsp::SIMDRegister<double> divide (juce::dsp::SIMDRegister<double> x, juce::dsp::SIMDRegister<double> y) noexcept
{
    return juce::dsp::SIMDRegister<double>::fromNative (x.value / y.value);
}

// Float lanes to double and back, with the conversion instructions themselves: GCC 12 at -O2 and above
// folds a double-to-float-to-double round trip written with vector element access into nothing, which
// would drop a rounding of the sound.
inline Doubles widen (Floats x) noexcept
{
   #if defined (__i386__) || defined (__amd64__) || defined (_M_X64) || defined (_X86_) || defined (_M_IX86)
    #ifdef __AVX2__
     return Doubles::fromNative (_mm256_cvtps_pd (_mm256_castps256_ps128 (x.value)));
    #else
     return Doubles::fromNative (_mm_cvtps_pd (x.value));
    #endif
   #else
    return Doubles::fromNative (vcvt_f64_f32 (vget_low_f32 (x.value)));
   #endif
}

inline Floats narrow (Doubles x) noexcept
{
   #if defined (__i386__) || defined (__amd64__) || defined (_M_X64) || defined (_X86_) || defined (_M_IX86)
    #ifdef __AVX2__
     return Floats::fromNative (_mm256_insertf128_ps (_mm256_setzero_ps(), _mm256_cvtpd_ps (x.value), 0));
    #else
     return Floats::fromNative (_mm_cvtpd_ps (x.value));
    #endif
   #else
    return Floats::fromNative (vcombine_f32 (vcvt_f32_f64 (x.value), vdup_n_f32 (0.0f)));
   #endif
}
} // namespace StereoLanes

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
