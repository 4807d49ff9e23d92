#pragma once

#include <limits>

// The values that never belong in audio or in a parameter, as a table for the tests that feed them in.
struct NonFiniteValue
{
    const char* name;
    float value;
};

inline constexpr NonFiniteValue nonFiniteValues[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                                      { "+inf", std::numeric_limits<float>::infinity() },
                                                      { "-inf", -std::numeric_limits<float>::infinity() } };
