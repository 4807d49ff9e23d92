#pragma once

#include "engine/RegularFileReader.h"

// Preset files come from the preset folder and from paths the user picks; they are read as any other
// file the plug-in reads from such places.
namespace PresetFile
{
    // Far above any real preset (about a kilobyte); a larger file is refused unread.
    constexpr juce::int64 maxSize = 16 * 1024 * 1024;

    // The file's bytes, or nothing when it is not a regular file of at most maxSize (see RegularFile::read).
    inline std::optional<juce::MemoryBlock> read (const juce::File& file) { return RegularFile::read (file, maxSize); }
}
