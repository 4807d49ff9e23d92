#include "engine/PluginProcessor.h"

#include "engine/HostParameterAnnouncer.h"
#include "engine/PresetFileReader.h"
#include "engine/PresetManager.h"
#include "engine/StateSnapshot.h"
#include "engine/StateBlobReader.h"

#include <cmath>

namespace
{
// A value that reads as NaN or infinity would reach the audio thread as it stands and leave every
// filter ringing NaN, so a tree carrying one is refused like any other bad blob. The state object takes
// a value from any direct child whose "id" names a parameter, whatever the child's type.
bool parameterValuesAreFinite (const juce::ValueTree& tree)
{
    static const juce::Identifier valueProperty { "value" };

    for (const auto& child : tree)
        if (child.hasProperty (valueProperty) && ! std::isfinite ((float) child[valueProperty]))
            return false;

    return true;
}
} // namespace

void ReruderezAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, false);

    if (stateSnapshot != nullptr)
    {
        stateSnapshot->write (stream);
        return;
    }

    // The preset manager writes the default preset while the processor is still being built, before the
    // snapshot exists; no other thread can reach the tree yet.
    auto tree = apvts->state.createCopy();
    StateSnapshot::fillInCurrentValues (tree, *apvts);
    tree.writeToStream (stream);
}

void ReruderezAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host's blob is what a preset file holds, so it gets the same limit; a larger one is refused unread
    // (the reader's own limits bound its shape, not its size).
    if (sizeInBytes > PresetFile::maxSize)
        return;

    const auto tree = StateBlob::read (data, (size_t) juce::jmax (0, sizeInBytes));

    if (tree.isValid() && parameterValuesAreFinite (tree))
    {
        stateSnapshot->replaceState (tree);
        presetManager->forgetPresetFile();
    }

    HostParameterAnnouncer::announceCurrentValues (*this);
}
