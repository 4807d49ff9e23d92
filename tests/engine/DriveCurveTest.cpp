/*
 * Checks processor.applyDrive for both drive curves, chosen by the "driveType power" parameter and
 * shaped by the knob16 heat value. The scaled curve is (2/pi) atan(h^2 x) / (0.5 h^2); the fixed
 * one is atan(x) / (0.3 pi), in which heat cancels. Each test first builds ChainSettings through
 * settingsFor. It then compares the result with the closed forms, the slope at zero, odd symmetry,
 * bit-exact references built from the same float steps, and the derived constants stored in the
 * settings.
 */
#include "engine/SoundTestSupport.h"

#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct CurvePoint
{
    bool scaled;
    float heat;
    float x;
    double expected;
};

// Expected values from the closed forms: (2/pi) atan(h^2 x) / (0.5 h^2) and atan(x) / (0.3 pi).
const CurvePoint curvePoints[] = {
    { true, 1.0f, 0.5f, (2.0 / pi) * std::atan (0.5) / 0.5 },
    { true, 1.0f, 1.0f, 1.0 },
    { true, 1.0f, 1.0e6f, 2.0 },
    { true, 2.0f, 1.0f, (2.0 / pi) * std::atan (4.0) / 2.0 },
    { true, 2.0f, 1.0e6f, 0.5 },
    { true, 1.5f, 0.25f, (2.0 / pi) * std::atan (2.25 * 0.25) / (0.5 * 2.25) },
    { false, 1.0f, 0.5f, std::atan (0.5) / (0.3 * pi) },
    { false, 1.0f, 1.0f, 1.0 / 1.2 },
    { false, 1.0f, 10.0f, std::atan (10.0) / (0.3 * pi) },
    { false, 2.0f, 1.0f, 1.0 / 1.2 },
    { false, 2.0f, 10.0f, std::atan (10.0) / (0.3 * pi) },
    { false, 1.37f, 1.0e6f, 1.0 / 0.6 },
};

// The same steps in the same precision, written out independently: float atan, the float value of
// 2/pi, and the double divisions. A change to the double constant or to double atan shows up here.
float referenceScaled (float x, float h)
{
    const float hh = h * h;
    // For h = 2 and x = 1, atan(4) is 1.3258, times 2/pi is 0.8440, and over 0.5 * 4 gives 0.4220,
    // the curvePoints value.
    const float t = std::atan (x * hh) * 0.636619747f;
    return (float) ((double) t / ((double) hh * 0.5));
}

float referenceFixed (float x, float h)
{
    const double a = (double) std::atan (x);
    // 2h times 2/pi over 1.2h is exactly 1/(0.3 pi), so heat only changes how these steps round.
    const float p = (float) ((a * ((double) h + (double) h)) * 0.63661974668502808);
    return (float) ((double) p / ((double) h * 1.2));
}

// For heats above about 1.07, 3.0e38 times h squared overflows to infinity in float. atan then
// returns pi/2, so the scaled curve still saturates at 2/h^2.
const float sweep[] = { 0.0f, 1.0e-6f, 0.001f, 0.1f, 0.3f, 0.5f, 0.7071f, 1.0f, 1.5f, 2.0f, 3.3f, 10.0f, 123.4f, 1.0e4f, 3.0e38f };
const float heats[] = { 1.0f, 1.01f, 1.25f, 1.5f, 1.77f, 2.0f };
} // namespace

class DriveCurve : public SoundTest
{
protected:
    // Both parameters are set before the settings are read, so the returned settings reflect this
    // curve and heat.
    ChainSettings settingsFor (bool scaled, float heat)
    {
        set ("driveType power", scaled ? 1.0f : 0.0f);
        set ("knob16", heat);
        return processor.readChainSettings();
    }
};

TEST_F (DriveCurve, ValuesOfBothCurves)
{
    for (const auto& p : curvePoints)
    {
        SCOPED_TRACE (testing::Message() << (p.scaled ? "scaled" : "fixed") << " heat " << p.heat << " x " << p.x);
        const auto s = settingsFor (p.scaled, p.heat);
        EXPECT_NEAR (processor.applyDrive (p.x, s), p.expected, 2.0e-6 * std::abs (p.expected));
    }
}

TEST_F (DriveCurve, SlopeAtZero)
{
    for (const bool scaled : { true, false })
        for (const float heat : heats)
        {
            const auto s = settingsFor (scaled, heat);
            // Near zero atan is linear, so the scaled slope is (2/pi) h^2 / (0.5 h^2) = 4/pi for
            // any heat, and the fixed slope is 1/(0.3 pi).
            const double slope = processor.applyDrive (1.0e-5f, s) / 1.0e-5;
            EXPECT_NEAR (slope, scaled ? 4.0 / pi : 1.0 / (0.3 * pi), 1.0e-4) << "heat " << heat;
        }
}

TEST_F (DriveCurve, BothCurvesAreOdd)
{
    for (const bool scaled : { true, false })
        for (const float heat : heats)
        {
            const auto s = settingsFor (scaled, heat);

            for (const float x : sweep)
                EXPECT_EQ (processor.applyDrive (-x, s), -processor.applyDrive (x, s)) << "heat " << heat << " x " << x;
        }
}

TEST_F (DriveCurve, StepsKeepTheirPrecision)
{
    for (const bool scaled : { true, false })
        for (const float heat : heats)
        {
            const auto s = settingsFor (scaled, heat);

            for (const float x : sweep)
            {
                // s.heat is the value read back through the settings, so the reference uses the
                // same heat as applyDrive.
                const float expected = scaled ? referenceScaled (x, s.heat) : referenceFixed (x, s.heat);
                EXPECT_EQ (processor.applyDrive (x, s), expected) << (scaled ? "scaled" : "fixed") << " heat " << heat << " x " << x;
            }
        }
}

TEST_F (DriveCurve, HeatBarelyMovesTheFixedCurve)
{
    const auto atHeatOne = settingsFor (false, 1.0f);

    for (const float heat : heats)
    {
        const auto s = settingsFor (false, heat);

        for (const float x : sweep)
        {
            const float a = processor.applyDrive (x, atHeatOne);
            const float b = processor.applyDrive (x, s);
            // This is one float step above |a|. At x = 0 it is the smallest subnormal, so b must
            // match a to within two of them.
            const float ulp = std::nextafter (std::abs (a), std::numeric_limits<float>::infinity()) - std::abs (a);
            EXPECT_LE (std::abs (a - b), 2.0f * ulp) << "heat " << heat << " x " << x;
        }
    }
}

TEST_F (DriveCurve, SettingsCarryTheDerivedConstants)
{
    for (const float heat : heats)
    {
        const auto s = settingsFor (true, heat);
        const float h = s.heat;
        EXPECT_EQ (s.heatSquared, h * h);
        EXPECT_EQ (s.scaledCurveDivisor, (double) (h * h) * 0.5);
        EXPECT_EQ (s.twiceHeat, 2.0 * (double) h);
        EXPECT_EQ (s.fixedCurveDivisor, (double) h * 1.2);
    }
}
