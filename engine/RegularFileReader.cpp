#include "engine/RegularFileReader.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_WINDOWS

// Pipes and devices do not sit in folders here, so the framework's checks do; the size is bounded all the same.
std::optional<juce::MemoryBlock> RegularFile::read (const juce::File& file, juce::int64 maxSize)
{
    if (! file.existsAsFile() || file.getSize() > maxSize)
        return std::nullopt;

    juce::FileInputStream stream (file);
    const auto size = stream.getTotalLength();

    if (! stream.openedOk() || size < 0 || size > maxSize)
        return std::nullopt;

    juce::MemoryBlock bytes ((size_t) size);

    if (stream.read (bytes.getData(), (int) size) != (int) size)
        return std::nullopt;

    return bytes;
}

#else

namespace
{
bool isRegularAndSmallEnough (const struct stat& info, juce::int64 maxSize)
{
    return S_ISREG (info.st_mode) && info.st_size <= maxSize;
}

struct Descriptor
{
    explicit Descriptor (int fileDescriptor) : fd (fileDescriptor) {}
    ~Descriptor() { if (fd >= 0) ::close (fd); }

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    const int fd;
};
} // namespace

std::optional<juce::MemoryBlock> RegularFile::read (const juce::File& file, juce::int64 maxSize)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    // Looked at before opening, since merely opening some devices has effects.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! isRegularAndSmallEnough (info, maxSize))
        return std::nullopt;

    // The entry may have been swapped since: opening never waits (as it would for a pipe without a writer),
    // and what was opened is checked again.
    const Descriptor descriptor (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0 || ! isRegularAndSmallEnough (info, maxSize))
        return std::nullopt;

    // Exactly the reported size: a file that grows meanwhile is read no further, and one that shrinks does
    // not hold a whole file.
    juce::MemoryBlock bytes ((size_t) info.st_size);
    auto* const start = static_cast<char*> (bytes.getData());
    size_t done = 0;

    while (done < bytes.getSize())
    {
        const auto got = ::read (descriptor.fd, start + done, bytes.getSize() - done);

        if (got > 0)
            done += (size_t) got;
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return std::nullopt;
    }

    return bytes;
}

#endif
