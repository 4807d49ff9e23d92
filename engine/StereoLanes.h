#pragma once

#include <JuceHeader.h>

// Two channels in the first lanes of the framework's SIMD registers, and the moves between lanes that
// the stereo chain needs. GCC and Clang treat the native register types as vectors: a brace list fills
// the first lanes and zeroes the rest, [] reads one lane, and shuffles and bit operations work on them,
// all without a round trip through memory.
namespace StereoLanes
{
using Floats = juce::dsp::SIMDRegister<float>;
using Doubles = juce::dsp::SIMDRegister<double>;

// SSE and NEON registers: four float lanes, two double lanes.
static_assert (Floats::SIMDNumElements == 4 && Doubles::SIMDNumElements == 2);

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

// Two stereo float stages in one register: [a0, a1, b0, b1].
inline Floats joined (Floats a, Floats b) noexcept
{
    return Floats::fromNative (__builtin_shufflevector (a.value, b.value, 0, 1, 4, 5));
}

// The second stage moved down: [a2, a3, ...].
inline Floats upper (Floats a) noexcept
{
    return Floats::fromNative (__builtin_shufflevector (a.value, a.value, 2, 3, 2, 3));
}

// The second stage of one register next to the first of another: [a2, a3, b0, b1].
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
inline Doubles divide (Doubles x, Doubles y) noexcept
{
    return Doubles::fromNative (x.value / y.value);
}

// Float lanes to double and back with the conversion instructions themselves: GCC 12 at -O2 and above
// folds a double-to-float-to-double round trip written with element access into nothing, which would
// drop a rounding of the sound.
inline Doubles widen (Floats x) noexcept
{
   #if JUCE_INTEL
    return Doubles::fromNative (_mm_cvtps_pd (x.value));
   #else
    return Doubles::fromNative (vcvt_f64_f32 (vget_low_f32 (x.value)));
   #endif
}

inline Floats narrow (Doubles x) noexcept
{
   #if JUCE_INTEL
    return Floats::fromNative (_mm_cvtpd_ps (x.value));
   #else
    return Floats::fromNative (vcombine_f32 (vcvt_f32_f64 (x.value), vdup_n_f32 (0.0f)));
   #endif
}
} // namespace StereoLanes
