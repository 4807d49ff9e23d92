#include "engine/PluginProcessor.h"

#include <cmath>

namespace
{
bool isOn (const std::atomic<float>* raw) { return raw->load() != 0.0f; }

float gainFactor (const std::atomic<float>* rawDecibels)
{
    return juce::Decibels::decibelsToGain (rawDecibels->load());
}

// 2/pi as a float; the fixed curve widens exactly this value to double, not the double constant.
constexpr float twoOverPi = 0.636619747f;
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

    s.heat = heatParam->load();
    s.heatSquared = s.heat * s.heat;
    s.scaledCurveDivisor = static_cast<double> (s.heatSquared) * 0.5;
    s.twiceHeat = static_cast<double> (s.heat) + static_cast<double> (s.heat);
    s.fixedCurveDivisor = static_cast<double> (s.heat) * 1.2;

    return s;
}

void ReruderezAudioProcessor::updateFilters (const ChainSettings& s, double sampleRate)
{
    const auto limit = FilterDesign::frequencyLimit (sampleRate);
    // Written so that a frequency that is not a number also ends up at the limit.
    const auto below = [limit] (float frequency) { return frequency < limit ? frequency : limit; };

    // One design per stage from the same values, in the precision the stage runs in at this rate.
    const auto update = [&] (FilterDesign::Stage stage, auto design)
    {
        setPrecision (stage, FilterDesign::needsDoublePrecision (stage, sampleRate));

        if (runsPrecise[stage])
        {
            const auto section = design (double {});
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
    if (runsPrecise[stage] == precise)
        return;

    for (auto stages : { leftStages(), rightStages() })
    {
        if (precise)
            StateHandover::floatToPrecise (*stages.filters[stage], stages.precise[stage]);
        else
            StateHandover::preciseToFloat (stages.precise[stage], *stages.filters[stage]);
    }

    runsPrecise[stage] = precise;
}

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
    auto stages = channel == 0 ? leftStages() : rightStages();
    auto x = sample;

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
    if (s.driveType)
    {
        const float scaled = sample * s.heatSquared;
        const float shaped = std::atan (scaled) * twoOverPi;
        return static_cast<float> (static_cast<double> (shaped) / s.scaledCurveDivisor);
    }

    const double shaped = static_cast<double> (std::atan (sample));
    const float product = static_cast<float> ((shaped * s.twiceHeat) * static_cast<double> (twoOverPi));
    return static_cast<float> (static_cast<double> (product) / s.fixedCurveDivisor);
}

// The same steps as processChainSample, one stage at a time over short runs: every sample meets
// the same operations in the same order, but the long per-sample dependency chain is split into
// loops the processor can overlap, on data that stays in the first-level cache. The framework's
// filter calls are inlined (flatten), and the meters get the envelope once per block rather than
// after every sample.
__attribute__ ((flatten)) void ReruderezAudioProcessor::processChainBlock (juce::dsp::AudioBlock<float>& block,
                                                                          const ChainSettings& s)
{
    constexpr size_t runLength = 256;
    const auto numSamples = block.getNumSamples();
    const auto numChannels = std::min<size_t> (block.getNumChannels(), 2);

    if (numSamples == 0 || numChannels == 0)
        return;

    auto left = leftStages();
    auto right = rightStages();
    EnvelopeFollower followers[] = { *envelopeFollowers[0], *envelopeFollowers[1] };

    for (size_t start = 0; start < numSamples; start += runLength)
    {
        const auto length = std::min (runLength, numSamples - start);
        float* data[] = { block.getChannelPointer (0) + start,
                          numChannels == 2 ? block.getChannelPointer (1) + start : nullptr };

        const auto drive = [&]
        {
            for (size_t ch = 0; ch < numChannels; ++ch)
                for (size_t n = 0; n < length; ++n)
                    data[ch][n] = applyDrive (data[ch][n], s);
        };

        if (s.driveOn && ! s.drivePost)
            drive();

        if (numChannels == 2)
        {
            // Both channels in one loop: their independent filter chains overlap.
            for (size_t n = 0; n < length; ++n)
            {
                const float l = runFilters (left, data[0][n], s);
                const float r = runFilters (right, data[1][n], s);
                data[0][n] = l;
                data[1][n] = r;
            }
        }
        else
        {
            for (size_t n = 0; n < length; ++n)
                data[0][n] = runFilters (left, data[0][n], s);
        }

        if (s.driveOn && s.drivePost)
            drive();

        for (size_t ch = 0; ch < numChannels; ++ch)
            for (size_t n = 0; n < length; ++n)
                followers[ch].process (data[ch][n]);
    }

    *envelopeFollowers[0] = followers[0];
    outputLevelLeft.peak = followers[0].envelope;

    if (numChannels == 2)
    {
        *envelopeFollowers[1] = followers[1];
        outputLevelRight.peak = followers[1].envelope;
    }
}
