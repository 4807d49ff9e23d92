/*
 * Lists a preset folder's entries with each file, whether it is a folder and, for folders, an
 * identity string, using the standard library on Windows and opendir/readdir with stat elsewhere.
 * Children are built by joining the path and name rather than through getChildFile, and on the
 * POSIX side names failing holdsNameExactly are skipped.
 */
#include "engine/PresetFolderListing.h"

#include <cstring>

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace PresetFolder
{
// Adds up the UTF-8 length of each decoded character until the zero terminator; for a well-formed
// name this equals strlen, and any other result drops the name.
bool holdsNameExactly (const char* name)
{
    // The framework sizes its copy by decoding the bytes and copies them raw: the two must agree.
    size_t decodedSize = 0;
    juce::CharPointer_UTF8 text (name);

    while (const auto c = text.getAndAdvance())
        decodedSize += juce::CharPointer_UTF8::getBytesRequiredFor (c);

    return decodedSize == std::strlen (name);
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    // A name such as "~x" stays inside the folder.
    return juce::File::createFileWithoutCheckingPath (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
}

#if JUCE_WINDOWS
// Windows names reach the framework as UTF-16, which it converts safely.
std::vector<Entry> list (const juce::File& folder)
{
    std::vector<Entry> entries;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
        entries.push_back ({ entry.getFile(), entry.isDirectory(), entry.isDirectory() ? identityOf (entry.getFile()) : std::string() });

    return entries;
}

std::string identityOf (const juce::File& folder)
{
    std::error_code error;
    // canonical resolves links, so two paths to one folder yield the same string; an error gives
    // an empty identity.
    const auto real = std::filesystem::canonical (folder.getFullPathName().toWideCharPointer(), error);
    return error ? std::string() : real.u8string();
}
#else
namespace
{
std::string identityOf (const struct stat& info)
{
    // Device and inode name the folder whatever path reaches it.
    return std::to_string (info.st_dev) + ":" + std::to_string (info.st_ino);
}
} // namespace

std::vector<Entry> list (const juce::File& folder)
{
    std::vector<Entry> entries;
    auto* directory = opendir (folder.getFullPathName().toRawUTF8());

    // A folder that cannot be opened lists as empty.
    if (directory == nullptr)
        return entries;

    while (const auto* entry = readdir (directory))
    {
        const auto* name = entry->d_name;

        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0 || ! holdsNameExactly (name))
            continue;

        const auto file = childOf (folder, juce::String (juce::CharPointer_UTF8 (name)));
        struct stat info {};
        // stat follows links; a broken link counts as not a folder.
        const auto isFolder = stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
        entries.push_back ({ file, isFolder, isFolder ? identityOf (info) : std::string() });
    }

    closedir (directory);
    return entries;
}

std::string identityOf (const juce::File& folder)
{
    struct stat info {};

    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return {};

    return identityOf (info);
}
#endif
} // namespace PresetFolder
