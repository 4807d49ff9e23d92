#pragma once

#include <JuceHeader.h>

#include <array>
#include <atomic>
#include <memory>

#include "engine/ChainSettings.h"
#include "engine/FilterDesign.h"
#include "engine/LevelTracking.h"
#include "engine/PreciseSection.h"
#include "engine/StereoCascade.h"

class ProcessorPresetManager;
class StateSnapshot;

class ReruderezAudioProcessor : public juce::AudioProcessor
{
public:
    struct Level
    {
        std::atomic<float> rms { 0.0f };
        std::atomic<float> peak { 0.0f };
    };

    ReruderezAudioProcessor();
    ~ReruderezAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    // What the host plays while it bypasses the plug-in; the chain starts from silence when it runs again.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();

    // Signal chain: one snapshot per block, coefficients per block, samples one at a time.
    ChainSettings readChainSettings() const;
    void updateFilters (const ChainSettings& settings, double sampleRate);
    float processChainSample (int channel, float sample, const ChainSettings& settings);
    float applyDrive (float sample, const ChainSettings& settings) const;
    // Runs channels 0 and 1 of a block through the chain and steps their peak envelopes.
    void processChainBlock (juce::dsp::AudioBlock<float>& block, const ChainSettings& settings);

    template <typename Item>
    using PerStage = std::array<Item, FilterDesign::numStages>;

    // The five stages of one channel, in chain order: each runs on its float filter or, where
    // runsPrecise says so, on its double section.
    struct ChannelStages
    {
        PerStage<juce::dsp::IIR::Filter<float>*> filters;
        PerStage<PreciseSection>& precise;
        const PerStage<bool>& runsPrecise;

        float process (size_t stage, float sample)
        {
            return runsPrecise[stage] ? precise[stage].processSample (sample) : filters[stage]->processSample (sample);
        }
    };

    ChannelStages leftStages();
    ChannelStages rightStages();
    static float runFilters (ChannelStages& stages, float sample, const ChainSettings& settings);
    // The block's switched-on stages of both channels (the right one only runs when stereo).
    StereoCascade loadCascade (const ChainSettings& settings, bool stereo);
    // Moves a stage between its float filters and its double sections, carrying the state along.
    void setPrecision (FilterDesign::Stage stage, bool precise);

    // Block frame: latency of an "os" choice, one run of at most preparedBlockSize samples (adding the
    // squares of channel 0 after the input gain to a running sum), and the way back after NaN or
    // infinity reached the output.
    void setLatencyForChoice (int choiceIndex);
    void processChunk (juce::dsp::AudioBlock<float> block, int choiceIndex, const ChainSettings& settings, double& squares);
    void resetAfterNonFiniteOutput();
    // Clears the state of every filter and double section.
    void resetFilters();

    std::atomic<float> levelValue { 0.0f };
    Level inputLevelLeft, inputLevelRight, outputLevelLeft, outputLevelRight;

    juce::StringArray oversamplingChoices;

    juce::dsp::IIR::Filter<float> lowBandFilterLeft, lowBandFilterRight,
                                  midBandFilterLeft, midBandFilterRight,
                                  highBandFilterLeft, highBandFilterRight,
                                  lowCutFilterLeft, lowCutFilterRight,
                                  airBandFilterLeft, airBandFilterRight;

    // Double-precision twins of the filters, by stage in chain order, and per stage whether they run
    // instead (set by updateFilters for the processing rate, see FilterDesign::needsDoublePrecision).
    PerStage<PreciseSection> preciseLeft, preciseRight;
    PerStage<bool> runsPrecise {};
    // What the coefficients in the filters and sections were last designed from.
    FilterDesign::Inputs lastDesign;

    std::unique_ptr<juce::AudioProcessorValueTreeState> apvts;
    std::unique_ptr<ProcessorPresetManager> presetManager;
    // What a save writes, safe to read from a host's thread (see StateSnapshot).
    std::unique_ptr<StateSnapshot> stateSnapshot;

    juce::AudioBuffer<float> dryBuffer;
    int currentOversamplingIndex = -1;
    // Whether the chain ran in the last block (power on, not bypassed by the host).
    bool chainRanLastBlock = true;

    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> wetOversamplers;
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> dryOversamplers;
    std::array<std::unique_ptr<EnvelopeFollower>, 4> envelopeFollowers;
    std::array<RMSLevelDetector, 4> levelDetectors;

    std::atomic<float>* inputGainParam = nullptr;
    std::atomic<float>* outputGainParam = nullptr;
    std::atomic<float>* dryWetParam = nullptr;
    std::atomic<float>* oversamplingParam = nullptr;
    std::atomic<float>* driveTypeParam = nullptr;
    std::atomic<float>* lowCutOnParam = nullptr;
    std::atomic<float>* driveOnParam = nullptr;
    std::atomic<float>* lowBandOnParam = nullptr;
    std::atomic<float>* midBandOnParam = nullptr;
    std::atomic<float>* highBandOnParam = nullptr;
    std::atomic<float>* airBandOnParam = nullptr;
    std::atomic<float>* prePostParam = nullptr;
    std::atomic<float>* powerParam = nullptr;
    std::atomic<float>* lowCutFreqParam = nullptr;
    std::atomic<float>* lowBandFreqParam = nullptr;
    std::atomic<float>* lowBandQParam = nullptr;
    std::atomic<float>* lowBandGainParam = nullptr;
    std::atomic<float>* midBandFreqParam = nullptr;
    std::atomic<float>* midBandQParam = nullptr;
    std::atomic<float>* midBandGainParam = nullptr;
    std::atomic<float>* highBandFreqParam = nullptr;
    std::atomic<float>* highBandQParam = nullptr;
    std::atomic<float>* highBandGainParam = nullptr;
    std::atomic<float>* airBandFreqParam = nullptr;
    std::atomic<float>* airBandGainParam = nullptr;
    std::atomic<float>* heatParam = nullptr;

    juce::dsp::Gain<float> inputGain, outputGain, dryGain, wetGain;

    // The longest run that the oversamplers and dryBuffer were sized for (the announced block size, up to
    // a fixed cap); 0 until prepared.
    int preparedBlockSize = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReruderezAudioProcessor)
};
