/*
 * Turns the parameter values into a ChainSettings once per block and runs them through drive and
 * five filter stages, either per sample or in runs of 256 per block. updateFilters designs each
 * stage's coefficients and picks its float or double form from the sample rate. It skips the work
 * when the design inputs match lastDesign, so it must run before processing for new settings to be
 * heard. The runsPrecise flags are shared by both channels and decide which filter object each
 * path uses. setPrecision moves a stage's state between the two forms whenever that choice
 * changes.
 */
#include "engine/PluginProcessor.h"

#include "engine/StereoDrive.h"

#include <cmath>

namespace
{
// Any nonzero value counts as on, so a choice parameter's index 1 reads as true and index 0 as
// false.
bool isOn (const std::atomic<float>* raw) { return raw->load() != 0.0f; }

// Converts decibels to a linear factor, for example 6 dB to about 1.995; at or below the
// framework's default floor of -100 dB the factor is 0.
float gainFactor (const std::atomic<float>* rawDecibels)
{
    return juce::Decibels::decibelsToGain (rawDecibels->load());
}
} // namespace

ChainSettings ReruderezAudioProcessor::readChainSettings() const
{
    ChainSettings s;

    s.lowCutOn   = isOn (lowCutOnParam);
    s.lowBandOn  = isOn (lowBandOnParam);
    s.midBandOn  = isOn (midBandOnParam);
    s.highBandOn = isOn (highBandOnParam);
    s.airBandOn  = isOn (airBandOnParam);
    s.driveOn    = isOn (driveOnParam);
    s.drivePost  = isOn (prePostParam);
    // A nonzero drive type selects the heat-squared branch of applyDrive.
    s.driveType  = isOn (driveTypeParam);

    s.lowCutFreq = lowCutFreqParam->load();

    s.lowBandFreq = lowBandFreqParam->load();
    s.lowBandQ    = lowBandQParam->load();
    s.lowBandGain = gainFactor (lowBandGainParam);

    s.midBandFreq = midBandFreqParam->load();
    s.midBandQ    = midBandQParam->load();
    s.midBandGain = gainFactor (midBandGainParam);

    s.highBandFreq = highBandFreqParam->load();
    s.highBandQ    = highBandQParam->load();
    s.highBandGain = gainFactor (highBandGainParam);

    s.airBandFreq = airBandFreqParam->load();
    s.airBandGain = gainFactor (airBandGainParam);

    // The heat terms are computed once per block so applyDrive does no extra work per sample; heat
    // 2 gives heatSquared 4, scaledCurveDivisor 2.0, twiceHeat 4.0 and fixedCurveDivisor 2.4.
    s.heat = heatParam->load();
    s.heatSquared = s.heat * s.heat;
    s.scaledCurveDivisor = static_cast<double> (s.heatSquared) * 0.5;
    s.twiceHeat = static_cast<double> (s.heat) + static_cast<double> (s.heat);
    s.fixedCurveDivisor = static_cast<double> (s.heat) * 1.2;

    return s;
}

void ReruderezAudioProcessor::updateFilters (const ChainSettings& s, double sampleRate)
{
    const FilterDesign::Inputs inputs { sampleRate, { s.lowCutFreq, s.lowBandFreq, s.lowBandQ, s.lowBandGain,
                                                      s.midBandFreq, s.midBandQ, s.midBandGain, s.highBandFreq,
                                                      s.highBandQ, s.highBandGain, s.airBandFreq, s.airBandGain } };

    // The inputs hold the sample rate and every value that shapes a design, and precision depends
    // only on stage and rate, so equal inputs mean nothing here would change.
    if (inputs == lastDesign)
        return;

    lastDesign = inputs;

    // A frequency above the limit is designed at the limit; a frequency below it passes unchanged.
    const auto limit = FilterDesign::frequencyLimit (sampleRate);
    // Written so that a frequency that is not a number also ends up at the limit.
    const auto below = [limit] (float frequency) { return frequency < limit ? frequency : limit; };

    // One design per stage from the same values, in the precision the stage runs in at this rate.
    const auto update = [&] (FilterDesign::Stage stage, auto design)
    {
        // The precision is settled first, so the coefficients go into the filter form that will
        // actually run and the state handover happens before the new coefficients are set.
        setPrecision (stage, FilterDesign::needsDoublePrecision (stage, sampleRate));

        if (runsPrecise[stage])
        {
            // The argument only chooses the template's sample type; its value is never used.
            const auto section = design (double {});
            // Both channels always receive the same section, so left and right stay matched.
            preciseLeft[stage].setCoefficients (section);
            preciseRight[stage].setCoefficients (section);
        }
        else
        {
            const auto section = design (float {});
            FilterDesign::assign (*leftStages().filters[stage], section);
            FilterDesign::assign (*rightStages().filters[stage], section);
        }
    };

    update (FilterDesign::lowCutStage, [&] (auto value)
    {
        return FilterDesign::highPass<decltype (value)> (sampleRate, below (s.lowCutFreq), 0.5f);
    });

    update (FilterDesign::lowStage, [&] (auto value)
    {
        return FilterDesign::peak<decltype (value)> (sampleRate, below (s.lowBandFreq), s.lowBandQ, s.lowBandGain);
    });

    update (FilterDesign::midStage, [&] (auto value)
    {
        return FilterDesign::peak<decltype (value)> (sampleRate, below (s.midBandFreq), s.midBandQ, s.midBandGain);
    });

    update (FilterDesign::highStage, [&] (auto value)
    {
        return FilterDesign::peak<decltype (value)> (sampleRate, below (s.highBandFreq), s.highBandQ, s.highBandGain);
    });

    update (FilterDesign::airStage, [&] (auto value)
    {
        return FilterDesign::highShelf<decltype (value)> (sampleRate, below (s.airBandFreq), 0.2f, s.airBandGain);
    });
}

void ReruderezAudioProcessor::setPrecision (FilterDesign::Stage stage, bool precise)
{
    // Nothing is handed over when the stage already runs in the requested form, so an unchanged
    // rate costs nothing here.
    if (runsPrecise[stage] == precise)
        return;

    for (auto stages : { leftStages(), rightStages() })
    {
        if (precise)
            StateHandover::floatToPrecise (*stages.filters[stage], stages.precise[stage]);
        else
            StateHandover::preciseToFloat (stages.precise[stage], *stages.filters[stage]);
    }

    // The flag flips only after both channels have switched, so it describes both the left and the
    // right stages.
    runsPrecise[stage] = precise;
}

// A fresh bundle of pointers to this channel's float filters, its precise array and the shared
// runsPrecise flags.
ReruderezAudioProcessor::ChannelStages ReruderezAudioProcessor::leftStages()
{
    return { { &lowCutFilterLeft, &lowBandFilterLeft, &midBandFilterLeft, &highBandFilterLeft, &airBandFilterLeft },
             preciseLeft, runsPrecise };
}

ReruderezAudioProcessor::ChannelStages ReruderezAudioProcessor::rightStages()
{
    return { { &lowCutFilterRight, &lowBandFilterRight, &midBandFilterRight, &highBandFilterRight, &airBandFilterRight },
             preciseRight, runsPrecise };
}

// The stages run in a fixed order, low cut first and air last, and each one is skipped when it is
// off; a skipped stage's state is left as it was.
float ReruderezAudioProcessor::runFilters (ChannelStages& f, float x, const ChainSettings& s)
{
    if (s.lowCutOn)
        x = f.process (FilterDesign::lowCutStage, x);

    if (s.lowBandOn)
        x = f.process (FilterDesign::lowStage, x);

    if (s.midBandOn)
        x = f.process (FilterDesign::midStage, x);

    if (s.highBandOn)
        x = f.process (FilterDesign::highStage, x);

    if (s.airBandOn)
        x = f.process (FilterDesign::airStage, x);

    return x;
}

float ReruderezAudioProcessor::processChainSample (int channel, float sample, const ChainSettings& s)
{
    // Channel 0 is left and any other channel uses the right stages.
    auto stages = channel == 0 ? leftStages() : rightStages();
    auto x = sample;

    // Drive runs either before or after the filters, never both; drivePost chooses which.
    if (s.driveOn && ! s.drivePost)
        x = applyDrive (x, s);

    x = runFilters (stages, x, s);

    if (s.driveOn && s.drivePost)
        x = applyDrive (x, s);

    return x;
}

// The precision of every step is part of the sound: keep the float and double steps as they are.
float ReruderezAudioProcessor::applyDrive (float sample, const ChainSettings& s) const
{
    // The first branch scales the input by heat squared before the atan and divides by half of
    // heat squared; the second scales the atan by twice the heat and divides by 1.2 times the
    // heat.
    if (s.driveType)
    {
        const float scaled = sample * s.heatSquared;
        const float shaped = std::atan (scaled) * driveTwoOverPi;
        return static_cast<float> (static_cast<double> (shaped) / s.scaledCurveDivisor);
    }

    const double shaped = static_cast<double> (std::atan (sample));
    const float product = static_cast<float> ((shaped * s.twiceHeat) * static_cast<double> (driveTwoOverPi));
    return static_cast<float> (static_cast<double> (product) / s.fixedCurveDivisor);
}

// The same steps as processChainSample, over short runs: the drive, the filters of both channels side by
// side in SIMD lanes with every section in registers, and the followers in the last loop over the run.
// Every sample meets the same operations in the same order. The meters get the envelopes once per block
// rather than after every sample.
void ReruderezAudioProcessor::processChainBlock (juce::dsp::AudioBlock<float>& block, const ChainSettings& s)
{
    // A 600-sample block runs as 256, 256 and 88 samples; the run length also sizes unusedRight.
    constexpr size_t runLength = 256;
    const auto numSamples = block.getNumSamples();
    // Channels beyond the second are left untouched.
    const auto numChannels = std::min<size_t> (block.getNumChannels(), 2);

    if (numSamples == 0 || numChannels == 0)
        return;

    const bool stereo = numChannels == 2;
    const bool drivePre = s.driveOn && ! s.drivePost;
    const bool drivePost = s.driveOn && s.drivePost;
    // The cascade holds only the enabled stages, each in its current precision, and writes their
    // state back through storeState.
    auto cascade = loadCascade (s, stereo);
    const StereoDrive drive (s);
    StereoEnvelope followers (*envelopeFollowers[0], *envelopeFollowers[1]);

    // A mono block runs its channel in the left lanes; the right ones work on this and are dropped.
    std::array<float, runLength> unusedRight;

    if (! stereo)
        unusedRight.fill (0.0f);

    for (size_t start = 0; start < numSamples; start += runLength)
    {
        const auto length = std::min (runLength, numSamples - start);
        float* left = block.getChannelPointer (0) + start;
        float* right = stereo ? block.getChannelPointer (1) + start : unusedRight.data();

        if (drivePre)
            drive.run (left, right, stereo, length, nullptr);

        // The followers attach to whichever step comes last, so they measure the final output; a
        // mono block feeds its left channel into both lane inputs.
        if (! cascade.isEmpty())
            cascade.run (left, stereo ? right : left, left, right, length, drivePost ? nullptr : &followers);

        if (drivePost)
            drive.run (left, right, stereo, length, &followers);

        // With no filter and no post drive nothing else feeds the followers, so they read the
        // samples directly.
        if (cascade.isEmpty() && ! drivePost)
            for (size_t n = 0; n < length; ++n)
                followers.process (StereoLanes::of (left[n], right[n]));
    }

    // Storing the state back lets the next block, or processChainSample, continue from where this
    // block stopped.
    cascade.storeState();
    followers.store (*envelopeFollowers[0], 0);
    // The meters receive one envelope per block, taken after the last sample.
    outputLevelLeft.peak = envelopeFollowers[0]->envelope;

    if (stereo)
    {
        followers.store (*envelopeFollowers[1], 1);
        outputLevelRight.peak = envelopeFollowers[1]->envelope;
    }
}

StereoCascade ReruderezAudioProcessor::loadCascade (const ChainSettings& s, bool stereo)
{
    const bool on[] = { s.lowCutOn, s.lowBandOn, s.midBandOn, s.highBandOn, s.airBandOn };
    const auto left = leftStages();
    const auto right = rightStages();
    StereoCascade cascade (stereo);

    for (size_t stage = 0; stage < FilterDesign::numStages; ++stage)
    {
        // Stages that are off never enter the cascade, so an all-off chain leaves it empty, and
        // processChainBlock then bypasses it.
        if (! on[stage])
            continue;

        if (runsPrecise[stage])
            cascade.addPrecise (left.precise[stage], right.precise[stage]);
        else
            cascade.addFloat (*left.filters[stage], *right.filters[stage]);
    }

    return cascade;
}
