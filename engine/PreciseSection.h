#pragma once

#include <JuceHeader.h>

#include <array>

// One second-order section with coefficients and state in double precision, for the stages whose poles
// float cannot place at the processing rate. Same transposed direct form II and the same order of
// operations as the framework's float filter, so that a state can pass between the two; float samples
// in and out. A plain structure: nothing allocates, nothing is shared.
struct PreciseSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    // A design as b0, b1, b2, a0, a1, a2, scaled by 1 / a0 as the framework scales its own.
    void setCoefficients (const std::array<double, 6>& design) noexcept
    {
        const double scale = 1.0 / design[3];
        b0 = design[0] * scale;
        b1 = design[1] * scale;
        b2 = design[2] * scale;
        a1 = design[4] * scale;
        a2 = design[5] * scale;
    }

    void reset() noexcept { s1 = s2 = 0.0; }

    float processSample (float sample) noexcept
    {
        const double x = sample;
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return static_cast<float> (y);
    }
};

// A stage that moves between its float filter and its double section (when "os" changes) takes the
// running state along, as a filter keeps its state across any change of rate. The framework keeps a
// float filter's two state values private, but its transposed direct form II gives them up exactly:
// with every coefficient 0, an input of 0 returns the first value and moves the second into its place;
// from rest, with only b1 and b2 set, an input of 1 leaves exactly (b1, b2). The coefficients are put back.
namespace StateHandover
{
template <typename Steps>
void withCoefficients (juce::dsp::IIR::Filter<float>& filter, const std::array<float, 5>& probe, Steps&& steps)
{
    auto* c = filter.coefficients->getRawCoefficients();
    std::array<float, 5> saved;
    std::copy (c, c + 5, saved.begin());
    std::copy (probe.begin(), probe.end(), c);
    steps();
    std::copy (saved.begin(), saved.end(), c);
}

// Leaves the float filter at rest.
inline void floatToPrecise (juce::dsp::IIR::Filter<float>& from, PreciseSection& to)
{
    withCoefficients (from, { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, [&]
    {
        to.s1 = from.processSample (0.0f);
        to.s2 = from.processSample (0.0f);
    });
}

// Leaves the double section at rest.
inline void preciseToFloat (PreciseSection& from, juce::dsp::IIR::Filter<float>& to)
{
    to.reset();
    withCoefficients (to, { 0.0f, static_cast<float> (from.s1), static_cast<float> (from.s2), 0.0f, 0.0f },
                      [&] { to.processSample (1.0f); });
    from.reset();
}
} // namespace StateHandover
