#pragma once

#include <JuceHeader.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

// Entries that anyone can leave where the plug-in expects a small regular file: a reader that opens a pipe
// waits for a writer that never comes, one that follows a link to /dev/zero never reaches the end.
enum class HostileEntry { namedPipe, linkToDevZero, folder, danglingLink };

inline const char* nameOf (HostileEntry kind)
{
    switch (kind)
    {
        case HostileEntry::namedPipe:     return "NamedPipe";
        case HostileEntry::linkToDevZero: return "LinkToDevZero";
        case HostileEntry::folder:        return "Folder";
        case HostileEntry::danglingLink:  return "DanglingLink";
    }

    return "";
}

// Makes the entry at the given path, creating its parent folder first.
inline bool makeHostileEntry (HostileEntry kind, const juce::File& at)
{
    if (! at.getParentDirectory().createDirectory())
        return false;

    const auto path = at.getFullPathName().toStdString();
    std::error_code error;

    switch (kind)
    {
        case HostileEntry::namedPipe:
            return mkfifo (path.c_str(), 0600) == 0;

        case HostileEntry::linkToDevZero:
            std::filesystem::create_symlink ("/dev/zero", path, error);
            return ! error;

        case HostileEntry::folder:
            return at.createDirectory().wasOk();

        case HostileEntry::danglingLink:
            std::filesystem::create_symlink (path + ".gone", path, error);
            return ! error;
    }

    return false;
}
