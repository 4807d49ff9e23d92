#include "engine/PluginProcessor.h"

#include "engine/HostParameterAnnouncer.h"
#include "engine/PresetFileReader.h"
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
    static const juce::Identifier idProperty { "id" }, valueProperty { "value" };

    // Values that the state object's timer has not copied into the tree yet go into a copy of it. Flushing
    // the tree itself (copyState) would call its listeners, the editor's among them, on the host's saving
    // thread; the timer still brings the values into the tree on the message thread.
    auto tree = apvts->state.createCopy();

    for (auto child : tree)
        if (const auto* value = apvts->getRawParameterValue (child[idProperty].toString()))
            child.setProperty (valueProperty, value->load(), nullptr);

    juce::MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void ReruderezAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host's blob is what a preset file holds, so it gets the same limit; a larger one is refused unread
    // (the reader's own limits bound its shape, not its size).
    if (sizeInBytes > PresetFile::maxSize)
        return;

    const auto tree = StateBlob::read (data, (size_t) juce::jmax (0, sizeInBytes));

    // replaceState is a plain assignment taken under the state object's lock, which its flush timer shares.
    if (tree.isValid() && parameterValuesAreFinite (tree))
        apvts->replaceState (tree);

    HostParameterAnnouncer::announceCurrentValues (*this);
}
