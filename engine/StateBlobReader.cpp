#include "engine/StateBlobReader.h"

#include <cstdint>

namespace
{
// Type markers of the framework's binary var format.
enum VarMarker : uint8_t
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8
};

bool isValidUtf8 (const uint8_t* text, size_t length)
{
    size_t i = 0;

    while (i < length)
    {
        const auto lead = text[i++];

        if (lead < 0x80)
            continue;

        int extra = 0;
        uint32_t codePoint = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; smallest = 0x10000; }
        else return false;

        if (length - i < (size_t) extra)
            return false;

        for (int k = 0; k < extra; ++k)
        {
            const auto next = text[i++];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }

    return true;
}

// Walks the bytes exactly as the framework's reader would consume them, but checks every declared
// count and size against the bytes that remain before believing it.
class BlobWalker
{
public:
    BlobWalker (const uint8_t* start, size_t size, int& namedItemsSeen)
        : next (start), remaining (size), namedItems (namedItemsSeen) {}

    bool tree (int depth)
    {
        if (depth > StateBlob::maxDepth || ! name())
            return false;

        int numProperties = 0;
        if (! count (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
            if (! name() || ! var (depth))
                return false;

        int numChildren = 0;
        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

    size_t bytesLeft() const { return remaining; }

private:
    const uint8_t* next;
    size_t remaining;
    int& namedItems;

    bool skip (size_t numBytes)
    {
        if (numBytes > remaining)
            return false;

        next += numBytes;
        remaining -= numBytes;
        return true;
    }

    // A non-negative compressed int that cannot be larger than the bytes left, since every counted
    // item or byte takes at least one byte of its own.
    bool count (int& result)
    {
        if (remaining == 0)
            return false;

        const auto sizeByte = *next;
        skip (1);

        if (sizeByte == 0)
        {
            result = 0;
            return true;
        }

        const auto numBytes = (size_t) (sizeByte & 0x7f);

        if ((sizeByte & 0x80) != 0 || numBytes > 4 || numBytes > remaining)
            return false;

        uint32_t value = 0;
        for (size_t i = 0; i < numBytes; ++i)
            value |= (uint32_t) next[i] << (8 * i);

        skip (numBytes);

        if (value > (uint32_t) std::numeric_limits<int>::max() || value > remaining)
            return false;

        result = (int) value;
        return true;
    }

    // A non-empty, zero-terminated UTF-8 name.
    bool name()
    {
        if (++namedItems > StateBlob::maxNamedItems)
            return false;

        size_t length = 0;
        while (length < remaining && next[length] != 0)
            ++length;

        if (length == 0 || length == remaining || ! isValidUtf8 (next, length))
            return false;

        return skip (length + 1);
    }

    bool var (int depth)
    {
        int size = 0;
        if (! count (size))
            return false;

        if (size == 0)
            return true;

        const auto marker = *next;
        skip (1);
        const auto payload = (size_t) size - 1;

        if (payload > remaining)
            return false;

        switch (marker)
        {
            case intMarker:       return payload == 4 && skip (payload);
            case int64Marker:
            case doubleMarker:    return payload == 8 && skip (payload);
            case boolTrueMarker:
            case boolFalseMarker: return payload == 0;
            case stringMarker:    return string (payload);
            case arrayMarker:     return array (payload, depth + 1);
            case binaryMarker:
            default:              return skip (payload);
        }
    }

    // The writer stores the text with its terminating zero and no other zero.
    bool string (size_t payload)
    {
        if (payload == 0 || next[payload - 1] != 0)
            return false;

        for (size_t i = 0; i + 1 < payload; ++i)
            if (next[i] == 0)
                return false;

        return isValidUtf8 (next, payload - 1) && skip (payload);
    }

    // The framework reads an array's elements without looking at its declared size, so the elements
    // must fill that size exactly or the two readers would part ways.
    bool array (size_t payload, int depth)
    {
        if (depth > StateBlob::maxDepth)
            return false;

        BlobWalker inner (next, payload, namedItems);

        int numElements = 0;
        if (! inner.count (numElements))
            return false;

        for (int i = 0; i < numElements; ++i)
            if (! inner.var (depth))
                return false;

        return inner.bytesLeft() == 0 && skip (payload);
    }
};
} // namespace

namespace StateBlob
{
bool isWellFormed (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    int namedItems = 0;
    return BlobWalker (static_cast<const uint8_t*> (data), numBytes, namedItems).tree (1);
}

juce::ValueTree read (const void* data, size_t numBytes)
{
    if (! isWellFormed (data, numBytes))
        return {};

    juce::MemoryInputStream stream (data, numBytes, false);
    return juce::ValueTree::readFromStream (stream);
}
} // namespace StateBlob
