#include "engine/SoundTestSupport.h"

#include <cstring>
#include <functional>
#include <limits>
#include <pthread.h>
#include <thread>

namespace
{
const int allChoices[] = { 0, 1, 2, 3 };

bool equalBuffers (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            worst = std::max (worst, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));

    return worst;
}

// Runs a job on a new thread with the given stack size (std::thread cannot set one) and waits for it.
bool runOnThreadWithStack (size_t stackBytes, std::function<void()> job)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, stackBytes);

    pthread_t thread;
    const auto started = pthread_create (&thread, &attributes, [] (void* function) -> void*
    {
        (*static_cast<std::function<void()>*> (function))();
        return nullptr;
    }, &job);

    pthread_attr_destroy (&attributes);
    return started == 0 && pthread_join (thread, nullptr) == 0;
}

// Remembers every latency change and the thread it came from.
struct LatencyListener : juce::AudioProcessorListener
{
    std::vector<std::pair<int, std::thread::id>> changes;
    juce::AudioProcessor* processor = nullptr;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            changes.emplace_back (p->getLatencySamples(), std::this_thread::get_id());
    }
};
} // namespace

using BlockProcessing = SoundTest;

int expectedLatency (ReruderezAudioProcessor& p, int choice)
{
    return choice == 0 ? 0 : static_cast<int> (p.wetOversamplers[(size_t) choice - 1]->getLatencyInSamples());
}

TEST_F (BlockProcessing, LatencyFollowsTheChoiceAtPreparation)
{
    prepare (48000.0, 512);
    int previous = 0;

    for (int choice : allChoices)
    {
        setOversampling (choice);
        prepare (48000.0, 512);
        EXPECT_EQ (processor.currentOversamplingIndex, choice);
        EXPECT_EQ (processor.getLatencySamples(), expectedLatency (processor, choice)) << "choice " << choice;

        // Truncated, and more oversampling means more delay.
        if (choice > 0)
        {
            const float exact = processor.wetOversamplers[(size_t) choice - 1]->getLatencyInSamples();
            EXPECT_EQ (processor.getLatencySamples(), (int) std::floor (exact)) << exact;
            EXPECT_GE (processor.getLatencySamples(), previous);
            EXPECT_GT (processor.getLatencySamples(), 0);
            EXPECT_EQ (processor.dryOversamplers[(size_t) choice - 1]->getLatencyInSamples(),
                       processor.wetOversamplers[(size_t) choice - 1]->getLatencyInSamples());
        }

        previous = processor.getLatencySamples();
    }
}

TEST_F (BlockProcessing, ChangingTheChoiceSetsTheLatencyFromTheAudioThread)
{
    LatencyListener listener;
    processor.addListener (&listener);
    prepare (44100.0, 256);
    listener.changes.clear();

    const int sequence[] = { 1, 3, 3, 0, 2, 0 };
    std::vector<int> heard;

    for (int choice : sequence)
    {
        setOversampling (choice);
        std::thread::id audioThread;

        std::thread renderer ([&]
        {
            audioThread = std::this_thread::get_id();
            auto block = noise (2, 256, choice);
            process (block);
        });
        renderer.join();

        EXPECT_EQ (processor.currentOversamplingIndex, choice);
        EXPECT_EQ (processor.getLatencySamples(), expectedLatency (processor, choice));

        for (const auto& [latency, thread] : listener.changes)
        {
            EXPECT_EQ (thread, audioThread);
            heard.push_back (latency);
        }
        listener.changes.clear();
    }

    // The host hears of each actual change once.
    const std::vector<int> expected { expectedLatency (processor, 1), expectedLatency (processor, 3), 0,
                                      expectedLatency (processor, 2), 0 };
    EXPECT_EQ (heard, expected);
    processor.removeListener (&listener);
}

TEST_F (BlockProcessing, PowerOffPassesTheInputWithoutDelay)
{
    set ("poweR power", 0);
    setAllStages (true);
    set ("knob13", 12); set ("knob14", -12); set ("knob15", 30);

    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        setOversampling (choice);
        prepare (48000.0, 512);
        processor.outputLevelLeft.peak = 0.25f;

        const auto input = noise (2, 512, 11);
        auto block = input;
        process (block);

        EXPECT_TRUE (equalBuffers (block, input));
        EXPECT_EQ (processor.getLatencySamples(), expectedLatency (processor, choice));
        EXPECT_EQ (processor.outputLevelLeft.peak.load(), 0.25f);
    }
}

// With every stage off the wet path is the dry path: any mix gives the same signal, so the two
// paths are time-aligned and nothing comb-filters.
TEST_F (BlockProcessing, DryAndWetStayAligned)
{
    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        ReruderezAudioProcessor half, wetOnly;

        for (auto* p : { &half, &wetOnly })
        {
            setAllStages (*p, false);
            setParam (*p, "os", (float) choice);
            prepare (*p, 44100.0, 512);
            settleGains (*p);
        }

        setParam (half, "knob15", 50);
        settleGains (half);

        for (int blockIndex = 0; blockIndex < 4; ++blockIndex)
        {
            auto a = noise (2, 512, 100 + blockIndex);
            auto b = a;
            process (half, a);
            process (wetOnly, b);
            EXPECT_LT (maxDifference (a, b), 1.0e-6f) << "block " << blockIndex;
        }
    }
}

TEST_F (BlockProcessing, DryWetZeroIgnoresTheInputGain)
{
    setAllStages (true);
    set ("knob15", 0);
    set ("knob13", -12);
    prepare (44100.0, 512);
    settleGains();

    const auto input = noise (2, 512, 3);
    auto block = input;
    process (block);
    EXPECT_TRUE (equalBuffers (block, input));
}

TEST_F (BlockProcessing, FirstBlockFadesInOnceOnly)
{
    setAllStages (false);
    prepare (44100.0, 512);

    juce::AudioBuffer<float> ones (2, 512);
    std::vector<float> out;

    for (int i = 0; i < 3; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 512);
        process (ones);
        out.insert (out.end(), ones.getReadPointer (1), ones.getReadPointer (1) + 512);
    }

    // Input, wet and output gains all rise linearly over 882 samples; the dry gain stays 0.
    for (int n = 0; n < 1536; ++n)
    {
        const double ramp = std::min (1.0, (n + 1) / 882.0);
        ASSERT_NEAR (out[(size_t) n], ramp * ramp * ramp, 1.0e-4) << "sample " << n;
    }

    prepare (48000.0, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 512);
    process (ones);
    EXPECT_EQ (ones.findMinMax (0, 0, 512), juce::Range<float> (1.0f, 1.0f));
}

TEST_F (BlockProcessing, PeakEnvelopeFallsOverATenthOfASecond)
{
    setAllStages (false);
    prepare (44100.0, 8192);
    settleGains();

    juce::AudioBuffer<float> click (2, 4411);
    click.clear();
    click.setSample (0, 0, 1.0f);
    click.setSample (1, 0, -0.5f);
    process (click);

    EXPECT_NEAR (processor.outputLevelLeft.peak.load(), std::exp (-1.0), 1.0e-4);
    EXPECT_NEAR (processor.outputLevelRight.peak.load(), 0.5 * std::exp (-1.0), 1.0e-4);
}

// When oversampling, the followers step once per oversampled sample with the host-rate coefficient.
TEST_F (BlockProcessing, PeakEnvelopeFallsFasterWhenOversampling)
{
    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        ReruderezAudioProcessor p;
        setAllStages (p, false);
        setParam (p, "os", (float) choice);
        prepare (p, 44100.0, 8192);
        settleGains (p);

        auto loud = sine (2, 2048, 1000.0, 44100.0, 0.9f);
        process (p, loud);

        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        process (p, silence);
        const double before = p.outputLevelLeft.peak.load();

        const int length = 882;
        juce::AudioBuffer<float> more (2, length);
        more.clear();
        process (p, more);
        const double after = p.outputLevelLeft.peak.load();

        const double factor = choice == 0 ? 1.0 : (double) (1 << choice);
        EXPECT_NEAR (after / before, std::exp (-factor * length / 4410.0), 1.0e-3);
    }
}

TEST_F (BlockProcessing, DetectorHistoryCoversAboutThreeHundredMilliseconds)
{
    // However absurd the rate and block size a host prepares with, the history stops at 300 ms of one-sample
    // blocks at 768 kHz instead of sizing gigabytes.
    struct Case { double rate; int block; size_t length; };
    for (const auto c : { Case { 44100.0, 512, 25 }, Case { 48000.0, 512, 28 }, Case { 44100.0, 64, 206 },
                          Case { 768000.0, 1, 230400 }, Case { 1.0e9, 1, 230400 }, Case { 4294967295.0, 16, 230400 },
                          Case { 44100.0, 16384, 0 } })
    {
        prepare (c.rate, c.block);
        for (const auto& detector : processor.levelDetectors)
        {
            EXPECT_EQ (detector.history.size(), c.length) << c.rate << " Hz, " << c.block;
            EXPECT_EQ (detector.writeIndex, 0u);
        }
    }

    // With no history the block still processes.
    auto block = noise (2, 16384, 1);
    process (block);
    EXPECT_TRUE (allFinite (block));
}

TEST_F (BlockProcessing, EmptyBlockChangesNoLevel)
{
    prepare (44100.0, 512);
    auto block = noise (2, 512, 2);
    process (block);

    const float left = processor.outputLevelLeft.peak, right = processor.outputLevelRight.peak;
    const auto index = processor.levelDetectors[2].writeIndex;
    processor.levelDetectors[2].history[index] = 5.0f;

    juce::AudioBuffer<float> empty (2, 0);
    process (empty);

    EXPECT_EQ (processor.outputLevelLeft.peak.load(), left);
    EXPECT_EQ (processor.outputLevelRight.peak.load(), right);
    EXPECT_EQ (processor.levelDetectors[2].history[index], 0.0f);
    EXPECT_EQ (processor.levelDetectors[2].writeIndex, index + 1);
}

// A host block above the announced maximum runs in pieces: same output as the host sending pieces.
TEST_F (BlockProcessing, OversizedBlocksMatchTheSameAudioInPieces)
{
    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        ReruderezAudioProcessor whole, pieces;

        for (auto* p : { &whole, &pieces })
        {
            setAllStages (*p, true);
            setParam (*p, "knob7", 8);
            setParam (*p, "knob15", 70);
            setParam (*p, "os", (float) choice);
            prepare (*p, 48000.0, 64);
        }

        const auto input = noise (2, 1000, 21);
        auto big = input;
        process (whole, big);

        juce::AudioBuffer<float> joined (2, 1000);
        for (int start = 0; start < 1000; start += 64)
        {
            const int length = std::min (64, 1000 - start);
            juce::AudioBuffer<float> piece (2, length);
            for (int ch = 0; ch < 2; ++ch)
                piece.copyFrom (ch, 0, input, ch, start, length);
            process (pieces, piece);
            for (int ch = 0; ch < 2; ++ch)
                joined.copyFrom (ch, start, piece, ch, 0, length);
        }

        EXPECT_TRUE (equalBuffers (big, joined));
        EXPECT_TRUE (allFinite (big));
    }
}

// A host may announce, and send, a huge block. The audio thread's stack must not grow with it: a
// secondary thread on macOS has 512 KB. A million samples with every gain ramping, on a 256 KB stack
// (in a child process, so that an overflow fails this test alone).
TEST_F (BlockProcessing, HugeBlocksRunOnASmallStack)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    constexpr int length = 1 << 20;

    const auto run = [this]
    {
        setAllStages (true);
        set ("knob15", 60);
        prepare (48000.0, length);

        auto block = noise (2, length, 17);
        const bool ran = runOnThreadWithStack (256 * 1024, [&] { process (block); });
        std::_Exit (ran && allFinite (block) ? 0 : 1);
    };

    EXPECT_EXIT (run(), testing::ExitedWithCode (0), "");
}

// Pieces of a long block sound as the whole block did before it was cut: the same audio in host blocks
// short enough to run whole gives the same output, ramps included, and the level detector still gets one
// value per host block. The audio is a loud burst that ends in silence, so that cuts fall in its tail.
// Without oversampling every step runs sample by sample in time order: the same bits. The framework's
// oversamplers set state values below 1e-8 to zero at the end of each call, so with them a cut in the
// tail decides when a decaying state goes (while the burst plays, no state is near that threshold and
// the bits are the same). That changes a tail sample by about as much (the sections after it amplify it
// little at these settings) and may move its rounding by the last bit: 1e-7 (-140 dB) plus one unit in
// the last place bounds both, ten times what it comes to here. A real fault (a sample lost, doubled or
// out of order, a ramp restarted) is orders of magnitude above that.
TEST_F (BlockProcessing, LongBlocksSoundTheSameInPieces)
{
    constexpr int length = 4096, burstLength = 2000;
    const int pieceLengths[] = { 1000, 1, 2047, 1048 };

    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        ReruderezAudioProcessor whole, pieces;

        for (auto* p : { &whole, &pieces })
        {
            setAllStages (*p, true);
            setParam (*p, "knob13", 4);
            setParam (*p, "knob15", 70);
            setParam (*p, "os", (float) choice);
            prepare (*p, 48000.0, length);
        }

        // Every gain ramps from 0 through the first block after the first preparation.
        auto input = noise (2, length, 23, 1.0f);

        for (int ch = 0; ch < 2; ++ch)
            input.clear (ch, burstLength, length - burstLength);

        auto big = input;
        process (whole, big);

        juce::AudioBuffer<float> joined (2, length);
        int start = 0;

        for (int pieceLength : pieceLengths)
        {
            juce::AudioBuffer<float> piece (2, pieceLength);
            for (int ch = 0; ch < 2; ++ch)
                piece.copyFrom (ch, 0, input, ch, start, pieceLength);
            process (pieces, piece);
            for (int ch = 0; ch < 2; ++ch)
                joined.copyFrom (ch, start, piece, ch, 0, pieceLength);
            start += pieceLength;
        }

        ASSERT_EQ (start, length);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (big.getReadPointer (ch), joined.getReadPointer (ch), sizeof (float) * burstLength), 0)
                << "channel " << ch;

        if (choice == 0)
            EXPECT_TRUE (equalBuffers (big, joined));
        else
            for (int ch = 0; ch < 2; ++ch)
                for (int n = burstLength; n < length; ++n)
                {
                    const float expected = big.getSample (ch, n);
                    const float bound = 1.0e-7f + std::abs (expected) * std::numeric_limits<float>::epsilon();
                    ASSERT_NEAR (joined.getSample (ch, n), expected, bound) << "channel " << ch << " sample " << n;
                }

        EXPECT_EQ (whole.levelDetectors[2].writeIndex, 1u);
    }
}

TEST_F (BlockProcessing, ReleaseResourcesResetsOnlyTheFilters)
{
    setOversampling (2);
    prepare (48000.0, 256);
    auto block = noise (2, 256, 4);
    process (block);

    const int latency = processor.getLatencySamples();
    const float peak = processor.outputLevelLeft.peak;
    processor.releaseResources();

    EXPECT_EQ (processor.getLatencySamples(), latency);
    EXPECT_EQ (processor.currentOversamplingIndex, 2);
    EXPECT_EQ (processor.outputLevelLeft.peak.load(), peak);

    // At 4x the low and mid bands run on their double sections, the high and air bands on their float filters.
    for (auto stages : { processor.leftStages(), processor.rightStages() })
        for (auto stage : { FilterDesign::lowStage, FilterDesign::midStage, FilterDesign::highStage, FilterDesign::airStage })
            EXPECT_EQ (stages.process (stage, 0.0f), 0.0f) << "stage " << stage;
}

// Each block designs its filters for the rate the chain runs at: the host rate times the factor (in
// double precision where a stage runs in double at that rate).
TEST_F (BlockProcessing, FiltersAreDesignedForTheProcessingRate)
{
    set ("knob12", 30);
    set ("knob3", 2500);

    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        setOversampling (choice);
        prepare (48000.0, 256);
        auto block = noise (2, 256, 6);
        process (block);

        const double rate = 48000.0 * (choice == 0 ? 1 : (1 << choice));
        const auto s = processor.readChainSettings();
        const auto designs = [&] (auto value)
        {
            using Coefficients = juce::dsp::IIR::Coefficients<decltype (value)>;
            return std::pair { valuesOf (*Coefficients::makeHighPass (rate, 30.0f, 0.5f)),
                               valuesOf (*Coefficients::makePeakFilter (rate, 2500.0f, s.highBandQ, s.highBandGain)) };
        };
        const auto expected = [&] (FilterDesign::Stage stage)
        {
            const auto pair = processor.runsPrecise[stage] ? designs (double {}) : designs (float {});
            return stage == FilterDesign::lowCutStage ? pair.first : pair.second;
        };

        EXPECT_EQ (runningSection (processor, FilterDesign::lowCutStage, 1), expected (FilterDesign::lowCutStage));
        EXPECT_EQ (runningSection (processor, FilterDesign::highStage, 0), expected (FilterDesign::highStage));
    }
}

// Loud audio, then seconds without the chain or without the pair (another "os" choice, the power off, the host
// bypassing the plug-in), then both again on silence: nothing of the audio before comes out, on the processed
// side (mix 100) or the dry side (mix 0). The stages ring with boosted, narrow bands where their state is kept
// through the pause.
TEST_F (BlockProcessing, TakenUpAgainStartsFromSilence)
{
    struct WayAway
    {
        const char* name;
        bool stagesOn;
        std::function<void (juce::AudioBuffer<float>&)> pause;
    };

    const WayAway waysAway[] {
        { "os off", false, [this] (auto& silence) { setOversampling (0); process (silence); } },
        { "power off", true, [this] (auto& silence) { set ("poweR power", 0.0f); process (silence); } },
        { "host bypass", true, [this] (auto& silence)
            {
                juce::MidiBuffer midi;
                processor.processBlockBypassed (silence, midi);
            } },
    };

    for (const auto& way : waysAway)
        for (int choice : { 1, 2, 3 })
            for (float mix : { 100.0f, 0.0f })
            {
                SCOPED_TRACE (testing::Message() << way.name << ", choice " << choice << ", mix " << mix);
                setAllStages (way.stagesOn);
                set ("knob5", 10.0f); set ("knob9", 2.0f); set ("knob6", 10.0f); set ("knob10", 2.0f);
                set ("poweR power", 1.0f);
                set ("knob15", mix);
                setOversampling (choice);
                prepare (48000.0, 512);
                settleGains();

                auto loud = sine (2, 512, 100.0, 48000.0, 0.9f);
                process (loud);

                juce::AudioBuffer<float> silence (2, 512);

                for (int block = 0; block < 2 * 48000 / 512; ++block)
                {
                    silence.clear();
                    way.pause (silence);
                }

                set ("poweR power", 1.0f);
                setOversampling (choice);
                silence.clear();
                process (silence);

                EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
            }
}

// A new preparation starts the chain from rest: nothing of the audio before it rings on into silence.
TEST_F (BlockProcessing, PreparingAgainLeavesNothingRinging)
{
    setAllStages (true);
    set ("knob5", 10); set ("knob9", 2.0f);

    for (int choice : allChoices)
    {
        SCOPED_TRACE (choice);
        setOversampling (choice);
        prepare (44100.0, 512);

        auto loud = noise (2, 512, 8, 1.0f);
        process (loud);

        prepare (48000.0, 512);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        process (silence);

        EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
    }
}
