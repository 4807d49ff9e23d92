// setStateInformation on a tree of 100,000 parameter children as the framework writes it, and on the
// costliest blobs that the state reader accepts, at 1, 4 and 16 MB. Prints milliseconds per load
// (`walk_ms`: the reader's own check alone) and the heap that the loaded state holds per byte of blob.
#include "engine/PluginProcessor.h"
#include "engine/PresetFileReader.h"
#include "engine/StateBlobReader.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Bytes of the framework's binary value-tree format.
struct Blob
{
    std::vector<uint8_t> bytes;

    Blob& text (const std::string& s)
    {
        for (const auto c : s)
            bytes.push_back ((uint8_t) c);
        bytes.push_back (0);
        return *this;
    }

    Blob& number (uint32_t value)
    {
        std::vector<uint8_t> digits;
        for (; value > 0; value >>= 8)
            digits.push_back ((uint8_t) value);
        bytes.push_back ((uint8_t) digits.size());
        bytes.insert (bytes.end(), digits.begin(), digits.end());
        return *this;
    }

    Blob& raw (std::initializer_list<uint8_t> values)
    {
        bytes.insert (bytes.end(), values);
        return *this;
    }
};

// Short names, all different: "a", ..., "9", "ab", ...
std::string shortName (int index)
{
    static const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name;
    do
    {
        name += letters[(size_t) (index % (int) letters.size())];
        index /= (int) letters.size();
    } while (index > 0);
    return name;
}

enum Kind
{
    tinyChildren,      // children with a one-letter type and nothing else: the most trees per byte
    propertiesAtLimit, // trees with as many different properties as allowed: each is looked up among the others
    distinctNames,     // as many different names as allowed, then children using them in turn
    longDistinctNames, // the same with names that share a long start, so that every comparison is long
    voidArray,         // one array of empty values: the most values per byte
    arrayOfArrays,     // one array of empty arrays
    shortStrings       // one array of one-letter texts
};

const char* kindName (int kind)
{
    static const char* names[] = { "tiny children", "properties at the limit", "different names at the limit",
                                   "long different names at the limit", "array of empty values",
                                   "array of empty arrays", "array of one-letter texts" };
    return names[kind];
}

// One array holding count copies of an element.
Blob arrayBlob (size_t count, std::initializer_list<uint8_t> element)
{
    Blob elements;
    elements.number ((uint32_t) count);
    for (size_t i = 0; i < count; ++i)
        elements.raw (element);

    Blob blob;
    blob.text ("Viviruz3").number (1).text ("p").number ((uint32_t) elements.bytes.size() + 1).raw ({ 7 });
    blob.bytes.insert (blob.bytes.end(), elements.bytes.begin(), elements.bytes.end());
    return blob.number (0);
}

Blob childrenBlob (const std::vector<std::string>& types, size_t count)
{
    Blob blob;
    blob.text ("Viviruz3").number (0).number ((uint32_t) count);
    for (size_t i = 0; i < count; ++i)
        blob.text (types[i % types.size()]).number (0).number (0);
    return blob;
}

Blob hostileBlob (int kind, size_t size)
{
    switch (kind)
    {
        case tinyChildren:
            return childrenBlob ({ "a" }, size / 4);

        case propertiesAtLimit:
        {
            const auto perTree = StateBlob::maxPropertiesPerTree - 4;
            const auto numTrees = size / ((size_t) perTree * 4);
            Blob blob;
            blob.text ("Viviruz3").number (0).number ((uint32_t) numTrees);
            for (size_t t = 0; t < numTrees; ++t)
            {
                blob.text ("t").number ((uint32_t) perTree);
                for (int p = 0; p < perTree; ++p)
                    blob.text (shortName (p)).number (0);
                blob.number (0);
            }
            return blob;
        }

        case distinctNames:
        case longDistinctNames:
        {
            // In falling order, so that the framework inserts each new name in front of all the others.
            const std::string start (kind == longDistinctNames ? 200 : 0, 'x');
            std::vector<std::string> types;
            for (int i = StateBlob::maxDistinctNames - 6; i > 0; --i)
                types.push_back (start + juce::String (i).paddedLeft ('0', 5).toStdString());
            return childrenBlob (types, size / (start.size() + 8));
        }

        case voidArray:     return arrayBlob (size, { 0 });
        case arrayOfArrays: return arrayBlob (size / 4, { 1, 2, 7, 0 });
        default:            return arrayBlob (size / 5, { 1, 3, 5, 'a', 0 });
    }
}

Blob manyParameterChildren (int count)
{
    juce::ValueTree tree ("Viviruz3");
    for (int i = 0; i < count; ++i)
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", "knob" + juce::String (1 + i % 16) }, { "value", 0.5 } }), nullptr);

    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    const auto* data = static_cast<const uint8_t*> (stream.getData());
    return { { data, data + stream.getDataSize() } };
}

// Large blocks are mapped apart from the heap's arena.
double heapInUse()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

void load (benchmark::State& state, const Blob& blob)
{
    ReruderezAudioProcessor processor;
    const auto& bytes = blob.bytes;
    const auto small = manyParameterChildren (1);

    if (bytes.size() > (size_t) PresetFile::maxSize || ! StateBlob::isWellFormed (bytes.data(), bytes.size()))
    {
        state.SkipWithError ("the blob is refused");
        return;
    }

    double walkSeconds = 0.0, heldBytes = 0.0;

    for (auto _ : state)
    {
        // Every load starts from a small state and an emptied name pool, as the first load of a blob would.
        state.PauseTiming();
        processor.setStateInformation (small.bytes.data(), (int) small.bytes.size());
        juce::StringPool::getGlobalPool().garbageCollect();
        const auto heapBefore = heapInUse();
        const auto walkStarted = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (StateBlob::isWellFormed (bytes.data(), bytes.size()));
        walkSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - walkStarted).count();
        state.ResumeTiming();

        processor.setStateInformation (bytes.data(), (int) bytes.size());

        state.PauseTiming();
        heldBytes += heapInUse() - heapBefore;
        state.ResumeTiming();
    }

    const auto loads = (double) state.iterations();
    state.counters["walk_ms"] = walkSeconds * 1000.0 / loads;
    state.counters["heap_per_byte"] = heldBytes / loads / (double) bytes.size();
    state.counters["blob_MB"] = (double) bytes.size() / (1024.0 * 1024.0);
}

void loadManyParameterChildren (benchmark::State& state)
{
    load (state, manyParameterChildren ((int) state.range (0)));
}

void loadHostileBlob (benchmark::State& state)
{
    // A few bytes short of the megabytes, so that the largest stays within the size limit of a host's state.
    const auto kind = (int) state.range (0);
    load (state, hostileBlob (kind, ((size_t) state.range (1) << 20) - 64));
    state.SetLabel (kindName (kind));
}
} // namespace

BENCHMARK (loadManyParameterChildren)->ArgName ("children")->Arg (100000)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (loadHostileBlob)->ArgNames ({ "kind", "MB" })->ArgsProduct ({ benchmark::CreateDenseRange (0, 6, 1), { 1, 4, 16 } })
    ->Unit (benchmark::kMillisecond)->Iterations (3);
