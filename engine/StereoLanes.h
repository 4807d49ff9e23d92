#pragma once

#include <cstddef>
#include <cstdint>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// Two channels in the first lanes of 16-byte vectors, and the moves between lanes that the stereo chain
// needs. The width is fixed here, not taken from the target: four float lanes and two double lanes, an
// SSE2 or NEON register, also when the compiler may use AVX. GCC's and Clang's vector types do the
// arithmetic and comparisons lane by lane with the scalar operations; a brace list fills the first lanes
// and zeroes the rest, [] reads one lane, and shuffles and bit operations work on them, all without a
// round trip through memory.
namespace StereoLanes
{
typedef float Floats __attribute__ ((vector_size (16)));
typedef double Doubles __attribute__ ((vector_size (16)));
// What a comparison of Floats gives: all bits set in the lanes where it holds.
typedef std::int32_t Mask __attribute__ ((vector_size (16)));

template <typename Value>
struct LanesFor;

template <>
struct LanesFor<float>
{
    using Type = Floats;
};

template <>
struct LanesFor<double>
{
    using Type = Doubles;
};

template <typename Value>
using Lanes = typename LanesFor<Value>::Type;

template <typename Value>
Lanes<Value> of (Value left, Value right) noexcept
{
    return Lanes<Value> { left, right };
}

inline Floats filled (float x) noexcept { return Floats { x, x, x, x }; }
inline Doubles filled (double x) noexcept { return Doubles { x, x }; }

template <typename Vector>
auto lane (Vector x, size_t index) noexcept
{
    return x[index];
}

// Two stereo float stages in one register: [a0, a1, b0, b1].
inline Floats joined (Floats a, Floats b) noexcept
{
    return __builtin_shufflevector (a, b, 0, 1, 4, 5);
}

// The second stage moved down: [a2, a3, ...].
inline Floats upper (Floats a) noexcept
{
    return __builtin_shufflevector (a, a, 2, 3, 2, 3);
}

// The second stage of one register next to the first of another: [a2, a3, b0, b1].
inline Floats shifted (Floats a, Floats b) noexcept
{
    return __builtin_shufflevector (a, b, 2, 3, 4, 5);
}

// The sign bits cleared.
inline Floats magnitude (Floats x) noexcept
{
    return (Floats) ((Mask) x & 0x7fffffff);
}

// The lanes of `ifTrue` where `mask` is set and those of `ifFalse` elsewhere, bit for bit.
inline Floats select (Mask mask, Floats ifTrue, Floats ifFalse) noexcept
{
    return (Floats) ((mask & (Mask) ifTrue) | (~mask & (Mask) ifFalse));
}

// The two left lanes to double and back, each lane rounded as a scalar conversion rounds it. On x86 the
// SSE2 instructions themselves: GCC's generic narrowing adds a move that clears the upper lanes, which the
// instruction already leaves at zero, on the path of every sample.
inline Doubles widen (Floats x) noexcept
{
   #if defined (__SSE2__)
    return (Doubles) _mm_cvtps_pd ((__m128) x);
   #else
    return __builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), Doubles);
   #endif
}

inline Floats narrow (Doubles x) noexcept
{
   #if defined (__SSE2__)
    return (Floats) _mm_cvtpd_ps ((__m128d) x);
   #else
    typedef float Pair __attribute__ ((vector_size (8)));
    return __builtin_shufflevector (__builtin_convertvector (x, Pair), Pair {}, 0, 1, 2, 3);
   #endif
}
} // namespace StereoLanes
