#pragma once

#include <JuceHeader.h>

#include <vector>

// Lists a preset folder without the framework's directory iterator: on Linux that copies each name's raw
// bytes into a buffer sized for the name as decoded, so a name with a stray byte (a lone 0x80, say) writes
// past the buffer. A name whose bytes the framework's text cannot hold exactly is left out; no file object
// could reach that entry anyway.
namespace PresetFolder
{
    struct Entry
    {
        juce::File file;
        bool isFolder = false;  // after following links
    };

    // The folder's entries in listing order, "." and ".." and unrepresentable names left out.
    std::vector<Entry> list (const juce::File& folder);

    // True when a text built from these zero-terminated bytes holds exactly these bytes.
    bool holdsNameExactly (const char* name);
}
