// processBlock against the same block written plainly: the chain one sample at a time through
// processChainSample, the framework's gains, oversamplers and block sum, the followers stepped after
// every sample. A long seeded run with parameter changes, odd block sizes, bad input and fresh
// preparations must give the same bits everywhere: output, latency, envelopes, meters and detector.
#include "engine/SoundTestSupport.h"

#include <cstring>
#include <limits>
#include <sstream>

namespace
{
using Replacing = juce::dsp::ProcessContextReplacing<float>;

// Turns NaN and infinity into silence; returns whether there was any.
bool silenceNonFinite (juce::dsp::AudioBlock<float>& block)
{
    // Each sample is checked, even after the first bad one is found, so every NaN and infinity in
    // the block becomes zero; the flag only records that at least one was replaced.
    bool found = false;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t n = 0; n < block.getNumSamples(); ++n)
            if (! std::isfinite (block.getSample ((int) ch, (int) n)))
            {
                block.setSample ((int) ch, (int) n, 0.0f);
                found = true;
            }

    return found;
}

// Both channels (or the one) of a block through the chain sample by sample, each follower stepped
// right after its channel's sample; the meters get the envelopes at the end.
void runChainSampleBySample (ReruderezAudioProcessor& p, juce::dsp::AudioBlock<float>& block, const ChainSettings& s)
{
    // At most two channels run the chain, with follower 0 for the left and follower 1 for the
    // right; any further channel in the block passes through untouched.
    const auto numChannels = std::min<size_t> (block.getNumChannels(), 2);

    // Samples are the outer loop and channels the inner one, so each follower takes its channel's
    // output as soon as that sample is made.
    for (size_t n = 0; n < block.getNumSamples(); ++n)
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getChannelPointer (ch);
            data[n] = p.processChainSample ((int) ch, data[n], s);
            p.envelopeFollowers[ch]->process (data[n]);
        }

    // The meters take the follower envelopes after the last sample only; a mono block leaves the
    // right meter where it was.
    p.outputLevelLeft.peak = p.envelopeFollowers[0]->envelope;

    if (numChannels == 2)
        p.outputLevelRight.peak = p.envelopeFollowers[1]->envelope;
}

// Takes one chunk no longer than the prepared block size through the steps below, adding channel
// 0's squared samples to `squares` for the level detector.
void referenceChunk (ReruderezAudioProcessor& p, juce::dsp::AudioBlock<float> block, int choice,
                     const ChainSettings& s, double& squares)
{
    // Bad input is zeroed before the dry copy is taken, so neither the dry path nor the wet path
    // carries it.
    silenceNonFinite (block);

    // The dry view spans only the chunk's channels and samples of p.dryBuffer, so that buffer must
    // hold at least that many.
    auto dry = juce::dsp::AudioBlock<float> (p.dryBuffer)
                   .getSubsetChannelBlock (0, block.getNumChannels())
                   .getSubBlock (0, block.getNumSamples());
    dry.copyFrom (block);

    p.inputGain.process (Replacing (block));

    // Only channel 0 counts, measured after the input gain and before the chain; the sum runs
    // across every chunk of the block.
    for (size_t n = 0; n < block.getNumSamples(); ++n)
        squares += block.getSample (0, (int) n) * block.getSample (0, (int) n);

    // Choices 1 to 3 use oversampler pair choice - 1; choice 0 or -1 runs the chain at the base
    // rate.
    if (choice >= 1 && choice <= 3)
    {
        auto& dryOversampler = *p.dryOversamplers[(size_t) choice - 1];
        auto& wetOversampler = *p.wetOversamplers[(size_t) choice - 1];

        // The dry path goes up and back down through its own oversampler without the chain; its
        // upsampled block is unused, and processSamplesDown writes the result back into dry.
        dryOversampler.processSamplesUp (dry);
        auto up = wetOversampler.processSamplesUp (block);
        runChainSampleBySample (p, up, s);
        wetOversampler.processSamplesDown (block);
        dryOversampler.processSamplesDown (dry);
    }
    else
    {
        runChainSampleBySample (p, block, s);
    }

    // The mix is dry * (1 - wet) + block * wet, and only then the output gain.
    p.dryGain.process (Replacing (dry));
    p.wetGain.process (Replacing (block));
    block.add (dry);
    p.outputGain.process (Replacing (block));

    // Any non-finite output is zeroed, and the processor is told to reset after it.
    if (silenceNonFinite (block))
        p.resetAfterNonFiniteOutput();
}

// Mirrors processBlock step for step, but runs the chain through runChainSampleBySample instead of
// the block path.
void referenceProcessBlock (ReruderezAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numOutputs = p.getTotalNumOutputChannels();

    // Output channels that have no matching input are cleared; for example, with mono in and
    // stereo out, channel 1 is cleared.
    for (auto ch = p.getTotalNumInputChannels(); ch < std::min (numOutputs, buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // Unprepared, the buffer leaves as it came, apart from the cleared channels.
    if (p.preparedBlockSize == 0)
        return;

    const float rawChoice = p.oversamplingParam->load();
    // Out-of-range values map to -1: 4.0 and -1.0 become -1, while 2.7 truncates to 2.
    const int choice = rawChoice > -1.0f && rawChoice < 4.0f ? (int) rawChoice : -1;
    const bool poweredOn = p.powerParam->load() != 0.0f;
    // True on the first powered block after a block in which the chain did not run.
    const bool resumes = poweredOn && ! p.chainRanLastBlock;
    // The chosen oversampler pair starts fresh when the choice changes or the chain resumes.
    const bool pairTakenUp = choice != p.currentOversamplingIndex || resumes;

    if (choice != p.currentOversamplingIndex)
    {
        p.setLatencyForChoice (choice);
        p.currentOversamplingIndex = choice;
    }

    if (resumes)
        p.resetFilters();

    if (pairTakenUp && choice >= 1 && choice <= 3)
    {
        p.wetOversamplers[(size_t) choice - 1]->reset();
        p.dryOversamplers[(size_t) choice - 1]->reset();
    }

    // This is recorded before the power check below, so a powered-off block marks the chain as not
    // run.
    p.chainRanLastBlock = poweredOn;

    const auto s = p.readChainSettings();
    // Percent to fraction: 25 gives a wet gain of 0.25 and a dry gain of 0.75.
    const float wet = p.dryWetParam->load() / 100.0f;
    // Gains are set even when power is off, so they hold current values when power returns.
    p.inputGain.setGainLinear (juce::Decibels::decibelsToGain (p.inputGainParam->load()));
    p.outputGain.setGainLinear (juce::Decibels::decibelsToGain (p.outputGainParam->load()));
    p.wetGain.setGainLinear (wet);
    p.dryGain.setGainLinear (1.0f - wet);

    // Powered off, the samples, followers, meters and detector are all left untouched.
    if (p.powerParam->load() == 0.0f)
        return;

    // Designed afresh for every block, whatever the last design was made from.
    const double factor = choice >= 1 && choice <= 3 ? (double) (1 << choice) : 1.0;
    p.lastDesign = {};
    // The design rate is the base rate times 2^choice; for example, choice 3 at 48 kHz designs at
    // 384 kHz.
    p.updateFilters (s, factor * p.getSampleRate());

    // With no channel to run, the function returns before pushing anything to the detector.
    const auto numChannels = std::min ({ buffer.getNumChannels(), numOutputs, p.dryBuffer.getNumChannels() });

    if (numChannels <= 0)
        return;

    const auto whole = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numChannels);
    const auto numSamples = buffer.getNumSamples();
    double squares = 0.0;

    // Splits the block into chunks of the prepared size: 1300 samples prepared at 512 go as 512,
    // 512 and 276.
    for (int start = 0; start < numSamples; start += p.preparedBlockSize)
        referenceChunk (p, whole.getSubBlock ((size_t) start, (size_t) std::min (p.preparedBlockSize, numSamples - start)),
                        choice, s, squares);

    // RMS of channel 0 over the whole block, pushed as its square; a zero-length block pushes 0.
    const auto rms = numSamples > 0 ? (float) std::sqrt (squares / (double) numSamples) : 0.0f;
    p.levelDetectors[2].push (rms * rms);
}

// Compares bit patterns, so +0 and -0 differ and a NaN matches only an identical NaN, unlike ==.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Where the two processors first part, if they do.
std::string firstDifference (const ReruderezAudioProcessor& p, const ReruderezAudioProcessor& reference,
                             const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& expected)
{
    // Checks samples, then latency, meters, followers and detector, and reports the first
    // mismatch; an empty string means everything matched.
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int n = 0; n < out.getNumSamples(); ++n)
            if (! sameBits (out.getSample (ch, n), expected.getSample (ch, n)))
            {
                std::ostringstream message;
                // hexfloat prints the exact value, so a difference of one unit in the last place
                // shows.
                message << "channel " << ch << " sample " << n << ": " << std::hexfloat << out.getSample (ch, n)
                        << " instead of " << expected.getSample (ch, n);
                return message.str();
            }

    if (p.getLatencySamples() != reference.getLatencySamples())
        return "latency";

    if (! sameBits (p.outputLevelLeft.peak, reference.outputLevelLeft.peak)
        || ! sameBits (p.outputLevelRight.peak, reference.outputLevelRight.peak))
        return "meter peaks";

    for (size_t i = 0; i < p.envelopeFollowers.size(); ++i)
    {
        const auto& a = *p.envelopeFollowers[i];
        const auto& b = *reference.envelopeFollowers[i];

        if (! sameBits (a.envelope, b.envelope) || ! sameBits (a.input, b.input) || ! sameBits (a.coefficient, b.coefficient))
            return "envelope follower " + std::to_string (i);
    }

    const auto& detector = p.levelDetectors[2];
    const auto& expectedDetector = reference.levelDetectors[2];

    // The detector matches only if its write position and every history byte agree.
    if (detector.writeIndex != expectedDetector.writeIndex || detector.history.size() != expectedDetector.history.size()
        || std::memcmp (detector.history.data(), expectedDetector.history.data(), detector.history.size() * sizeof (float)) != 0)
        return "level detector";

    return {};
}

// One run: its sample rate, its channel count and the seed of its random sequence.
struct RunCase
{
    double rate;
    int channels;
    int seed;
};

// Google Test uses this to print the parameter in failure messages.
void PrintTo (const RunCase& c, std::ostream* out)
{
    *out << c.rate << " Hz, " << c.channels << " channels, seed " << c.seed;
}

// Processing rates above 64 kHz run the low cut and the low band in double, above 128 kHz the mid band too,
// and above 768 kHz (192 kHz at 8x) the high band as well; at 22.05 kHz the top frequencies sit at the limit.
const RunCase runCases[] = { { 44100.0, 2, 1 }, { 48000.0, 1, 2 }, { 96000.0, 2, 3 },
                             { 192000.0, 2, 4 }, { 192000.0, 1, 5 }, { 22050.0, 2, 6 } };

// Two processors receive identical parameter changes, preparations and inputs: `optimised` goes
// through processBlock and `reference` through referenceProcessBlock; the seeded random source
// makes each run repeatable.
class BlockReference : public SoundTest, public testing::WithParamInterface<RunCase>
{
protected:
    ReruderezAudioProcessor optimised, reference;
    juce::Random random { GetParam().seed };
    int preparedSize = 512;

    // Always optimised first, then reference; any random value is drawn once, before the call, so
    // both get the same.
    void forBoth (const std::function<void (ReruderezAudioProcessor&)>& step)
    {
        step (optimised);
        step (reference);
    }

    void setNormalised (const juce::String& id, float value)
    {
        forBoth ([&] (ReruderezAudioProcessor& p) { p.apvts->getParameter (id)->setValueNotifyingHost (value); });
    }

    void setNormalised (int index, float value)
    {
        forBoth ([&] (ReruderezAudioProcessor& p) { p.getParameters()[index]->setValueNotifyingHost (value); });
    }

    void prepareBoth()
    {
        // 512 is listed twice, giving it 2 chances in 8.
        static constexpr int sizes[] = { 1, 31, 64, 256, 512, 512, 1024, 3000 };
        preparedSize = sizes[random.nextInt (std::size (sizes))];
        forBoth ([&] (ReruderezAudioProcessor& p) { prepare (p, GetParam().rate, preparedSize); });
    }

    // Mostly small moves: a switch, the drive's type or place, "os", power, a knob; now and then everything.
    void changeParameters()
    {
        static constexpr const char* switches[] = { "dswitcH power", "lcutswitcH power", "lswitcH power", "mswitcH power",
                                                    "hswitcH power", "aswitcH power", "prePost power", "driveType power" };
        const auto numParameters = optimised.getParameters().size();
        // The odds are 20% a switch, 10% "os", 4% power, 16% one random parameter, 3% all of them,
        // and 47% nothing.
        const auto roll = random.nextInt (100);

        if (roll < 20)
            setNormalised (switches[random.nextInt (std::size (switches))], random.nextBool() ? 1.0f : 0.0f);
        else if (roll < 30)
            setNormalised ("os", (float) random.nextInt (4) / 3.0f);
        else if (roll < 34)
            setNormalised ("poweR power", random.nextInt (3) == 0 ? 0.0f : 1.0f);
        else if (roll < 50)
            setNormalised (random.nextInt (numParameters), random.nextFloat());
        else if (roll < 53)
        {
            for (int index = 0; index < numParameters; ++index)
                setNormalised (index, random.nextFloat());

            // After randomising everything, power is forced on so the run still processes.
            setNormalised ("poweR power", 1.0f);
        }
    }

    int nextBlockSize()
    {
        // Sizes: 5% are 0, 5% are 1, 20% exactly the prepared size, 10% from prepared + 1 to 3 *
        // prepared + 1, 3% from 2049 to 4048, and the rest from 2 up to 2 + max(64, min(prepared,
        // 700)) - 1; prepared at 1 gives 2 to 65.
        const auto roll = random.nextInt (100);

        if (roll < 5) return 0;
        if (roll < 10) return 1;
        if (roll < 30) return preparedSize;
        if (roll < 40) return preparedSize + 1 + random.nextInt (2 * preparedSize + 1);
        if (roll < 43) return 2049 + random.nextInt (2000);
        return 2 + random.nextInt (std::max (64, std::min (preparedSize, 700)));
    }

    // Noise at levels from below the smallest normal float to overflow, sometimes silence, NaN or infinity.
    juce::AudioBuffer<float> nextInput (int length)
    {
        static constexpr float levels[] = { 0.5f, 1.0f, 4.0f, 1.0e-3f, 1.0e-36f, 0.0f, 3.0e38f };
        // Nine blocks in ten are at 0.5; the tenth takes a level from the table.
        const auto level = random.nextInt (10) == 0 ? levels[random.nextInt (std::size (levels))] : 0.5f;
        auto buffer = noise (GetParam().channels, length, random.nextInt(), level);

        // One non-empty block in twenty gets a single NaN or infinity at a random channel and
        // sample.
        if (length > 0 && random.nextInt (20) == 0)
        {
            static constexpr float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity() };
            buffer.setSample (random.nextInt (buffer.getNumChannels()), random.nextInt (length), bad[random.nextInt (3)]);
        }

        return buffer;
    }
};

std::string describe (const testing::TestParamInfo<RunCase>& info)
{
    // Gives names such as "44100Hz_stereo"; the two 192 kHz cases differ only by mono or stereo.
    return std::to_string ((int) info.param.rate) + "Hz_" + (info.param.channels == 1 ? "mono" : "stereo");
}
} // namespace

TEST_P (BlockReference, ProcessBlockEqualsThePlainBlockBitForBit)
{
    if (GetParam().channels == 1)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        forBoth ([&] (ReruderezAudioProcessor& p) { ASSERT_TRUE (p.setBusesLayout (layout)); });
    }

    // Every stage is on before the first preparation.
    forBoth ([] (ReruderezAudioProcessor& p) { setAllStages (p, true); });
    prepareBoth();

    for (int blockIndex = 0; blockIndex < 600; ++blockIndex)
    {
        changeParameters();

        // About one block in fifty re-prepares with a new size; otherwise about one in a hundred
        // releases resources first.
        if (random.nextInt (50) == 0)
            prepareBoth();
        else if (random.nextInt (100) == 0)
            forBoth ([] (ReruderezAudioProcessor& p) { p.releaseResources(); });

        const auto input = nextInput (nextBlockSize());
        // Both processors get copies of the same input.
        auto out = input, expected = input;
        juce::MidiBuffer midi;
        optimised.processBlock (out, midi);
        referenceProcessBlock (reference, expected);

        const auto difference = firstDifference (optimised, reference, out, expected);
        // The failure names the block, its length and the oversampling choice, so the run can be
        // traced with the same seed.
        ASSERT_TRUE (difference.empty()) << "block " << blockIndex << " of " << input.getNumSamples() << " samples, os "
                                         << reference.currentOversamplingIndex << ": " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, BlockReference, testing::ValuesIn (runCases), describe);
