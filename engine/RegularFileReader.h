#pragma once

#include <JuceHeader.h>

#include <optional>

// Files that the plug-in reads come from folders anyone can drop entries into. A named pipe would block the
// reader until some other program writes to it, and a link to a device such as /dev/zero never ends; so only
// regular files are read, never waiting, and never more than the caller expects such a file to hold.
namespace RegularFile
{
    // The file's bytes, or nothing when the entry (after following links) is not a regular file, cannot be
    // opened at once, is larger than maxSize or does not yield the size it reported.
    std::optional<juce::MemoryBlock> read (const juce::File& file, juce::int64 maxSize);
}
