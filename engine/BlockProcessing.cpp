#include "engine/PluginProcessor.h"

#include "engine/BlockFrame.h"
#include "engine/HostParameterAnnouncer.h"

#include <algorithm>
#include <cmath>

namespace
{
using Oversampler = juce::dsp::Oversampling<float>;

constexpr double gainRampSeconds = 0.02;

// The longest run handed to the framework's block calls at once. A ramping gain takes stack room in
// proportion to its run, and the oversamplers and dryBuffer are sized for one run, so neither the audio
// thread's stack nor the memory grows with the block size a host announces; longer blocks go in pieces.
constexpr int maxRunLength = 2048;

bool isOversamplingChoice (int choiceIndex) { return choiceIndex >= 1 && choiceIndex <= 3; }

// The raw "os" value as a choice index; anything that is not a choice (NaN, out of range, e.g. from
// a damaged state) maps to -1 instead of an undefined float-to-int conversion.
int choiceIndexOf (float raw, bool rounded)
{
    if (! (raw > -1.0f && raw < 4.0f))
        return -1;

    return rounded ? juce::roundToInt (raw) : static_cast<int> (raw);
}

void clearPair (ReruderezAudioProcessor& p, int choiceIndex)
{
    p.wetOversamplers[(size_t) choiceIndex - 1]->reset();
    p.dryOversamplers[(size_t) choiceIndex - 1]->reset();
}
} // namespace

void ReruderezAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Hosts set these before preparing; doing it here as well keeps getSampleRate() in step for any caller.
    setRateAndBufferSizeDetails (sampleRate, maximumExpectedSamplesPerBlock);

    // A host that announces no block size still gets buffers that hold one sample.
    const int announcedSize = std::max (1, maximumExpectedSamplesPerBlock);
    const int runLength = std::min (announcedSize, maxRunLength);
    const auto numChannels = static_cast<size_t> (getTotalNumOutputChannels());
    const auto choice = oversamplingParam->load();

    const auto build = [&] (std::unique_ptr<Oversampler>& slot, size_t order)
    {
        slot = std::make_unique<Oversampler> (numChannels, order, Oversampler::filterHalfBandPolyphaseIIR, true, false);
        slot->initProcessing (static_cast<size_t> (runLength) << order);
    };

    for (size_t k = 0; k < wetOversamplers.size(); ++k)
        build (wetOversamplers[k], k + 1);

    for (size_t k = 0; k < dryOversamplers.size(); ++k)
        build (dryOversamplers[k], k + 1);

    currentOversamplingIndex = choiceIndexOf (choice, true);
    setLatencyForChoice (currentOversamplingIndex);

    resetFilters();

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (runLength),
                                        static_cast<juce::uint32> (numChannels) };

    for (auto* gain : { &inputGain, &outputGain, &dryGain, &wetGain })
    {
        gain->prepare (spec);
        gain->setRampDurationSeconds (gainRampSeconds);
    }

    for (auto& detector : levelDetectors)
        detector.initialize (static_cast<float> (sampleRate), static_cast<float> (announcedSize));

    for (auto& follower : envelopeFollowers)
    {
        if (follower == nullptr)
            follower = std::make_unique<EnvelopeFollower>();

        follower->prepare (static_cast<float> (sampleRate));
    }

    dryBuffer.setSize (static_cast<int> (numChannels), runLength);
    dryBuffer.clear();
    preparedBlockSize = runLength;

    HostParameterAnnouncer::announceCurrentValues (*this);
}

void ReruderezAudioProcessor::releaseResources()
{
    resetFilters();
}

void ReruderezAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    chainRanLastBlock = false;
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

void ReruderezAudioProcessor::resetFilters()
{
    for (auto* filter : { &lowBandFilterLeft, &lowBandFilterRight, &midBandFilterLeft, &midBandFilterRight,
                          &highBandFilterLeft, &highBandFilterRight, &lowCutFilterLeft, &lowCutFilterRight,
                          &airBandFilterLeft, &airBandFilterRight })
        filter->reset();

    for (auto* sections : { &preciseLeft, &preciseRight })
        for (auto& section : *sections)
            section.reset();
}

void ReruderezAudioProcessor::setLatencyForChoice (int choiceIndex)
{
    if (choiceIndex == 0)
        setLatencySamples (0);
    else if (isOversamplingChoice (choiceIndex) && wetOversamplers[(size_t) choiceIndex - 1] != nullptr)
        setLatencySamples (static_cast<int> (wetOversamplers[(size_t) choiceIndex - 1]->getLatencyInSamples()));
}

void ReruderezAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    for (auto ch = numInputs; ch < std::min (numOutputs, buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    if (preparedBlockSize == 0)
        return;

    const auto power = powerParam->load();

    // The latency follows the choice at once; the host hears of it from this thread. A pair switched to
    // starts from silence: what it still holds from its last use is old audio.
    const auto choice = choiceIndexOf (oversamplingParam->load(), false);
    const bool poweredOn = power != 0.0f;

    if (choice != currentOversamplingIndex)
    {
        setLatencyForChoice (choice);
        currentOversamplingIndex = choice;

        if (isOversamplingChoice (choice))
            clearPair (*this, choice);
    }

    // So does the whole chain when it runs again after the power was off or the host bypassed it.
    if (poweredOn && ! chainRanLastBlock)
    {
        resetFilters();

        if (isOversamplingChoice (choice))
            clearPair (*this, choice);
    }

    chainRanLastBlock = poweredOn;

    const auto settings = readChainSettings();

    const float wet = dryWetParam->load() / 100.0f;
    inputGain.setGainLinear (juce::Decibels::decibelsToGain (inputGainParam->load()));
    outputGain.setGainLinear (juce::Decibels::decibelsToGain (outputGainParam->load()));
    wetGain.setGainLinear (wet);
    dryGain.setGainLinear (1.0f - wet);

    if (! poweredOn)
        return;

    // Coefficients for the rate the chain runs at; they are the same for every chunk of the block.
    const double factor = isOversamplingChoice (choice) ? static_cast<double> (1 << choice) : 1.0;
    updateFilters (settings, factor * getSampleRate());

    const auto numChannels = std::min ({ buffer.getNumChannels(), numOutputs, dryBuffer.getNumChannels() });

    if (numChannels <= 0)
        return;

    const auto whole = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numChannels);
    const auto numSamples = buffer.getNumSamples();

    // Long blocks (above the run length, or above what the host announced) run in pieces that the
    // buffers were sized for. Every step here is sample by sample in time order, so the pieces sound as
    // the whole block would, bit for bit without oversampling. The framework's oversamplers set state
    // values below 1e-8 to zero after each call, so where a quiet tail is cut can move its last bits.
    int start = 0;
    double squares = 0.0;

    do
    {
        const auto length = std::min (preparedBlockSize, numSamples - start);
        processChunk (length == numSamples ? whole : whole.getSubBlock ((size_t) start, (size_t) length), choice, settings, squares);
        start += length;
    }
    while (start < numSamples);

    // One detector value per host block, however many pieces it took; an empty block gives 0.
    const auto rms = numSamples > 0 ? static_cast<float> (std::sqrt (squares / static_cast<double> (numSamples))) : 0.0f;
    levelDetectors[2].push (rms * rms);
}

void ReruderezAudioProcessor::processChunk (juce::dsp::AudioBlock<float> block, int choice, const ChainSettings& settings,
                                            double& squares)
{
    if (block.getNumSamples() == 0)
        return;

    auto dryBlock = juce::dsp::AudioBlock<float> (dryBuffer)
                        .getSubsetChannelBlock (0, block.getNumChannels())
                        .getSubBlock (0, block.getNumSamples());
    BlockFrame::takeInput (block, dryBlock, inputGain, squares);

    if (isOversamplingChoice (choice))
    {
        auto& dryOversampler = *dryOversamplers[(size_t) choice - 1];
        auto& wetOversampler = *wetOversamplers[(size_t) choice - 1];

        dryOversampler.processSamplesUp (dryBlock);
        auto upsampled = wetOversampler.processSamplesUp (block);
        processChainBlock (upsampled, settings);
        wetOversampler.processSamplesDown (block);
        dryOversampler.processSamplesDown (dryBlock);
    }
    else
    {
        processChainBlock (block, settings);
    }

    // Never hand NaN or infinity to the host, nor keep it in any state.
    if (BlockFrame::mix (block, dryBlock, dryGain, wetGain, outputGain))
        resetAfterNonFiniteOutput();
}

void ReruderezAudioProcessor::resetAfterNonFiniteOutput()
{
    resetFilters();

    for (auto* group : { &wetOversamplers, &dryOversamplers })
        for (auto& oversampler : *group)
            oversampler->reset();

    for (auto& follower : envelopeFollowers)
        follower->envelope = 0.0f;

    outputLevelLeft.peak = 0.0f;

    if (getTotalNumOutputChannels() > 1)
        outputLevelRight.peak = 0.0f;
}
