/*
 * Sets up the processor and answers the host's fixed queries. The constructor declares stereo
 * input and output, gives each filter a fixed design at 44.1 kHz, builds the parameter state, then
 * the preset manager and state snapshot that depend on it, and caches each parameter's raw atomic
 * value. The processor takes no MIDI, reports no tail, exposes a single program, and accepts mono
 * or stereo only with matching input and output.
 */
#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/PresetManager.h"
#include "engine/StateSnapshot.h"

namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

// Each call makes its own coefficient object, so no two filters share one; the peak and shelf with
// gain factor 1 leave the level unchanged, while the low cut starts as a 20 Hz high-pass.
Coefficients::Ptr defaultPeak()    { return Coefficients::makePeakFilter (44100.0, 20.0f, 1.0f, 1.0f); }
Coefficients::Ptr defaultLowCut()  { return Coefficients::makeHighPass (44100.0, 20.0f); }
Coefficients::Ptr defaultShelf()   { return Coefficients::makeHighShelf (44100.0, 12000.0f, 1.0f, 1.0f); }
} // namespace

// oversamplingChoices is filled here, before the body builds apvts, because generateLayout reads
// it.
ReruderezAudioProcessor::ReruderezAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      oversamplingChoices ({ "off", "2x", "4x", "8x" }),
      lowBandFilterLeft (defaultPeak()),   lowBandFilterRight (defaultPeak()),
      midBandFilterLeft (defaultPeak()),   midBandFilterRight (defaultPeak()),
      highBandFilterLeft (defaultPeak()),  highBandFilterRight (defaultPeak()),
      lowCutFilterLeft (defaultLowCut()),  lowCutFilterRight (defaultLowCut()),
      airBandFilterLeft (defaultShelf()),  airBandFilterRight (defaultShelf())
{
    apvts = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "Viviruz3", generateLayout());

    // The preset manager may write the Default preset at once, which calls getStateInformation, so
    // apvts has to exist first.
    presetManager = std::make_unique<ProcessorPresetManager> (*this, *apvts, ProcessorPresetManager::defaultPresetDirectory());
    stateSnapshot = std::make_unique<StateSnapshot> (*apvts);

    // Each pointer aims at the value the state object keeps for that ID and stays valid as long as
    // apvts; the IDs must match generateLayout's spellings exactly.
    auto raw = [this] (const char* id) { return apvts->getRawParameterValue (id); };
    inputGainParam    = raw ("knob13");
    outputGainParam   = raw ("knob14");
    dryWetParam       = raw ("knob15");
    // For the choice this holds the index, 0 to 3, as a float.
    oversamplingParam = raw ("os");
    driveTypeParam    = raw ("driveType power");
    lowCutOnParam     = raw ("lcutswitcH power");
    driveOnParam      = raw ("dswitcH power");
    lowBandOnParam    = raw ("lswitcH power");
    midBandOnParam    = raw ("mswitcH power");
    highBandOnParam   = raw ("hswitcH power");
    airBandOnParam    = raw ("aswitcH power");
    prePostParam      = raw ("prePost power");
    powerParam        = raw ("poweR power");
    lowCutFreqParam   = raw ("knob12");
    lowBandFreqParam  = raw ("knob1");
    lowBandQParam     = raw ("knob9");
    lowBandGainParam  = raw ("knob5");
    midBandFreqParam  = raw ("knob2");
    midBandQParam     = raw ("knob10");
    midBandGainParam  = raw ("knob6");
    highBandFreqParam = raw ("knob3");
    highBandQParam    = raw ("knob11");
    highBandGainParam = raw ("knob7");
    airBandFreqParam  = raw ("knob4");
    airBandGainParam  = raw ("knob8");
    heatParam         = raw ("knob16");
}

ReruderezAudioProcessor::~ReruderezAudioProcessor() = default;

const juce::String ReruderezAudioProcessor::getName() const { return "Viviruz3"; }

double ReruderezAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ReruderezAudioProcessor::acceptsMidi() const { return false; }
bool ReruderezAudioProcessor::producesMidi() const { return false; }
bool ReruderezAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* ReruderezAudioProcessor::createEditor()
{
    return new ReruderezAudioProcessorEditor (*this);
}

bool ReruderezAudioProcessor::hasEditor() const { return true; }

int ReruderezAudioProcessor::getNumPrograms() { return 1; }
int ReruderezAudioProcessor::getCurrentProgram() { return 0; }
// With one program, switching and renaming do nothing.
void ReruderezAudioProcessor::setCurrentProgram (int) {}
const juce::String ReruderezAudioProcessor::getProgramName (int) { return {}; }
void ReruderezAudioProcessor::changeProgramName (int, const juce::String&) {}

bool ReruderezAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    // Stereo in to mono out, for example, is refused, as is any output other than mono or stereo.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The wrapper owns the returned processor.
    return new ReruderezAudioProcessor();
}
