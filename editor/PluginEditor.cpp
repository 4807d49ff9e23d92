#include "editor/PluginEditor.h"

#include "engine/PluginProcessor.h"

ReruderezAudioProcessorEditor::ReruderezAudioProcessorEditor (ReruderezAudioProcessor& p)
    : AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (960, 540);
}

ReruderezAudioProcessorEditor::~ReruderezAudioProcessorEditor() = default;

void ReruderezAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff323e44)); }
void ReruderezAudioProcessorEditor::resized() {}
