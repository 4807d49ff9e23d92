#pragma once

#include <JuceHeader.h>

// State blobs come from host projects and preset files, so they are untrusted. The framework's value-tree
// reader believes every declared count and size and recurses without limit, which lets a few hostile bytes
// allocate gigabytes, spin for minutes or overflow the stack. These functions walk the bytes first with
// bounded checks and hand only a complete, well-formed tree to the framework.
namespace StateBlob
{
    // Deepest nesting of trees and arrays accepted; our own state is two levels deep.
    constexpr int maxDepth = 32;

    // Most named items (tree types plus property names) accepted in one blob; each costs a pooled
    // identifier and properties are looked up linearly, so this keeps reading time small.
    constexpr int maxNamedItems = 4096;

    // True when the bytes begin with one complete tree in the framework's binary format, within the
    // limits above. Bytes after the tree are ignored, as the framework ignores them.
    bool isWellFormed (const void* data, size_t numBytes);

    // The tree held by the bytes, or an invalid tree when they are not well formed.
    juce::ValueTree read (const void* data, size_t numBytes);
}
