#pragma once

#include <JuceHeader.h>

// Replaces a file's content in one step: a reader finds the old file or the new one, never part of either,
// and a write that fails (a full disk, a folder that cannot be written) leaves the old file as it was.
namespace AtomicFile
{
    // Writes the bytes to a new hidden file beside the target and renames it over the target once every byte
    // is on disk. The hidden file's name is short and of fixed length, so any name that the folder can hold
    // can be replaced, and it is created afresh, so nothing already there (a link, a pipe) is ever opened.
    // False when anything failed, leaving nothing of the attempt behind; a folder in the target's place is
    // never replaced.
    bool replace (const juce::File& target, const juce::MemoryBlock& bytes);
}
