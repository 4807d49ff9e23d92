#include "engine/PresetFolderListing.h"

#include <cstring>

#if ! JUCE_WINDOWS
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace PresetFolder
{
bool holdsNameExactly (const char* name)
{
    // The framework sizes its copy by decoding the bytes and copies them raw: the two must agree.
    size_t decodedSize = 0;
    juce::CharPointer_UTF8 text (name);

    while (const auto c = text.getAndAdvance())
        decodedSize += juce::CharPointer_UTF8::getBytesRequiredFor (c);

    return decodedSize == std::strlen (name);
}

#if JUCE_WINDOWS
// Windows names reach the framework as UTF-16, which it converts safely.
std::vector<Entry> list (const juce::File& folder)
{
    std::vector<Entry> entries;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
        entries.push_back ({ entry.getFile(), entry.isDirectory() });

    return entries;
}
#else
std::vector<Entry> list (const juce::File& folder)
{
    std::vector<Entry> entries;
    const auto path = folder.getFullPathName();
    auto* directory = opendir (path.toRawUTF8());

    if (directory == nullptr)
        return entries;

    while (const auto* entry = readdir (directory))
    {
        const auto* name = entry->d_name;

        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0 || ! holdsNameExactly (name))
            continue;

        const auto file = folder.getChildFile (juce::String (juce::CharPointer_UTF8 (name)));
        struct stat info {};
        const auto isFolder = stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
        entries.push_back ({ file, isFolder });
    }

    closedir (directory);
    return entries;
}
#endif
} // namespace PresetFolder
