#pragma once

#include <JuceHeader.h>

#include <optional>

// Preset files come from a folder anyone can drop entries into, and from paths the user picks. A named pipe
// would block the reader until some other program writes to it, and a link to a device such as /dev/zero
// never ends; so only regular files are read, never waiting, and never more than a preset can hold.
namespace PresetFile
{
    // Far above any real preset (about a kilobyte); a larger file is refused unread.
    constexpr juce::int64 maxSize = 16 * 1024 * 1024;

    // The file's bytes, or nothing when the entry (after following links) is not a regular file, cannot be
    // opened at once, is larger than maxSize or does not yield the size it reported.
    std::optional<juce::MemoryBlock> read (const juce::File& file);
}
