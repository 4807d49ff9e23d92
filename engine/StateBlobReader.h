#pragma once

#include <JuceHeader.h>

// State blobs come from host projects and preset files, so they are untrusted. The framework's value-tree
// reader believes every declared count and size and recurses without limit, which lets a few hostile bytes
// allocate gigabytes, spin for minutes or overflow the stack. These functions walk the bytes first with
// bounded checks and hand only a complete, well-formed tree to the framework.
//
// Every tree that the framework's writer can produce from this plug-in's state must pass, whatever its
// names and texts hold: the limits below sit far above anything the plug-in writes, and the names that
// the plug-in adds to a tree it has read are counted as present already, so a tree that passed still
// passes once the plug-in has saved it again.
namespace StateBlob
{
    // Deepest nesting of trees and arrays accepted; our own state is two levels deep. The framework's
    // reader, writer, copier and destructor all recurse once per level.
    constexpr int maxDepth = 32;

    // Most different names (tree types and property names) in one blob. The framework keeps every name
    // in one sorted array and inserts a new one by moving all that sort after it, so n different names
    // cost n squared. The same names may be used any number of times.
    constexpr int maxDistinctNames = 16384;

    // Most properties on one tree. The framework looks each property up among those already read before
    // it adds it, so n properties on one tree cost n squared.
    constexpr int maxPropertiesPerTree = 1024;

    // True when the bytes begin with one complete tree in the framework's binary format, within the
    // limits above. Bytes after the tree are ignored, as the framework ignores them.
    bool isWellFormed (const void* data, size_t numBytes);

    // The tree held by the bytes, or an invalid tree when they are not well formed.
    juce::ValueTree read (const void* data, size_t numBytes);
}
