#include "engine/CookbookBiquads.h"
#include "engine/SoundTestSupport.h"

#include <complex>

namespace
{
using Cookbook::Biquad;
using Cookbook::pi;

enum class Stage { lowCut, low, mid, high, air };

struct ResponseCase
{
    Stage stage;
    double rate;
    float frequency;
    float q;       // ignored by the two stages with a fixed Q
    float gainDb;  // ignored by the low cut
};

const ResponseCase responseCases[] = {
    { Stage::lowCut, 44100.0, 30.0f, 0, 0 },
    { Stage::lowCut, 48000.0, 80.0f, 0, 0 },
    { Stage::lowCut, 192000.0, 55.0f, 0, 0 },
    { Stage::low, 44100.0, 50.0f, 0.1f, 10.0f },
    { Stage::low, 96000.0, 200.0f, 2.0f, -10.0f },
    { Stage::mid, 48000.0, 820.0f, 0.707f, 6.0f },
    { Stage::mid, 44100.0, 100.0f, 1.3f, -4.5f },
    { Stage::high, 44100.0, 8000.0f, 2.0f, 10.0f },
    { Stage::high, 384000.0, 600.0f, 0.1f, -10.0f },
    { Stage::high, 48000.0, 3000.0f, 0.5f, 0.0f },
    { Stage::air, 44100.0, 16000.0f, 0, 10.0f },
    { Stage::air, 48000.0, 5000.0f, 0, -10.0f },
    { Stage::air, 96000.0, 12000.0f, 0, 3.3f },
};

const char* stageName (Stage s)
{
    switch (s)
    {
        case Stage::lowCut: return "low cut";
        case Stage::low: return "low";
        case Stage::mid: return "mid";
        case Stage::high: return "high";
        case Stage::air: return "air";
    }
    return "";
}
} // namespace

class FilterResponse : public SoundTest
{
protected:
    void setUp (const ResponseCase& c)
    {
        setAllStages (false);

        switch (c.stage)
        {
            case Stage::lowCut: set ("lcutswitcH power", 1); set ("knob12", c.frequency); break;
            case Stage::low:    set ("lswitcH power", 1); set ("knob1", c.frequency); set ("knob9", c.q); set ("knob5", c.gainDb); break;
            case Stage::mid:    set ("mswitcH power", 1); set ("knob2", c.frequency); set ("knob10", c.q); set ("knob6", c.gainDb); break;
            case Stage::high:   set ("hswitcH power", 1); set ("knob3", c.frequency); set ("knob11", c.q); set ("knob7", c.gainDb); break;
            case Stage::air:    set ("aswitcH power", 1); set ("knob4", c.frequency); set ("knob8", c.gainDb); break;
        }
    }

    Biquad reference (const ResponseCase& c) const
    {
        switch (c.stage)
        {
            case Stage::lowCut: return Cookbook::highPass (c.rate, c.frequency, 0.5);
            case Stage::low:
            case Stage::mid:
            case Stage::high:   return Cookbook::peak (c.rate, c.frequency, c.q, c.gainDb);
            case Stage::air:    return Cookbook::highShelf (c.rate, c.frequency, 0.2, c.gainDb);
        }
        return {};
    }

    // Impulse response of one channel of the running chain, long enough to have died away.
    std::vector<double> impulseResponse (int channel, double rate)
    {
        const auto settings = processor.readChainSettings();
        processor.updateFilters (settings, rate);
        std::vector<double> h (1 << 16);

        for (size_t n = 0; n < h.size(); ++n)
            h[n] = processor.processChainSample (channel, n == 0 ? 1.0f : 0.0f, settings);

        return h;
    }

    static double magnitudeDb (const std::vector<double>& h, double frequency, double rate)
    {
        std::complex<double> sum;
        const double w = 2.0 * pi * frequency / rate;

        for (size_t n = 0; n < h.size(); ++n)
            sum += h[n] * std::polar (1.0, -w * (double) n);

        return 20.0 * std::log10 (std::abs (sum));
    }
};

TEST_F (FilterResponse, EachStageMatchesTheCookbook)
{
    for (const auto& c : responseCases)
    {
        SCOPED_TRACE (testing::Message() << stageName (c.stage) << " " << c.frequency << " Hz Q " << c.q << " "
                                         << c.gainDb << " dB at " << c.rate);
        setUp (c);
        processor.releaseResources();
        const auto expected = reference (c);

        for (int channel : { 0, 1 })
        {
            const auto h = impulseResponse (channel, c.rate);

            for (double ratio : { 0.1, 0.5, 0.8, 1.0, 1.25, 2.0, 5.0 })
            {
                const double f = c.frequency * ratio;
                if (f >= 0.45 * c.rate)
                    continue;

                // 0.05 dB where the response is near or above unity; deep in a stop band the float
                // coefficients allow a little more, so compare linear magnitudes there.
                const double measured = std::pow (10.0, magnitudeDb (h, f, c.rate) / 20.0);
                const double wanted = std::pow (10.0, expected.magnitudeDb (f, c.rate) / 20.0);
                EXPECT_NEAR (measured, wanted, 0.006 * std::max (1.0, wanted))
                    << "channel " << channel << " at " << f << " Hz";
            }
        }
    }
}

// The coefficient values are those of the framework's factory functions, in float or, for a stage that
// runs in double at that rate, in double; the same in both channels.
TEST_F (FilterResponse, CoefficientsEqualTheFrameworkFactories)
{
    set ("knob12", 47); set ("knob1", 120); set ("knob9", 0.35f); set ("knob5", 4.2f);
    set ("knob2", 640); set ("knob10", 1.1f); set ("knob6", -7.7f); set ("knob3", 5100);
    set ("knob11", 1.9f); set ("knob7", 9.9f); set ("knob4", 13000); set ("knob8", -2.5f);

    for (double rate : { 44100.0, 48000.0, 88200.0, 192000.0, 384000.0, 1536000.0 })
    {
        const auto s = processor.readChainSettings();
        processor.updateFilters (s, rate);

        const auto factories = [&] (auto value) -> std::array<SectionValues, FilterDesign::numStages>
        {
            using Value = decltype (value);
            using Coefficients = juce::dsp::IIR::Coefficients<Value>;
            return { valuesOf (*Coefficients::makeHighPass (rate, s.lowCutFreq, 0.5f)),
                     valuesOf (*Coefficients::makePeakFilter (rate, s.lowBandFreq, s.lowBandQ, s.lowBandGain)),
                     valuesOf (*Coefficients::makePeakFilter (rate, s.midBandFreq, s.midBandQ, s.midBandGain)),
                     valuesOf (*Coefficients::makePeakFilter (rate, s.highBandFreq, s.highBandQ, s.highBandGain)),
                     valuesOf (*Coefficients::makeHighShelf (rate, s.airBandFreq, Value (0.2f), s.airBandGain)) };
        };
        const auto inFloat = factories (float {});
        const auto inDouble = factories (double {});

        for (size_t stage = 0; stage < FilterDesign::numStages; ++stage)
            for (int channel : { 0, 1 })
                EXPECT_EQ (runningSection (processor, (FilterDesign::Stage) stage, channel),
                           (processor.runsPrecise[stage] ? inDouble : inFloat)[stage])
                    << "rate " << rate << " stage " << stage << " channel " << channel;
    }
}

// An update writes new values into the same object and leaves the running state alone.
TEST_F (FilterResponse, UpdatesKeepTheObjectAndTheState)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    setAllStages (false);
    set ("mswitcH power", 1);
    set ("knob2", 300); set ("knob10", 0.8f); set ("knob6", 8.0f);

    auto s = processor.readChainSettings();
    processor.updateFilters (s, 48000.0);
    const auto* object = processor.midBandFilterLeft.coefficients.get();

    juce::dsp::IIR::Filter<float> reference (Coefficients::makePeakFilter (48000.0, s.midBandFreq, s.midBandQ, s.midBandGain));
    const auto input = noise (1, 2000, 7);

    for (int n = 0; n < 2000; ++n)
    {
        if (n == 1000)
        {
            set ("knob2", 700); set ("knob6", -6.0f);
            s = processor.readChainSettings();
            processor.updateFilters (s, 48000.0);
            *reference.coefficients = *Coefficients::makePeakFilter (48000.0, s.midBandFreq, s.midBandQ, s.midBandGain);
        }

        const float x = input.getSample (0, n);
        ASSERT_EQ (processor.processChainSample (0, x, s), reference.processSample (x)) << "sample " << n;
    }

    EXPECT_EQ (processor.midBandFilterLeft.coefficients.get(), object);
}

// Below the clamp nothing changes; above it every section stays stable at every rate from 8 kHz up.
TEST_F (FilterResponse, TopSettingsStayStableAtEveryRate)
{
    setAllStages (true);
    set ("dswitcH power", 0);
    set ("knob3", 8000); set ("knob11", 2.0f); set ("knob7", 10);
    set ("knob4", 16000); set ("knob8", 10);
    set ("knob1", 200); set ("knob5", 10); set ("knob2", 820); set ("knob6", 10);

    for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 768000.0 })
    {
        SCOPED_TRACE (rate);
        processor.releaseResources();
        const auto h = impulseResponse (0, rate);
        double tailEnergy = 0.0;

        for (size_t n = 0; n < h.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (h[n])) << "sample " << n;
            if (n >= h.size() / 2)
                tailEnergy += h[n] * h[n];
        }

        EXPECT_LT (tailEnergy, 1.0e-6);
    }
}

TEST_F (FilterResponse, DesignFrequenciesBelowTheLimitPassUnchanged)
{
    set ("knob4", 16000);
    set ("knob3", 8000);
    const auto s = processor.readChainSettings();

    processor.updateFilters (s, 44100.0);
    const auto air = juce::dsp::IIR::Coefficients<float>::makeHighShelf (44100.0, 16000.0f, 0.2f, s.airBandGain);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (processor.airBandFilterLeft.coefficients->coefficients[i], air->coefficients[i]);

    // At 32 kHz the shelf would sit on the Nyquist frequency: it is designed just below instead.
    processor.updateFilters (s, 32000.0);
    const auto clamped = juce::dsp::IIR::Coefficients<float>::makeHighShelf (32000.0, 32000.0f * 0.49f, 0.2f, s.airBandGain);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (processor.airBandFilterLeft.coefficients->coefficients[i], clamped->coefficients[i]);
}

namespace
{
// Largest pole magnitude of a section, from the roots of its denominator.
double largestPole (const std::array<double, 5>& section)
{
    const double a1 = section[3], a2 = section[4];
    const auto root = std::sqrt (std::complex<double> (a1 * a1 - 4.0 * a2));
    return std::max (std::abs ((-a1 + root) / 2.0), std::abs ((-a1 - root) / 2.0));
}
} // namespace

// Every processing rate from 8 kHz up to 192 kHz at 8x (1.536 MHz): the section that runs each stage,
// float or double, has its poles inside the unit circle as designed, with nothing nudged. (Rounded to
// float, the low cut's nearly critically damped section at 768 kHz had a pole on or outside it.)
TEST_F (FilterResponse, EverySectionKeepsItsPolesInsideTheUnitCircle)
{
    struct BandKnobs { const char* frequency; float low, high; const char* q; const char* gain; };
    const BandKnobs bands[] = { { "knob1", 50, 200, "knob9", "knob5" }, { "knob2", 100, 820, "knob10", "knob6" },
                                { "knob3", 600, 8000, "knob11", "knob7" }, { "knob4", 5000, 16000, nullptr, "knob8" } };
    const FilterDesign::Stage bandStages[] = { FilterDesign::lowStage, FilterDesign::midStage, FilterDesign::highStage,
                                               FilterDesign::airStage };

    for (double rate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 352800.0, 384000.0, 705600.0, 768000.0, 1536000.0 })
    {
        for (int frequency = 30; frequency <= 80; ++frequency)
        {
            set ("knob12", (float) frequency);
            processor.updateFilters (processor.readChainSettings(), rate);
            for (int channel : { 0, 1 })
                EXPECT_LT (largestPole (runningSection (processor, FilterDesign::lowCutStage, channel)), 1.0)
                    << frequency << " Hz at " << rate;
        }

        for (const auto& band : bands)
            for (float frequency : { band.low, band.high })
                for (float q : { 0.1f, 2.0f })
                    for (float gain : { -10.0f, 10.0f })
                    {
                        set (band.frequency, frequency);
                        if (band.q != nullptr)
                            set (band.q, q);
                        set (band.gain, gain);
                        processor.updateFilters (processor.readChainSettings(), rate);

                        for (auto stage : bandStages)
                            EXPECT_LT (largestPole (runningSection (processor, stage, 0)), 1.0)
                                << band.frequency << " " << frequency << " Hz, Q " << q << ", " << gain << " dB at " << rate;
                    }
    }
}

// The same through the whole block frame: at 96 kHz with 8x oversampling a 34 Hz low cut used to
// grow without bound, past a thousand times full scale within a quarter of a second.
TEST_F (FilterResponse, LowCutStaysBoundedAt96kHzWith8xOversampling)
{
    setAllStages (false);
    set ("lcutswitcH power", 1);
    set ("knob12", 34);
    setOversampling (3);
    prepare (96000.0, 512);

    float loudest = 0.0f;

    for (int block = 0; block < 100; ++block)
    {
        auto buffer = noise (2, 512, block);
        process (buffer);
        loudest = std::max (loudest, buffer.getMagnitude (0, 512));
    }

    // Noise of peak 0.5 comes out a little above that through the oversampling filters, never more.
    EXPECT_LT (loudest, 2.0f);
}
