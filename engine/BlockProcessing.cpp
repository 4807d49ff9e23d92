#include "engine/PluginProcessor.h"

void ReruderezAudioProcessor::prepareToPlay (double, int) {}
void ReruderezAudioProcessor::releaseResources() {}
void ReruderezAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
