/*
 * Reads a user-named file into memory once fstat on the opened descriptor shows a regular file
 * within the caller's size limit. The check and the read therefore concern the same open file.
 * Descriptor closes that descriptor whenever readRegularFile returns or throws.
 * refuseIfNotRegularFile checks by path alone, for callers that open the file themselves.
 */
#include "tools/render/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
struct Descriptor
{
    int fd;
    ~Descriptor() { ::close (fd); }
};
} // namespace

std::vector<unsigned char> readRegularFile (const std::string& path, std::uint64_t maximumBytes, const std::string& limitReason)
{
    const Descriptor file { ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    if (file.fd < 0)
        throw FileRefused (path + ": cannot open (" + std::strerror (errno) + ")");

    struct stat status {};
    if (::fstat (file.fd, &status) != 0)
        throw FileRefused (path + ": cannot open (" + std::strerror (errno) + ")");
    if (! S_ISREG (status.st_mode))
        throw FileRefused (path + ": is not a regular file");
    if ((std::uint64_t) status.st_size > maximumBytes)
        throw FileRefused (path + ": larger than " + std::to_string (maximumBytes) + " bytes, " + limitReason);

    // Only the size seen above is read, even if the file grows meanwhile.
    std::vector<unsigned char> bytes ((std::size_t) status.st_size);
    std::size_t done = 0;

    while (done < bytes.size())
    {
        // Each read asks for at most 1 GiB, and a short read simply goes round the loop again.
        const auto count = ::read (file.fd, bytes.data() + done, std::min<std::size_t> (bytes.size() - done, 1u << 30));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw std::runtime_error (path + ": cannot read (" + std::strerror (errno) + ")");
        // If the file ends before the size fstat gave, because it shrank, the loop stops, and the
        // resize below drops the unfilled tail.
        if (count == 0)
            break;
        done += (std::size_t) count;
    }

    bytes.resize (done);
    return bytes;
}

void refuseIfNotRegularFile (const std::string& path)
{
    struct stat status {};
    // If stat fails, as for a missing path, nothing is thrown here.
    if (::stat (path.c_str(), &status) == 0 && ! S_ISREG (status.st_mode))
        throw FileRefused (path + ": is not a regular file");
}
