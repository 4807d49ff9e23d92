#pragma once

#include "engine/PluginProcessor.h"
#include "engine/StateBlobReader.h"

#include <algorithm>
#include <cmath>
#include <string>

// What must hold after any bytes went through setStateInformation: shared by the fuzzer and by the
// deterministic corpus run in the test suite.
namespace StateBlobInvariants
{
struct Before
{
    juce::ValueTree state;
    juce::MemoryBlock blob;
};

inline Before capture (ReruderezAudioProcessor& processor)
{
    Before before { processor.apvts->state, {} };
    processor.getStateInformation (before.blob);
    return before;
}

// Compared as written, since the framework's own comparison of two empty binary values passes null
// pointers to memcmp.
inline bool sameBytes (const juce::var& a, const juce::var& b)
{
    juce::MemoryOutputStream first, second;
    a.writeToStream (first);
    b.writeToStream (second);
    const auto* x = static_cast<const char*> (first.getData());
    const auto* y = static_cast<const char*> (second.getData());
    return first.getDataSize() == second.getDataSize() && std::equal (x, x + first.getDataSize(), y);
}

// The state object writes parameter values into the tree it is given and appends a child for every
// parameter the tree lacks, so only the root, its properties and its children's types and order are
// expected to match the bytes.
inline bool sameOutline (const juce::ValueTree& state, const juce::ValueTree& read)
{
    if (state.getType() != read.getType() || state.getNumProperties() != read.getNumProperties()
        || state.getNumChildren() < read.getNumChildren())
        return false;

    for (int i = 0; i < read.getNumProperties(); ++i)
    {
        const auto name = read.getPropertyName (i);
        if (! state.hasProperty (name) || ! sameBytes (state[name], read[name]))
            return false;
    }

    for (int i = 0; i < read.getNumChildren(); ++i)
        if (state.getChild (i).getType() != read.getChild (i).getType())
            return false;

    return true;
}

// Feeds the bytes to the processor; returns what went wrong, or an empty string.
inline std::string feed (ReruderezAudioProcessor& processor, const void* data, size_t size, bool& accepted)
{
    const auto before = capture (processor);
    processor.setStateInformation (data, (int) size);

    accepted = ! (processor.apvts->state == before.state);

    if (accepted)
    {
        // Only now is the framework's own reader safe to run on these bytes.
        if (! StateBlob::isWellFormed (data, size))
            return "state replaced from bytes that are not a well-formed tree";

        const auto read = juce::ValueTree::readFromData (data, size);
        if (! sameOutline (processor.apvts->state, read))
            return "state differs from the tree the bytes hold";
    }
    else
    {
        juce::MemoryBlock after;
        processor.getStateInformation (after);
        if (after != before.blob)
            return "refused bytes changed the state";
    }

    for (auto* p : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*p);
        const auto raw = processor.apvts->getRawParameterValue (ranged.getParameterID())->load();
        const auto& range = ranged.getNormalisableRange();

        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
            return "parameter " + ranged.getParameterID().toStdString() + " out of range";
    }

    juce::MemoryBlock current;
    processor.getStateInformation (current);
    if (! StateBlob::isWellFormed (current.getData(), current.getSize()))
        return "the processor's own blob is refused";

    return {};
}
} // namespace StateBlobInvariants
