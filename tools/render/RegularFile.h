#pragma once

// Reads a whole file that the user named, only when it is a regular file (after following links). It is opened
// without blocking, so that a fifo cannot hang the tool, and one larger than the caller's limit is refused unread,
// so that a device or a huge file cannot flood its memory.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The file cannot be used at all: it is missing, not a regular file, or too large. Nothing was read.
struct FileRefused : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Throws FileRefused as above, and std::runtime_error when reading fails half-way.
std::vector<unsigned char> readRegularFile (const std::string& path, std::uint64_t maximumBytes, const std::string& limitReason);

// Throws FileRefused when the path names something that exists but is not a regular file (after following links),
// such as a fifo, whose opening would block. A path that names nothing is left to the caller's own error.
void refuseIfNotRegularFile (const std::string& path);
