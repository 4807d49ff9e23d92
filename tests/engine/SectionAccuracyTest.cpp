// How closely each filter section follows its knobs at every host rate and oversampling choice: its
// response, measured by running signals through the chain, against the cookbook design in double
// precision at the rate the chain runs at.
#include "engine/CookbookBiquads.h"
#include "engine/SoundTestSupport.h"

#include <map>

namespace
{
using FilterDesign::Stage;

constexpr double toleranceDb = 0.2;

const double hostRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                             88200.0, 96000.0, 176400.0, 192000.0 };
const int oversamplingFactors[] = { 1, 2, 4, 8 };

// The highest frequency that matters at a host rate.
double topFrequency (double hostRate) { return std::min (20000.0, 0.45 * hostRate); }

struct Setting
{
    float frequency, q, gainDb;
};

// The extremes and middles of a peaking band's knobs.
std::vector<Setting> peakSettings (float lowest, float highest)
{
    const float middle = std::round (std::sqrt (lowest * highest));
    return { { lowest, 0.1f, -10.0f }, { lowest, 0.1f, 10.0f }, { lowest, 1.0f, -3.0f }, { lowest, 2.0f, -10.0f },
             { lowest, 2.0f, 10.0f }, { middle, 0.7f, 4.5f }, { highest, 2.0f, -10.0f }, { highest, 0.1f, 10.0f } };
}

struct StageCase
{
    Stage stage;
    const char* name;
    const char* onSwitch;
    const char* frequencyKnob;
    const char* qKnob;    // null where the Q is fixed
    const char* gainKnob; // null for the low cut
    std::vector<Setting> settings;
};

const StageCase stageCases[] = {
    { FilterDesign::lowCutStage, "low cut", "lcutswitcH power", "knob12", nullptr, nullptr,
      { { 30.0f, 0.5f, 0.0f }, { 35.0f, 0.5f, 0.0f }, { 42.0f, 0.5f, 0.0f }, { 55.0f, 0.5f, 0.0f }, { 80.0f, 0.5f, 0.0f } } },
    { FilterDesign::lowStage, "low", "lswitcH power", "knob1", "knob9", "knob5", peakSettings (50.0f, 200.0f) },
    { FilterDesign::midStage, "mid", "mswitcH power", "knob2", "knob10", "knob6", peakSettings (100.0f, 820.0f) },
    { FilterDesign::highStage, "high", "hswitcH power", "knob3", "knob11", "knob7", peakSettings (600.0f, 8000.0f) },
    { FilterDesign::airStage, "air", "aswitcH power", "knob4", nullptr, "knob8",
      { { 5000.0f, 0.2f, -10.0f }, { 9000.0f, 0.2f, 3.3f }, { 16000.0f, 0.2f, 10.0f } } },
};

// The sums of x[n] e^(-iwn) over the sequence for each frequency (Goertzel), several frequencies per
// pass: their recursions are independent, so the processor overlaps them even in an unoptimised build.
std::vector<std::complex<double>> spectraAt (const std::vector<double>& x, const std::vector<double>& frequencies, double rate)
{
    constexpr size_t group = 8;
    const double* data = x.data();
    const size_t length = x.size();
    std::vector<std::complex<double>> spectra;

    for (size_t first = 0; first < frequencies.size(); first += group)
    {
        const size_t count = std::min (group, frequencies.size() - first);
        double w[group] {}, coefficient[group] {}, s1[group] {}, s2[group] {};

        for (size_t k = 0; k < count; ++k)
        {
            w[k] = 2.0 * Cookbook::pi * frequencies[first + k] / rate;
            coefficient[k] = 2.0 * std::cos (w[k]);
        }

        for (size_t n = 0; n < length; ++n)
            for (size_t k = 0; k < group; ++k)
            {
                const double s0 = data[n] + coefficient[k] * s1[k] - s2[k];
                s2[k] = s1[k];
                s1[k] = s0;
            }

        for (size_t k = 0; k < count; ++k)
            spectra.push_back (std::polar (1.0, -w[k] * static_cast<double> (length - 1)) * (s1[k] - std::polar (1.0, -w[k]) * s2[k]));
    }

    return spectra;
}

// Where to look: half an octave apart from 10 Hz, and closely around the section's own frequency.
std::vector<double> frequenciesToCheck (double f0, double top)
{
    std::vector<double> frequencies;

    for (double f = 10.0; f <= top; f *= std::sqrt (2.0))
        frequencies.push_back (f);

    for (double ratio : { 0.6, 0.67, 0.75, 0.82, 0.88, 0.94, 1.0, 1.06, 1.13, 1.22, 1.33, 1.5 })
        if (f0 * ratio >= 10.0 && f0 * ratio <= top)
            frequencies.push_back (f0 * ratio);

    frequencies.push_back (top);
    return frequencies;
}

struct Deviation
{
    double db = 0.0, frequency = 0.0;
    Setting setting {};
};
} // namespace

class SectionAccuracy : public SoundTest
{
protected:
    void SetUp() override { prepare (48000.0, 512); }

    float raw (const char* id) { return processor.apvts->getRawParameterValue (id)->load(); }

    void setUp (const StageCase& c, const Setting& s)
    {
        setAllStages (false);
        set (c.onSwitch, 1.0f);
        set (c.frequencyKnob, s.frequency);
        if (c.qKnob != nullptr)
            set (c.qKnob, s.q);
        if (c.gainKnob != nullptr)
            set (c.gainKnob, s.gainDb);
    }

    // The cookbook design in double at the processing rate, from the knobs' values, after the plug-in's
    // clamp just below half the rate.
    Cookbook::Biquad ideal (const StageCase& c, double rate)
    {
        const double frequency = std::min (raw (c.frequencyKnob), static_cast<float> (rate * 0.49));

        switch (c.stage)
        {
            case FilterDesign::lowCutStage: return Cookbook::highPass (rate, frequency, 0.5);
            case FilterDesign::airStage:    return Cookbook::highShelf (rate, frequency, 0.2, raw (c.gainKnob));
            case FilterDesign::lowStage:
            case FilterDesign::midStage:
            case FilterDesign::highStage:
            case FilterDesign::numStages:   break;
        }

        return Cookbook::peak (rate, frequency, raw (c.qKnob), raw (c.gainKnob));
    }

    // Channel 0 of a signal through the chain's block path, from rest.
    std::vector<double> runChain (const std::vector<double>& input, double rate)
    {
        processor.releaseResources();
        const auto settings = processor.readChainSettings();
        processor.updateFilters (settings, rate);

        const auto length = static_cast<int> (input.size());
        juce::AudioBuffer<float> buffer (1, length);
        auto* data = buffer.getWritePointer (0);
        for (int n = 0; n < length; ++n)
            data[n] = static_cast<float> (input[(size_t) n]);

        juce::dsp::AudioBlock<float> block (buffer);
        processor.processChainBlock (block, settings);
        return { data, data + length };
    }
};

// Each of the five sections within 0.2 dB of its ideal response from 10 Hz to 20 kHz (or 0.45 of the
// host rate), for every host rate and choice. The probe is a decaying exponential, e^(-t / 4 ms): unlike
// a bare impulse it puts its energy low, where a float section's rounding noise lives, so that the
// measurement sees the section's response rather than that noise. The chain's output minus the ideal's
// output for the same probe, over a length in which both have died away, gives the deviation; divided
// by the probe's spectrum it is added to the ideal's exact response.
TEST_F (SectionAccuracy, EverySectionFollowsItsKnobsAtEveryRateAndChoice)
{
    constexpr double probeSeconds = 0.004;

    // Every processing rate once, checked up to the highest frequency of any host rate that leads to it.
    std::map<double, double> topAtProcessingRate;
    for (double host : hostRates)
        for (int factor : oversamplingFactors)
            topAtProcessingRate[host * factor] = std::max (topAtProcessingRate[host * factor], topFrequency (host));

    for (const auto& c : stageCases)
    {
        // Per processing rate, the deviation at every frequency checked.
        std::map<double, std::vector<Deviation>> found;

        for (const auto& [rate, top] : topAtProcessingRate)
            for (const auto& s : c.settings)
            {
                setUp (c, s);
                const auto reference = ideal (c, rate);
                const double decay = std::exp (-1.0 / (probeSeconds * rate));
                const auto length = std::max (reference.decayLength (6.0), static_cast<size_t> (6.0 * probeSeconds * rate));

                std::vector<double> probe (length);
                double value = 1.0;
                for (size_t n = 0; n < length; ++n, value *= decay)
                    probe[n] = static_cast<float> (value);

                auto deviation = runChain (probe, rate);
                const auto wanted = reference.run (probe);
                for (size_t n = 0; n < length; ++n)
                    deviation[n] -= wanted[n];

                const auto frequencies = frequenciesToCheck (raw (c.frequencyKnob), top);
                const auto spectra = spectraAt (deviation, frequencies, rate);

                for (size_t i = 0; i < frequencies.size(); ++i)
                {
                    const double f = frequencies[i];
                    const auto q = decay * std::polar (1.0, -2.0 * Cookbook::pi * f / rate);
                    const auto probeSpectrum = (1.0 - std::pow (q, (double) length)) / (1.0 - q);
                    const auto exact = reference.response (f, rate);
                    const auto measured = exact + spectra[i] / probeSpectrum;
                    found[rate].push_back ({ std::abs (20.0 * std::log10 (std::abs (measured) / std::abs (exact))), f, s });
                }
            }

        for (double host : hostRates)
            for (int factor : oversamplingFactors)
            {
                Deviation worst;
                for (const auto& deviation : found[host * factor])
                    if (deviation.frequency <= topFrequency (host) && deviation.db > worst.db)
                        worst = deviation;

                EXPECT_LE (worst.db, toleranceDb)
                    << c.name << " at " << host << " Hz, factor " << factor << ": " << worst.setting.frequency << " Hz, Q "
                    << worst.setting.q << ", " << worst.setting.gainDb << " dB is off by " << worst.db << " dB at "
                    << worst.frequency << " Hz";
            }
    }
}

// Oversampling cleans up; it must not change the tone. At 48 kHz, a low band at 50 Hz, Q 2, -10 dB
// (the rest off), measured through the whole block frame, sounds the same at every choice as "off".
TEST_F (SectionAccuracy, OversamplingKeepsTheTone)
{
    setAllStages (false);
    set ("lswitcH power", 1);
    set ("knob1", 50);
    set ("knob9", 2);
    set ("knob5", -10);

    const std::vector<double> frequencies { 20, 30, 38, 41, 43, 45, 47, 50, 53, 56, 60, 70, 100, 200, 1000 };
    std::vector<double> levelsOff;

    for (int choice : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (choice);
        setOversampling (choice);
        prepare (48000.0, 4096);
        settleGains();

        juce::AudioBuffer<float> buffer (2, 48000);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        process (buffer);

        const std::vector<double> response (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        std::vector<double> levels;
        for (const auto& spectrum : spectraAt (response, frequencies, 48000.0))
            levels.push_back (20.0 * std::log10 (std::abs (spectrum)));

        if (choice == 0)
            levelsOff = levels;

        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR (levels[i], levelsOff[i], 0.05) << "at " << frequencies[i] << " Hz";
    }
}
