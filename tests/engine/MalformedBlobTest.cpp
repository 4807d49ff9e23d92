/*
 * Checks that state blobs are refused or read whole, using byte sequences built with `BlobBytes`
 * and checked by `StateBlob`. A table of hand-made blobs goes through `setStateInformation`. A
 * refused blob must leave the processor's state and saved bytes exactly as they were. An accepted
 * one must match what `juce::ValueTree::readFromData` makes of the same bytes, and must save back
 * to a well-formed blob. Three more tests check the reader against real blobs: every cut-short
 * prefix is refused, random trees from the framework's writer are read back equivalent, and text
 * is accepted exactly when the writer keeps its bytes.
 */
#include "engine/PresetFileReader.h"
#include "engine/StateBlobReader.h"
#include "engine/StateTestSupport.h"

#include <array>
#include <random>
#include <utility>

using namespace StateTest;

namespace
{
// Declared as a count or size far beyond the bytes that follow, so a reader that trusted it would
// over-allocate or over-read.
constexpr int hugeCount = 0x7fffffff;

// One node of the given type with a single property "p" whose value bytes follow.
BlobBytes withProperty (const BlobBytes& value)
{
    // The trailing number is the root's child count, zero here, so the value bytes are the only
    // part that varies between cases.
    return BlobBytes().text ("Viviruz3").number (1).text ("p").append (value).number (0);
}

// A chain of nested nodes, each with one child, ending in a leaf.
BlobBytes nested (int levels)
{
    // levels - 1 nodes each with one child, then a leaf; for example, nested (3) gives two parents
    // and a leaf, three nodes deep.
    BlobBytes blob;
    for (int i = 1; i < levels; ++i)
        blob.node ("n", 1);
    return blob.node ("n", 0);
}

// An array var holding another array, levels deep, the innermost one empty.
BlobBytes nestedArrays (int levels)
{
    // The innermost array: declared size 2, kind byte 7 and an element count of zero.
    BlobBytes inner = BlobBytes().number (2).raw ({ 7 }).number (0);
    for (int i = 1; i < levels; ++i)
    {
        BlobBytes payload = BlobBytes().number (1).append (inner);
        // Each level wraps the previous one as the single element of a new array; its declared
        // size is the payload plus one for the kind byte.
        inner = BlobBytes().number ((juce::int64) payload.bytes.size() + 1).raw ({ 7 }).append (payload);
    }
    // Inside `withProperty` the root node takes a depth level too, so the table expects maxDepth -
    // 1 array levels to pass and maxDepth to fail.
    return inner;
}

// A root with this many properties of its own naming, none of them a name that the plug-in sets.
BlobBytes manyProperties (int count)
{
    // Names run p0, p1, ..., so they are all distinct and none clashes with the plug-in's own
    // property names.
    BlobBytes blob = BlobBytes().text ("Viviruz3").number (count);
    for (int i = 0; i < count; ++i)
        blob.text (("p" + std::to_string (i)).c_str()).number (0);
    // Each property above gets a zero from `number`; this last zero is the root's child count.
    return blob.number (0);
}

// The names that the plug-in puts into a tree count as present whether or not the blob holds them:
// the parameter type "PARAM" and the properties "id", "value", "Current_Selected_Preset" and
// "Preset_Has_Been_Modified".
constexpr int ownNames = 5, ownPropertyNames = 4;

// A root whose children all have types of their own, making this many different names in all.
BlobBytes manyTypes (int differentNames)
{
    // One name goes to the root's own type; for example, differentNames 20 gives 14 children, plus
    // the root and the five own names makes 20.
    const auto numChildren = differentNames - ownNames - 1;
    BlobBytes blob = BlobBytes().node ("Viviruz3", numChildren);
    for (int i = 0; i < numChildren; ++i)
        blob.node (("t" + std::to_string (i)).c_str(), 0);
    return blob;
}

// The blob followed by zeros up to this many bytes in all.
BlobBytes paddedTo (BlobBytes blob, juce::int64 size)
{
    // Only ever called with a larger size here, so resize appends zeros and never cuts the tree.
    blob.bytes.resize ((size_t) size, 0);
    return blob;
}

// A string value holding these bytes.
BlobBytes textValue (std::initializer_list<int> bytes)
{
    // Declared size is the text bytes plus the kind byte 5 and the zero terminator; three bytes of
    // text give a declared size of 5.
    return BlobBytes().number ((juce::int64) bytes.size() + 2).raw ({ 5 }).raw (bytes).raw ({ 0 });
}

struct BlobCase
{
    const char* name;
    BlobBytes blob;
    // True when the blob must be taken as new state, false when it must be refused.
    bool accepted;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo (const BlobCase& c, std::ostream* os) { *os << c.name; }

std::vector<BlobCase> blobCases()
{
    // Kind byte 1 and four bytes: the int value that the "int value of the wrong size" case cuts
    // to three.
    const auto validValue = BlobBytes().number (5).raw ({ 1, 42, 0, 0, 0 });

    // The refused cases come first; the accepted ones after them sit just inside each limit that
    // some refused case goes past.
    return {
        { "empty", {}, false },
        { "zero length type name", BlobBytes().raw ({ 0, 0, 0 }), false },
        { "type name without its terminator", BlobBytes().raw ({ 'V', 'i', 'v' }), false },
        { "ends after the type name", BlobBytes().text ("Viviruz3"), false },
        { "ends before the child count", BlobBytes().text ("Viviruz3").number (0), false },
        { "huge property count", BlobBytes().text ("Viviruz3").number (hugeCount).text ("p").number (0), false },
        { "negative property count", BlobBytes().text ("Viviruz3").number (-1).number (0), false },
        { "huge child count", BlobBytes().text ("Viviruz3").number (0).number (hugeCount).node ("c", 0), false },
        { "negative child count", BlobBytes().text ("Viviruz3").number (0).number (-3), false },
        { "count of five bytes", BlobBytes().text ("Viviruz3").raw ({ 5, 1, 0, 0, 0, 0 }).number (0), false },
        { "count cut short", BlobBytes().text ("Viviruz3").number (0).raw ({ 4, 1 }), false },
        { "count above the largest int", BlobBytes().text ("Viviruz3").number (0).raw ({ 4, 0xff, 0xff, 0xff, 0xff }), false },
        { "empty property name", BlobBytes().text ("Viviruz3").number (1).raw ({ 0 }).append (validValue).number (0), false },
        { "child with empty type", BlobBytes().node ("Viviruz3", 1).raw ({ 0, 0, 0 }), false },
        { "invalid UTF-8 in type name", BlobBytes().raw ({ 'V', 0xc3, 0x28, 0 }).number (0).number (0), false },
        { "overlong UTF-8 in property name", BlobBytes().text ("Viviruz3").number (1).raw ({ 0xc0, 0xaf, 0 }).number (0).number (0), false },
        { "binary value declaring two gigabytes", withProperty (BlobBytes().number (hugeCount).raw ({ 8, 1, 2, 3 })), false },
        { "string value declaring two gigabytes", withProperty (BlobBytes().number (hugeCount).raw ({ 5, 'a', 0 })), false },
        { "string value without terminator", withProperty (BlobBytes().number (3).raw ({ 5, 'a', 'b' })), false },
        { "string value with an inner zero", withProperty (BlobBytes().number (4).raw ({ 5, 'a', 0, 0 })), false },
        { "int value of the wrong size", withProperty (BlobBytes().number (3).raw ({ 1, 42, 0 })), false },
        { "double value cut short", withProperty (BlobBytes().number (9).raw ({ 4, 0, 0, 0 })), false },
        { "negative value size", withProperty (BlobBytes().number (-5).raw ({ 1, 0, 0, 0, 0 })), false },
        { "array declaring two billion elements", withProperty (BlobBytes().number (7).raw ({ 7 }).number (hugeCount)), false },
        { "array elements overrunning its size", withProperty (BlobBytes().number (3).raw ({ 7 }).number (1).append (validValue)), false },
        { "array elements short of its size", withProperty (BlobBytes().number (9).raw ({ 7 }).number (1).number (0).raw ({ 0, 0, 0, 0, 0 })), false },
        { "arrays nested past the limit", withProperty (nestedArrays (StateBlob::maxDepth)), false },
        { "nodes nested past the limit", nested (StateBlob::maxDepth + 1), false },
        { "nodes nested a hundred thousand deep", nested (100000), false },
        { "more different names than the limit", manyTypes (StateBlob::maxDistinctNames + 1), false },
        { "more properties on one tree than the limit", manyProperties (StateBlob::maxPropertiesPerTree + 1), false },
        { "no room left for the plug-in's own properties", manyProperties (StateBlob::maxPropertiesPerTree - ownPropertyNames + 1), false },
        { "property name repeated on one tree", BlobBytes().text ("Viviruz3").number (2).text ("p").raw ({ 1, 1, 8 }).text ("p").raw ({ 1, 1, 8 }).number (0), false },
        { "text cut short before its terminator", withProperty (textValue ({ 'a', 0xe2, 0x82 })), false },
        { "text with a longer form than needed", withProperty (textValue ({ 0xe0, 0x80, 0xaf })), false },
        { "text with a lone continuation byte", withProperty (textValue ({ 'a', 0x80, 'b' })), false },
        { "text with a four-byte form of a small value", withProperty (textValue ({ 0xf0, 0x8f, 0xbf, 0xbf })), false },
        { "name cut short before its terminator", BlobBytes().raw ({ 'V', 0xf4, 0x90, 0x80, 0 }).number (0).number (0), false },

        { "smallest tree of another type", BlobBytes().node ("x", 0), true },
        { "tree followed by stray bytes", BlobBytes().node ("Viviruz3", 0).raw ({ 0xff, 0x04, 0xff }), true },
        // As large as a preset file may be, and a byte more: refused unread, though the tree at its start is whole.
        { "tree padded to the size limit", paddedTo (BlobBytes().node ("Viviruz3", 0), PresetFile::maxSize), true },
        { "tree padded past the size limit", paddedTo (BlobBytes().node ("Viviruz3", 0), PresetFile::maxSize + 1), false },
        { "nodes nested to the limit", nested (StateBlob::maxDepth), true },
        { "arrays nested to the limit", withProperty (nestedArrays (StateBlob::maxDepth - 1)), true },
        { "different names up to the limit", manyTypes (StateBlob::maxDistinctNames), true },
        { "properties on one tree up to the limit", manyProperties (StateBlob::maxPropertiesPerTree - ownPropertyNames), true },
        { "same property name on two trees", BlobBytes().text ("Viviruz3").number (1).text ("p").number (0).number (1).text ("c").number (1).text ("p").number (0).number (0), true },
        { "lone surrogates in type, name and text", BlobBytes().raw ({ 0xed, 0xa0, 0x80, 0 }).number (1).raw ({ 0xed, 0xbf, 0xbf, 0 }).append (textValue ({ 'a', 0xed, 0xb0, 0x80 })).number (0), true },
        { "values above the last code point", withProperty (textValue ({ 0xf4, 0x90, 0x80, 0x80, 0xf7, 0xbf, 0xbf, 0xbf, 0xff, 0xbf, 0xbf, 0xbf })), true },
        { "shortest forms at every length", withProperty (textValue ({ 0x7f, 0xc2, 0x80, 0xdf, 0xbf, 0xe0, 0xa0, 0x80, 0xef, 0xbf, 0xbf, 0xf0, 0x90, 0x80, 0x80 })), true },
        { "value of an unknown kind is skipped", withProperty (BlobBytes().number (4).raw ({ 42, 1, 2, 3 })), true },
        { "count written with spare bytes", BlobBytes().text ("Viviruz3").raw ({ 4, 0, 0, 0, 0 }).number (0), true },
    };
}

class MalformedBlob : public ::testing::TestWithParam<BlobCase> {};

TEST_P (MalformedBlob, IsRefusedWithoutTouchingTheStateOrReadAsAWhole)
{
    const auto& blobCase = GetParam();
    const auto& bytes = blobCase.blob.bytes;

    // Knob3 is moved off its default so that either a partial load or a reset would show in the
    // checks below.
    ReruderezAudioProcessor processor;
    setParameter (processor, "knob3", 2500.0f);
    const auto stateBefore = processor.apvts->state;
    const auto blobBefore = blobOf (processor);

    // The size is cast to int, which is what the framework takes; the padded cases stay well
    // inside that.
    processor.setStateInformation (bytes.data(), (int) bytes.size());

    if (blobCase.accepted)
    {
        // The state object adds a child for every parameter that the new tree lacks.
        auto state = processor.apvts->state.createCopy();
        // Counts down, so removing a child never shifts one that is still to be checked.
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType ("PARAM"))
                state.removeChild (i, nullptr);

        // The framework's own reader of the same bytes is the reference for what an accepted blob
        // should yield.
        EXPECT_TRUE (state.isEquivalentTo (juce::ValueTree::readFromData (bytes.data(), bytes.size())));
        // The new tree holds no value for knob3, so the 2500 set above is gone and 1000 reads back
        // instead.
        EXPECT_FLOAT_EQ (processor.highBandFreqParam->load(), 1000.0f);

        // Saved again, with the preset's name and flag and every parameter's child added, it still loads.
        const auto preset = scratchFolder ("malformed-blob").getChildFile ("Saved.rcp");
        // The accepted tree is saved again as a preset file to a scratch folder.
        processor.presetManager->savePresetInternal (nullptr, preset);
        juce::MemoryBlock saved;
        ASSERT_TRUE (preset.loadFileAsData (saved));
        // The framework adds entries to the tree on saving, so what is saved must not break any
        // limit the reader enforces.
        EXPECT_TRUE (StateBlob::isWellFormed (saved.getData(), saved.getSize()));
    }
    else
    {
        // On refusal nothing may be half applied: the tree compares equal and the saved bytes are
        // identical.
        EXPECT_EQ (processor.apvts->state, stateBefore);
        EXPECT_EQ (blobOf (processor), blobBefore);
        EXPECT_FLOAT_EQ (processor.highBandFreqParam->load(), 2500.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, MalformedBlob, ::testing::ValuesIn (blobCases()),
                          [] (const auto& info)
                          {
                              // Test names may hold only letters, digits and underscores, so other
                              // characters are dropped and spaces become underscores.
                              auto name = juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

TEST (MalformedBlob, EveryProperPrefixOfARealBlobIsRefused)
{
    ReruderezAudioProcessor processor;
    const auto blob = blobOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());

    // The whole blob must pass first, or the refused prefixes below would prove nothing.
    ASSERT_TRUE (StateBlob::isWellFormed (bytes, blob.getSize()));
    // Lengths run from 0 to one byte short of the whole blob, so every cut is refused, including
    // at the empty end.
    for (size_t length = 0; length < blob.getSize(); ++length)
        EXPECT_FALSE (StateBlob::isWellFormed (bytes, length)) << length;
}

// Whatever the framework's writer produces must come back whole, or saved projects would be lost.
TEST (MalformedBlob, EveryTreeTheWriterProducesIsReadBackEquivalent)
{
    // A fixed seed makes every run build the same 300 trees, so a failing round can be repeated.
    std::mt19937 random (20261212);
    // Returns 0 to n - 1; n is always at least 1 here.
    auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };

    // Characters of every encoded length, surrogates and values past the last code point included.
    auto awkwardText = [&] (int minLength)
    {
        static const std::array<std::pair<juce::juce_wchar, juce::juce_wchar>, 6> ranges { {
            { 0x1, 0x7f }, { 0x80, 0x7ff }, { 0x800, 0xffff }, { 0xd800, 0xdfff }, { 0x10000, 0x10ffff }, { 0x110000, 0x3fffff } } };

        juce::String text;
        // Between minLength and minLength + 5 characters.
        for (int i = minLength + pick (6); --i >= 0;)
        {
            const auto& range = ranges[(size_t) pick ((int) ranges.size())];
            // A code point drawn evenly from the chosen range, inclusive of both ends.
            text += juce::String::charToString (range.first + (juce::juce_wchar) pick ((int) (range.second - range.first + 1)));
        }
        return text;
    };

    // Any bytes, as a file name may hold them, taken as the framework takes text from a stream.
    auto rawText = [&]
    {
        std::string bytes;
        // Up to 11 bytes, each from 1 to 255, so no byte is zero and none ends the text early.
        for (int i = pick (12); --i >= 0;)
            bytes += (char) (1 + pick (255));
        return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    };

    std::function<juce::var (int)> makeValue = [&] (int depth) -> juce::var
    {
        // Past depth 3 the pick never reaches the default branch, so arrays nest at most four deep
        // below a property.
        switch (pick (depth > 3 ? 10 : 11))
        {
            case 0:  return {};
            case 1:  return pick (1000000) - 500000;
            case 2:  return (juce::int64) random() << 20;
            case 3:  return pick (2) == 0;
            case 4:  return pick (100000) / 7.0;
            // A fixed UTF-8 suffix with multi-byte characters follows the number.
            case 5:  return juce::String ("text ") + juce::String (pick (1000)) + juce::String (juce::CharPointer_UTF8 (" \xc3\xa9\xe2\x82\xac"));
            case 6:  return juce::String();
            case 7:  return awkwardText (0);
            case 8:  return rawText();
            // Not empty: the framework compares two empty blocks with memcmp on null pointers.
            case 9:  { juce::MemoryBlock block ((size_t) (1 + pick (40))); block.fillWith ((juce::uint8) pick (256)); return block; }
            // Arrays hold 0 to 3 values, each one level deeper.
            default: { juce::Array<juce::var> items; for (int i = pick (4); --i >= 0;) items.add (makeValue (depth + 1)); return items; }
        }
    };

    std::function<juce::ValueTree (int)> makeTree = [&] (int depth)
    {
        juce::ValueTree tree (pick (3) == 0 ? awkwardText (1) : "T" + juce::String (pick (5)));
        // Up to four properties; a repeated name replaces the earlier value, so a tree never holds
        // two properties of one name.
        for (int i = pick (5); --i >= 0;)
            tree.setProperty (pick (3) == 0 ? awkwardText (1) : "p" + juce::String (pick (20)), makeValue (0), nullptr);
        // Children only above depth 4, which keeps each tree small.
        for (int i = depth < 4 ? pick (4) : 0; --i >= 0;)
            tree.appendChild (makeTree (depth + 1), nullptr);
        return tree;
    };

    for (int round = 0; round < 300; ++round)
    {
        const auto tree = makeTree (1);
        const auto blob = blobOf (tree);
        // Read with the plug-in's own reader, not the framework's, so that this reader is the one
        // under test.
        const auto read = StateBlob::read (blob.getData(), blob.getSize());

        ASSERT_TRUE (read.isValid()) << round;
        EXPECT_TRUE (read.isEquivalentTo (tree)) << round;
    }
}
} // namespace

// Text is read exactly when the framework would write its bytes back unchanged, which is what it
// writes for any text it holds; tried on every string of up to four bytes drawn from bytes that sit
// on the edges of each encoded form.
TEST (MalformedBlob, TextIsReadExactlyWhenTheWriterKeepsItsBytes)
{
    // Bytes around the limits of each UTF-8 lead and continuation form; the 18 of them give 111150
    // strings of one to four bytes.
    const std::vector<uint8_t> edges { 0x01, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc1,
                                       0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf8, 0xff };
    int accepted = 0;

    // Depth-first over every string of up to four edge bytes, changing one vector in place.
    std::function<void (std::vector<uint8_t>&)> tryAll = [&] (std::vector<uint8_t>& text)
    {
        // The empty string at the top of the recursion is skipped; only its extensions are
        // checked.
        if (! text.empty())
        {
            const auto* start = reinterpret_cast<const char*> (text.data());
            // The bytes become text the way the framework takes text from a stream, and are then
            // written back as a var.
            const juce::var held { juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + text.size())) };
            juce::MemoryOutputStream written;
            held.writeToStream (written);

            // The value as the reader expects a string: declared size, kind byte 5, the text bytes
            // and a terminator.
            const auto value = BlobBytes().number ((juce::int64) text.size() + 2).raw ({ 5 }).append (BlobBytes { text }).raw ({ 0 });
            // The writer keeps the bytes when its output matches that value byte for byte.
            const auto keeps = written.getDataSize() == value.bytes.size()
                            && std::equal (value.bytes.begin(), value.bytes.end(), static_cast<const uint8_t*> (written.getData()));
            const auto blob = withProperty (value).bytes;
            const auto read = StateBlob::isWellFormed (blob.data(), blob.size());

            // Failing cases print the text as hex.
            ASSERT_EQ (read, keeps) << juce::String::toHexString (text.data(), (int) text.size());
            accepted += read ? 1 : 0;
        }

        // Stops growing past four bytes, which bounds the recursion.
        if (text.size() < 4)
        {
            for (auto byte : edges)
            {
                text.push_back (byte);
                tryAll (text);
                text.pop_back();
            }
        }
    };

    std::vector<uint8_t> text;
    tryAll (text);
    // Makes sure that a good share of strings were taken, so the equality above is not met only by
    // refusing everything.
    EXPECT_GT (accepted, 1000);
}
