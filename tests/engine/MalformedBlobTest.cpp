#include "engine/StateBlobReader.h"
#include "engine/StateTestSupport.h"

#include <random>

using namespace StateTest;

namespace
{
constexpr int hugeCount = 0x7fffffff;

// One node of the given type with a single property "p" whose value bytes follow.
BlobBytes withProperty (const BlobBytes& value)
{
    return BlobBytes().text ("Viviruz3").number (1).text ("p").append (value).number (0);
}

// A chain of nested nodes, each with one child, ending in a leaf.
BlobBytes nested (int levels)
{
    BlobBytes blob;
    for (int i = 1; i < levels; ++i)
        blob.node ("n", 1);
    return blob.node ("n", 0);
}

// An array var holding another array, levels deep, the innermost one empty.
BlobBytes nestedArrays (int levels)
{
    BlobBytes inner = BlobBytes().number (2).raw ({ 7 }).number (0);
    for (int i = 1; i < levels; ++i)
    {
        BlobBytes payload = BlobBytes().number (1).append (inner);
        inner = BlobBytes().number ((juce::int64) payload.bytes.size() + 1).raw ({ 7 }).append (payload);
    }
    return inner;
}

BlobBytes manyProperties (int count)
{
    BlobBytes blob = BlobBytes().text ("Viviruz3").number (count);
    for (int i = 0; i < count; ++i)
        blob.text (("p" + std::to_string (i)).c_str()).number (0);
    return blob.number (0);
}

struct BlobCase
{
    const char* name;
    BlobBytes blob;
    bool accepted;
};

void PrintTo (const BlobCase& c, std::ostream* os) { *os << c.name; }

std::vector<BlobCase> blobCases()
{
    const auto validValue = BlobBytes().number (5).raw ({ 1, 42, 0, 0, 0 });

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
        { "more named items than the limit", manyProperties (StateBlob::maxNamedItems), false },

        { "smallest tree of another type", BlobBytes().node ("x", 0), true },
        { "tree followed by stray bytes", BlobBytes().node ("Viviruz3", 0).raw ({ 0xff, 0x04, 0xff }), true },
        { "nodes nested to the limit", nested (StateBlob::maxDepth), true },
        { "arrays nested to the limit", withProperty (nestedArrays (StateBlob::maxDepth - 1)), true },
        { "named items up to the limit", manyProperties (StateBlob::maxNamedItems - 1), true },
        { "value of an unknown kind is skipped", withProperty (BlobBytes().number (4).raw ({ 42, 1, 2, 3 })), true },
        { "count written with spare bytes", BlobBytes().text ("Viviruz3").raw ({ 4, 0, 0, 0, 0 }).number (0), true },
    };
}

class MalformedBlob : public ::testing::TestWithParam<BlobCase> {};

TEST_P (MalformedBlob, IsRefusedWithoutTouchingTheStateOrReadAsAWhole)
{
    const auto& blobCase = GetParam();
    const auto& bytes = blobCase.blob.bytes;

    ReruderezAudioProcessor processor;
    setParameter (processor, "knob3", 2500.0f);
    const auto stateBefore = processor.apvts->state;
    const auto blobBefore = blobOf (processor);

    processor.setStateInformation (bytes.data(), (int) bytes.size());

    if (blobCase.accepted)
    {
        // The state object adds a child for every parameter that the new tree lacks.
        auto state = processor.apvts->state.createCopy();
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType ("PARAM"))
                state.removeChild (i, nullptr);

        EXPECT_TRUE (state.isEquivalentTo (juce::ValueTree::readFromData (bytes.data(), bytes.size())));
        EXPECT_FLOAT_EQ (processor.highBandFreqParam->load(), 1000.0f);
    }
    else
    {
        EXPECT_EQ (processor.apvts->state, stateBefore);
        EXPECT_EQ (blobOf (processor), blobBefore);
        EXPECT_FLOAT_EQ (processor.highBandFreqParam->load(), 2500.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, MalformedBlob, ::testing::ValuesIn (blobCases()),
                          [] (const auto& info)
                          {
                              auto name = juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

TEST (MalformedBlob, EveryProperPrefixOfARealBlobIsRefused)
{
    ReruderezAudioProcessor processor;
    const auto blob = blobOf (processor);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());

    ASSERT_TRUE (StateBlob::isWellFormed (bytes, blob.getSize()));
    for (size_t length = 0; length < blob.getSize(); ++length)
        EXPECT_FALSE (StateBlob::isWellFormed (bytes, length)) << length;
}

// Whatever the framework's writer produces must come back whole, or saved projects would be lost.
TEST (MalformedBlob, EveryTreeTheWriterProducesIsReadBackEquivalent)
{
    std::mt19937 random (20261212);
    auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };

    std::function<juce::var (int)> makeValue = [&] (int depth) -> juce::var
    {
        switch (pick (depth > 3 ? 8 : 9))
        {
            case 0:  return {};
            case 1:  return pick (1000000) - 500000;
            case 2:  return (juce::int64) random() << 20;
            case 3:  return pick (2) == 0;
            case 4:  return pick (100000) / 7.0;
            case 5:  return juce::String ("text ") + juce::String (pick (1000)) + juce::String (juce::CharPointer_UTF8 (" \xc3\xa9\xe2\x82\xac"));
            case 6:  return juce::String();
            // Not empty: the framework compares two empty blocks with memcmp on null pointers.
            case 7:  { juce::MemoryBlock block ((size_t) (1 + pick (40))); block.fillWith ((juce::uint8) pick (256)); return block; }
            default: { juce::Array<juce::var> items; for (int i = pick (4); --i >= 0;) items.add (makeValue (depth + 1)); return items; }
        }
    };

    std::function<juce::ValueTree (int)> makeTree = [&] (int depth)
    {
        juce::ValueTree tree ("T" + juce::String (pick (5)));
        for (int i = pick (5); --i >= 0;)
            tree.setProperty ("p" + juce::String (pick (20)), makeValue (0), nullptr);
        for (int i = depth < 4 ? pick (4) : 0; --i >= 0;)
            tree.appendChild (makeTree (depth + 1), nullptr);
        return tree;
    };

    for (int round = 0; round < 300; ++round)
    {
        const auto tree = makeTree (1);
        const auto blob = blobOf (tree);
        const auto read = StateBlob::read (blob.getData(), blob.getSize());

        ASSERT_TRUE (read.isValid()) << round;
        EXPECT_TRUE (read.isEquivalentTo (tree)) << round;
    }
}
} // namespace
