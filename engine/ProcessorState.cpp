#include "engine/PluginProcessor.h"

void ReruderezAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, false);
    apvts->state.writeToStream (stream);
}

void ReruderezAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto tree = juce::ValueTree::readFromData (data, (size_t) juce::jmax (0, sizeInBytes));
    if (tree.isValid())
        apvts->state = tree;
}
