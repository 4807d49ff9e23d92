// A short, repeatable run of what the state-blob fuzzer does: the committed corpus, then seeded
// random and mutated blobs, all through setStateInformation of one processor.
#include "engine/StateTestSupport.h"
#include "fuzz/StateBlobInvariants.h"

#include <array>
#include <random>

namespace
{
// The folder comes from the VIVIRUZ3_TEST_FIXTURES path.
juce::File corpusFolder()
{
    return juce::File (VIVIRUZ3_TEST_FIXTURES).getChildFile ("blobs");
}

std::vector<juce::File> corpusFiles()
{
    auto files = corpusFolder().findChildFiles (juce::File::findFiles, false, "*.bin");
    // Sorted so the seed list has the same order on every machine; seeds are then picked by index
    // from the fixed random sequence.
    files.sort();
    return { files.begin(), files.end() };
}

std::vector<uint8_t> bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

// Changes that tend to turn a good blob into a hostile one: flipped bits, counts and sizes set to
// extremes, cuts, repeats and random bytes.
std::vector<uint8_t> mutate (std::vector<uint8_t> bytes, std::mt19937& random)
{
    // pick(n) gives a value in [0, n), and 0 when n is 0, so the modulo never divides by zero.
    auto pick = [&random] (size_t n) { return n == 0 ? size_t { 0 } : (size_t) random() % n; };

    // Between 1 and 4 changes per blob.
    for (auto rounds = 1 + pick (4); rounds-- > 0;)
    {
        // at may equal the size, an append position; the two byte-editing cases then skip.
        const auto at = pick (bytes.size() + 1);

        switch (pick (7))
        {
            case 0:
                if (at < bytes.size()) bytes[at] ^= (uint8_t) (1u << pick (8));
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = std::array<uint8_t, 6> { 0x00, 0x01, 0x7f, 0x80, 0xff, 0x04 }[pick (6)];
                break;
            case 2:
            {
                static const std::array<std::vector<uint8_t>, 4> extremes { std::vector<uint8_t> { 4, 0xff, 0xff, 0xff, 0x7f },
                                                                            std::vector<uint8_t> { 0x84, 0xff, 0xff, 0xff, 0x7f },
                                                                            std::vector<uint8_t> { 4, 0xff, 0xff, 0xff, 0xff },
                                                                            std::vector<uint8_t> { 7, 0xff } };
                // One of the fixed byte runs, inserted whole at at.
                const auto& extreme = extremes[pick (extremes.size())];
                bytes.insert (bytes.begin() + (std::ptrdiff_t) at, extreme.begin(), extreme.end());
                break;
            }
            case 3:
                // Cuts the blob at at.
                bytes.resize (at);
                break;
            case 4:
            {
                // The chunk never runs past the end: with 10 bytes and at = 7, min(64, 3) + 1 = 4,
                // so length is 0 to 3. It is then inserted 0 to 49 times.
                const auto length = pick (std::min<size_t> (64, bytes.size() - at) + 1);
                const std::vector<uint8_t> chunk (bytes.begin() + (std::ptrdiff_t) at, bytes.begin() + (std::ptrdiff_t) (at + length));
                for (auto copies = pick (50); copies-- > 0;)
                    bytes.insert (bytes.begin() + (std::ptrdiff_t) at, chunk.begin(), chunk.end());
                break;
            }
            case 5:
                // Erases from at a random count of bytes, up to the rest of the blob.
                bytes.erase (bytes.begin() + (std::ptrdiff_t) at, bytes.begin() + (std::ptrdiff_t) (at + pick (bytes.size() - at + 1)));
                break;
            default:
                // Up to 15 random bytes, each at its own random position.
                for (auto count = pick (16); count-- > 0;)
                    bytes.insert (bytes.begin() + (std::ptrdiff_t) pick (bytes.size() + 1), (uint8_t) random());
                break;
        }
    }

    return bytes;
}
} // namespace

class BlobCorpus : public ::testing::Test
{
protected:
    ReruderezAudioProcessor processor;

    // Any fault the invariant checker reports fails the test with what in the message. The return
    // value says whether the processor took the blob.
    bool feed (const std::vector<uint8_t>& bytes, const std::string& what)
    {
        bool accepted = false;
        const auto fault = StateBlobInvariants::feed (processor, bytes.data(), bytes.size(), accepted);
        EXPECT_EQ (fault, "") << what;
        return accepted;
    }
};

// Files named valid-* hold trees that must be read; every other file must change nothing.
TEST_F (BlobCorpus, EveryCorpusFileIsReadOrRefusedAsItsNameSays)
{
    const auto files = corpusFiles();
    // At least ten files, or the path is printed, which shows where the corpus was looked for.
    ASSERT_GE (files.size(), 10u) << corpusFolder().getFullPathName();

    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        // The file name's prefix alone decides whether the blob must be accepted.
        EXPECT_EQ (feed (bytesOf (file), name.toStdString()), name.startsWith ("valid-")) << name;
    }
}

TEST_F (BlobCorpus, SeededRandomAndMutatedBlobsKeepEveryInvariant)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const auto& file : corpusFiles())
        seeds.push_back (bytesOf (file));
    const auto own = StateTest::blobOf (processor);
    // The processor's own state is added as a seed, so at least one seed holds a tree it reads.
    seeds.emplace_back (static_cast<const uint8_t*> (own.getData()), static_cast<const uint8_t*> (own.getData()) + own.getSize());

    // The fixed seed 4242 makes the same 3000 blobs on every run.
    std::mt19937 random (4242);
    int accepted = 0;

    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> bytes;

        // Every tenth round, 300 in all, is pure noise of 0 to 255 bytes instead of a mutation.
        if (round % 10 == 0)
        {
            bytes.resize ((size_t) random() % 256);
            for (auto& b : bytes)
                b = (uint8_t) random();
        }
        else
        {
            bytes = mutate (seeds[(size_t) random() % seeds.size()], random);
        }

        if (feed (bytes, "round " + std::to_string (round)))
            ++accepted;

        // The loop stops at the first failure, so one fault does not repeat across thousands of
        // rounds.
        if (::testing::Test::HasFailure())
            break;
    }

    // Both ways must be exercised, or the run proves little.
    EXPECT_GT (accepted, 30);
    // 30 is 1% and 2700 is 90% of the 3000 rounds.
    EXPECT_LT (accepted, 2700);
}
