#pragma once

#include <JuceHeader.h>

#include <string>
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
        bool isFolder = false;       // after following links
        std::string folderIdentity;  // for a folder: the same for every path that reaches it
    };

    // The folder's entries in listing order, "." and ".." and unrepresentable names left out.
    std::vector<Entry> list (const juce::File& folder);

    // Tells real folders apart whatever path reaches them (links, bind mounts); empty when there is none.
    std::string identityOf (const juce::File& folder);

    // The entry of that name in the folder, whatever the name: the framework's getChildFile reads a name that
    // begins with "~" as a path of its own (a home folder, or a path relative to the working directory).
    juce::File childOf (const juce::File& folder, const juce::String& name);

    // True when a text built from these zero-terminated bytes holds exactly these bytes.
    bool holdsNameExactly (const char* name);
}
