#pragma once

#include "engine/PluginProcessor.h"
#include "engine/PresetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace StateTest
{
inline juce::MemoryBlock blobOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    stream.flush();
    return block;
}

inline juce::ValueTree treeOf (const juce::MemoryBlock& blob)
{
    return juce::ValueTree::readFromData (blob.getData(), blob.getSize());
}

inline juce::ValueTree treeOf (const juce::File& file)
{
    juce::MemoryBlock blob;
    file.loadFileAsData (blob);
    return treeOf (blob);
}

// Every parameter's current value in its own units, keyed by ID.
inline std::map<juce::String, float> parameterValues (ReruderezAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

    return values;
}

inline std::map<juce::String, float> defaultValues (ReruderezAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getDefaultValue());

    return values;
}

inline void setParameter (ReruderezAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.apvts->getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The preset folder every processor in the tests uses (below the test's temporary home).
inline juce::File presetFolder()
{
    return ProcessorPresetManager::defaultPresetDirectory();
}

// A folder of its own for one test, emptied first.
inline juce::File scratchFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("viviruz3-state-tests").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Bytes of the framework's binary value-tree format, written by hand so that they can lie.
struct BlobBytes
{
    std::vector<uint8_t> bytes;

    BlobBytes& text (const char* s)
    {
        while (*s != 0)
            bytes.push_back ((uint8_t) *s++);
        bytes.push_back (0);
        return *this;
    }

    BlobBytes& raw (std::initializer_list<int> values)
    {
        for (auto v : values)
            bytes.push_back ((uint8_t) v);
        return *this;
    }

    // As the framework's writer encodes counts and sizes.
    BlobBytes& number (juce::int64 value)
    {
        auto magnitude = (juce::uint64) (value < 0 ? -value : value);
        std::vector<uint8_t> digits;
        while (magnitude > 0)
        {
            digits.push_back ((uint8_t) magnitude);
            magnitude >>= 8;
        }
        bytes.push_back ((uint8_t) (digits.size() | (value < 0 ? 0x80u : 0u)));
        bytes.insert (bytes.end(), digits.begin(), digits.end());
        return *this;
    }

    BlobBytes& append (const BlobBytes& other)
    {
        bytes.insert (bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }

    // A tree node with no properties whose children follow.
    BlobBytes& node (const char* type, int numChildren)
    {
        return text (type).number (0).number (numChildren);
    }
};
} // namespace StateTest
