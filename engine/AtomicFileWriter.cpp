#include "engine/AtomicFileWriter.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
// 18 bytes, whatever the target is called.
juce::String temporaryName (juce::Random& random)
{
    return ".viviruz3-" + juce::String::toHexString ((juce::uint32) random.nextInt()).paddedLeft ('0', 8);
}
} // namespace

#if JUCE_WINDOWS

// Pipes and devices do not sit in folders here, so the framework's file calls do.
bool AtomicFile::replace (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::Random random;
    auto temporary = target.getSiblingFile (temporaryName (random));

    while (temporary.exists())
        temporary = target.getSiblingFile (temporaryName (random));

    bool written = false;
    {
        juce::FileOutputStream stream (temporary);
        written = stream.openedOk() && stream.write (bytes.getData(), bytes.getSize());
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }

    if (written && temporary.getSize() == (juce::int64) bytes.getSize() && temporary.moveFileTo (target))
        return true;

    temporary.deleteFile();
    return false;
}

#else

namespace
{
constexpr int maxNameAttempts = 64;

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);

        if (written > 0)
        {
            data += written;
            size -= (size_t) written;
        }
        else if (! (written < 0 && errno == EINTR))
        {
            return false;
        }
    }

    return true;
}
} // namespace

bool AtomicFile::replace (const juce::File& target, const juce::MemoryBlock& bytes)
{
    const auto targetPath = target.getFullPathName();

    if (targetPath.isEmpty() || target.isDirectory())
        return false;

    juce::Random random;

    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const auto temporaryPath = target.getSiblingFile (temporaryName (random)).getFullPathName();

        // O_EXCL fails on any entry of that name, a dangling link included, instead of opening it.
        const auto fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            if (errno == EEXIST || errno == EINTR)
                continue;

            return false;
        }

        // The bytes reach the disk before the rename does, so a crash in between leaves the old file.
        const auto written = writeAll (fd, static_cast<const char*> (bytes.getData()), bytes.getSize())
                          && ::fsync (fd) == 0;
        const auto closed = ::close (fd) == 0;

        if (written && closed && ::rename (temporaryPath.toRawUTF8(), targetPath.toRawUTF8()) == 0)
            return true;

        ::unlink (temporaryPath.toRawUTF8());
        return false;
    }

    return false;
}

#endif
