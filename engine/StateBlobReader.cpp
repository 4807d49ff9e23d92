#include "engine/StateBlobReader.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Names that the state object and the preset manager put into any tree they are given: the parameter
// children's type and the properties "id", "value" and the preset's name and flag.
constexpr std::string_view ownType = "PARAM";
constexpr std::array<std::string_view, 4> ownPropertyNames { "id", "value", "Current_Selected_Preset", "Preset_Has_Been_Modified" };

// Text as the framework's writer encodes it: every character in its shortest form, for any value up to
// 0x3fffff, surrogates included (stray bytes in a file name reach the writer as such values). The
// framework decodes text without checks, so a sequence cut short would make it step over the terminator,
// and a longer form than needed shrinks when decoded, which its own string copy does not allow for.
bool isWriterText (const uint8_t* text, size_t length)
{
    size_t i = 0;

    while (i < length)
    {
        const auto lead = text[i++];

        if (lead < 0x80)
            continue;

        size_t extra = 0;
        uint8_t smallestSecond = 0x80;

        if (lead >= 0xc2 && lead <= 0xdf)  extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; smallestSecond = lead == 0xe0 ? 0xa0 : 0x80; }
        else if (lead >= 0xf0)             { extra = 3; smallestSecond = lead == 0xf0 ? 0x90 : 0x80; }
        else return false;

        if (length - i < extra || text[i] < smallestSecond)
            return false;

        for (size_t k = 0; k < extra; ++k)
            if ((text[i++] & 0xc0) != 0x80)
                return false;
    }

    return true;
}

// Walks the bytes exactly as the framework's reader would consume them, but checks every declared
// count and size against the bytes that remain before believing it.
class BlobWalker
{
public:
    BlobWalker (const uint8_t* start, size_t size)
        : next (start), remaining (size)
    {
        nameId (ownType);
        for (auto name : ownPropertyNames)
            ownPropertyIds.push_back (nameId (name));
    }

    bool tree (int depth)
    {
        std::string_view type;
        if (depth > StateBlob::maxDepth || ! name (type) || nameId (type) < 0)
            return false;

        int numProperties = 0;
        if (! count (numProperties) || numProperties > StateBlob::maxPropertiesPerTree)
            return false;

        const auto thisTree = ++treesSeen;

        for (int i = 0; i < numProperties; ++i)
        {
            std::string_view property;
            if (! name (property))
                return false;

            const auto id = nameId (property);

            // The framework keeps one value per name; reading a repeated one compares the two values,
            // and two empty binary values would reach memcmp with null pointers.
            if (id < 0 || treeLastUsing[(size_t) id] == thisTree)
                return false;

            treeLastUsing[(size_t) id] = thisTree;

            if (! var (depth))
                return false;
        }

        // Once the plug-in has added its own properties the tree must still be within the limit.
        auto numPropertiesOnceSaved = numProperties;
        for (auto id : ownPropertyIds)
            if (treeLastUsing[(size_t) id] != thisTree)
                ++numPropertiesOnceSaved;

        if (numPropertiesOnceSaved > StateBlob::maxPropertiesPerTree)
            return false;

        int numChildren = 0;
        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    const uint8_t* next;
    size_t remaining;

    std::unordered_map<std::string_view, int> nameIds;
    std::vector<int> treeLastUsing;
    std::vector<int> ownPropertyIds;
    int treesSeen = 0;

    // A number per different name, or -1 once there are more different names than allowed.
    int nameId (std::string_view text)
    {
        const auto found = nameIds.find (text);
        if (found != nameIds.end())
            return found->second;

        if (nameIds.size() >= (size_t) StateBlob::maxDistinctNames)
            return -1;

        const auto id = (int) nameIds.size();
        nameIds.emplace (text, id);
        treeLastUsing.push_back (0);
        return id;
    }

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

    // A non-empty, zero-terminated name.
    bool name (std::string_view& result)
    {
        size_t length = 0;
        while (length < remaining && next[length] != 0)
            ++length;

        if (length == 0 || length == remaining || ! isWriterText (next, length))
            return false;

        result = { reinterpret_cast<const char*> (next), length };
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

        return isWriterText (next, payload - 1) && skip (payload);
    }

    // The framework reads an array's elements without looking at its declared size, so the elements
    // must fill that size exactly or the two readers would part ways.
    bool array (size_t payload, int depth)
    {
        if (depth > StateBlob::maxDepth)
            return false;

        // Walked as if the array's bytes were all that is left.
        const auto after = remaining - payload;
        remaining = payload;

        int numElements = 0;
        if (! count (numElements))
            return false;

        for (int i = 0; i < numElements; ++i)
            if (! var (depth))
                return false;

        if (remaining != 0)
            return false;

        remaining = after;
        return true;
    }
};
} // namespace

namespace StateBlob
{
bool isWellFormed (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    return BlobWalker (static_cast<const uint8_t*> (data), numBytes).tree (1);
}

juce::ValueTree read (const void* data, size_t numBytes)
{
    if (! isWellFormed (data, numBytes))
        return {};

    juce::MemoryInputStream stream (data, numBytes, false);
    return juce::ValueTree::readFromStream (stream);
}
} // namespace StateBlob
