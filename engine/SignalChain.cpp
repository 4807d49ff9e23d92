#include "engine/PluginProcessor.h"

#include "engine/FilterDesign.h"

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
    const auto below = [limit] (float frequency) { return std::min (frequency, limit); };

    const auto lowCut = FilterDesign::highPass (sampleRate, below (s.lowCutFreq), 0.5f);
    FilterDesign::assign (lowCutFilterLeft, lowCut);
    FilterDesign::assign (lowCutFilterRight, lowCut);

    const auto low = FilterDesign::peak (sampleRate, below (s.lowBandFreq), s.lowBandQ, s.lowBandGain);
    FilterDesign::assign (lowBandFilterLeft, low);
    FilterDesign::assign (lowBandFilterRight, low);

    const auto mid = FilterDesign::peak (sampleRate, below (s.midBandFreq), s.midBandQ, s.midBandGain);
    FilterDesign::assign (midBandFilterLeft, mid);
    FilterDesign::assign (midBandFilterRight, mid);

    const auto high = FilterDesign::peak (sampleRate, below (s.highBandFreq), s.highBandQ, s.highBandGain);
    FilterDesign::assign (highBandFilterLeft, high);
    FilterDesign::assign (highBandFilterRight, high);

    const auto air = FilterDesign::highShelf (sampleRate, below (s.airBandFreq), 0.2f, s.airBandGain);
    FilterDesign::assign (airBandFilterLeft, air);
    FilterDesign::assign (airBandFilterRight, air);
}

ReruderezAudioProcessor::ChannelStages ReruderezAudioProcessor::leftStages()
{
    return { lowCutFilterLeft, lowBandFilterLeft, midBandFilterLeft, highBandFilterLeft, airBandFilterLeft };
}

ReruderezAudioProcessor::ChannelStages ReruderezAudioProcessor::rightStages()
{
    return { lowCutFilterRight, lowBandFilterRight, midBandFilterRight, highBandFilterRight, airBandFilterRight };
}

float ReruderezAudioProcessor::runStages (ChannelStages& f, float x, const ChainSettings& s) const
{
    if (s.driveOn && ! s.drivePost)
        x = applyDrive (x, s);

    if (s.lowCutOn)
        x = f.lowCut.processSample (x);

    if (s.lowBandOn)
        x = f.low.processSample (x);

    if (s.midBandOn)
        x = f.mid.processSample (x);

    if (s.highBandOn)
        x = f.high.processSample (x);

    if (s.airBandOn)
        x = f.air.processSample (x);

    if (s.driveOn && s.drivePost)
        x = applyDrive (x, s);

    return x;
}

float ReruderezAudioProcessor::processChainSample (int channel, float sample, const ChainSettings& s)
{
    auto stages = channel == 0 ? leftStages() : rightStages();
    return runStages (stages, sample, s);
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

// The meters only need the envelope at the end of each run, so it is published once per run
// rather than after every sample. Flattening inlines the framework's per-sample filter calls.
__attribute__ ((flatten)) void ReruderezAudioProcessor::processChainBlock (juce::dsp::AudioBlock<float>& block,
                                                                          const ChainSettings& s)
{
    const auto numSamples = block.getNumSamples();

    if (numSamples == 0 || block.getNumChannels() == 0)
        return;

    // Local copies keep the envelopes in registers; the loop's sample stores cannot alias them.
    auto left = leftStages();
    auto leftFollower = *envelopeFollowers[0];
    auto* leftData = block.getChannelPointer (0);

    if (block.getNumChannels() >= 2)
    {
        auto right = rightStages();
        auto rightFollower = *envelopeFollowers[1];
        auto* rightData = block.getChannelPointer (1);

        // Both channels in one loop: their independent filter chains overlap in the processor.
        for (size_t n = 0; n < numSamples; ++n)
        {
            const float l = runStages (left, leftData[n], s);
            const float r = runStages (right, rightData[n], s);
            leftData[n] = l;
            rightData[n] = r;
            leftFollower.process (l);
            rightFollower.process (r);
        }

        *envelopeFollowers[1] = rightFollower;
        outputLevelRight.peak = rightFollower.envelope;
    }
    else
    {
        for (size_t n = 0; n < numSamples; ++n)
        {
            leftData[n] = runStages (left, leftData[n], s);
            leftFollower.process (leftData[n]);
        }
    }

    *envelopeFollowers[0] = leftFollower;
    outputLevelLeft.peak = leftFollower.envelope;
}
