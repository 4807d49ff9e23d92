/*
 * Builds the layout the parameter state is created from: sixteen continuous knobs, nine on/off
 * switches and one choice of oversampling factor, held by the FiniteFloatParameter,
 * FiniteBoolParameter and FiniteChoiceParameter types. The two helpers fill in the shared parts
 * (version 0 IDs, generic category, label attribute), so each call in generateLayout states only
 * range, step, skew, default and label.
 */
#include "engine/PluginProcessor.h"

#include "engine/FiniteParameters.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The range runs from start to end in steps of interval; skew bends the knob travel, and a value
// above 1 gives more of that travel to the upper end.
void addKnob (Layout& layout, const char* id, const char* name, float start, float end,
              float interval, float skew, float defaultValue, const char* label)
{
    const auto attributes = juce::AudioParameterFloatAttributes().withLabel (label)
                                                                 .withCategory (juce::AudioProcessorParameter::genericParameter);
    // Every ID carries version hint 0, so all parameters share one version.
    layout.add (std::make_unique<FiniteFloatParameter> (juce::ParameterID { id, 0 }, name,
                                                        juce::NormalisableRange<float> (start, end, interval, skew),
                                                        defaultValue, attributes));
}

void addSwitch (Layout& layout, const char* id, const char* name, bool defaultValue, const char* label)
{
    layout.add (std::make_unique<FiniteBoolParameter> (juce::ParameterID { id, 0 }, name, defaultValue,
                                                       juce::AudioParameterBoolAttributes().withLabel (label)));
}
} // namespace

// IDs, names and labels are stored in host projects and preset files: keep every spelling as it is.
juce::AudioProcessorValueTreeState::ParameterLayout ReruderezAudioProcessor::generateLayout()
{
    Layout layout;

    // With skew 1.8 the middle of the knob travel maps to -12 + 24 × 0.5^(1/1.8) ≈ +4.3 dB, not 0
    // dB.
    addKnob (layout, "knob13", "Input Gain",  -12.0f,   12.0f, 0.1f,   1.8f,    0.0f, "Knob13");
    addKnob (layout, "knob14", "Output Gain", -12.0f,   12.0f, 0.1f,   1.8f,    0.0f, "Knob14");
    // A percentage, defaulting to 100 (fully wet).
    addKnob (layout, "knob15", "Dry/Wet",       0.0f,  100.0f, 0.1f,   1.0f,  100.0f, "Knob15");
    addKnob (layout, "knob1",  "LBandFreq",    50.0f,  200.0f, 1.0f,   1.0f,   50.0f, "Knob1");
    // The middle and high band ranges overlap between 600 and 820 Hz.
    addKnob (layout, "knob2",  "MBandFreq",   100.0f,  820.0f, 1.0f,   1.0f,  100.0f, "Knob2");
    addKnob (layout, "knob3",  "HBandFreq",   600.0f, 8000.0f, 1.0f,   1.0f, 1000.0f, "Knob3");
    addKnob (layout, "knob4",  "AirBandFreq",5000.0f,16000.0f, 1.0f,   1.0f, 8000.0f, "Knob4");
    addKnob (layout, "knob5",  "LBandGain",   -10.0f,   10.0f, 0.1f,   1.0f,    0.0f, "Knob5");
    addKnob (layout, "knob6",  "MBandGain",   -10.0f,   10.0f, 0.1f,   1.0f,    0.0f, "Knob6");
    addKnob (layout, "knob7",  "HBandGain",   -10.0f,   10.0f, 0.1f,   1.0f,    0.0f, "Knob7");
    addKnob (layout, "knob8",  "AirBandGain", -10.0f,   10.0f, 0.1f,   1.0f,    0.0f, "Knob8");
    // The Q knobs default to their lowest value, 0.1, in steps of 0.001.
    addKnob (layout, "knob9",  "LBandQ",        0.1f,    2.0f, 0.001f, 1.0f,    0.1f, "Knob9");
    addKnob (layout, "knob10", "MBandQ",        0.1f,    2.0f, 0.001f, 1.0f,    0.1f, "Knob10");
    addKnob (layout, "knob11", "HBandQ",        0.1f,    2.0f, 0.001f, 1.0f,    0.1f, "Knob11");
    addKnob (layout, "knob12", "LoFreq Cut",   30.0f,   80.0f, 1.0f,   1.0f,   30.0f, "Knob12");
    addKnob (layout, "knob16", "Heat",          1.0f,    2.0f, 0.01f,  1.0f,    1.0f, "Knob16");

    // Switch IDs hold spaces and mixed case; the constructor looks them up by these exact strings.
    addSwitch (layout, "poweR power",      "poweR  Power",     true,  "poweR  Power");
    addSwitch (layout, "driveType power",  "driveType Power",  false, "driveType Power");
    addSwitch (layout, "prePost power",    "prePost Power",    true,  "prePost Power");
    addSwitch (layout, "dswitcH power",    "dswitcH Power",    false, "dswitcH Power");
    addSwitch (layout, "lcutswitcH power", "lcutswitcH Power", false, "lcutswitcH Power");
    addSwitch (layout, "lswitcH power",    "lwitcH Power",     true,  "lswitcH Power");
    addSwitch (layout, "mswitcH power",    "mswitcH Power",    true,  "mswitcH Power");
    addSwitch (layout, "hswitcH power",    "hswitcH Power",    true,  "hswitcH Power");
    addSwitch (layout, "aswitcH power",    "aswitcH Power",    true,  "aswitcH Power");

    // The options come from oversamplingChoices, which the constructor's member initialisers fill
    // before generateLayout runs; default index 0 is its first entry.
    layout.add (std::make_unique<FiniteChoiceParameter> (juce::ParameterID { "os", 0 }, "OverSampling",
                                                         oversamplingChoices, 0,
                                                         juce::AudioParameterChoiceAttributes().withLabel ("Oversampling Factor")));
    return layout;
}
