#include "engine/SoundTestSupport.h"

namespace
{
struct SwitchCase
{
    bool drivePost;
    bool driveType;
};

const SwitchCase switchCases[] = { { false, false }, { false, true }, { true, false }, { true, true } };
} // namespace

class ChainStages : public SoundTest
{
protected:
    void setBusyFilters()
    {
        set ("knob12", 70); set ("knob1", 150); set ("knob9", 0.6f); set ("knob5", 7.0f);
        set ("knob2", 500); set ("knob10", 1.5f); set ("knob6", -5.0f); set ("knob3", 3000);
        set ("knob11", 0.9f); set ("knob7", 6.0f); set ("knob4", 10000); set ("knob8", 4.0f);
        set ("knob16", 1.6f);
    }

    // Runs both channels of `input` through processChainSample and returns the outputs.
    juce::AudioBuffer<float> runChain (const juce::AudioBuffer<float>& input, double rate = 48000.0)
    {
        const auto s = processor.readChainSettings();
        processor.updateFilters (s, rate);
        juce::AudioBuffer<float> out (2, input.getNumSamples());

        for (int n = 0; n < input.getNumSamples(); ++n)
            for (int ch = 0; ch < 2; ++ch)
                out.setSample (ch, n, processor.processChainSample (ch, input.getSample (ch, n), s));

        return out;
    }
};

TEST_F (ChainStages, EveryStageOffPassesSamplesBitForBitAndFreezesTheFilters)
{
    setBusyFilters();
    const auto warmUp = noise (2, 500, 1);
    const auto whileOff = noise (2, 700, 2, 3.0f);
    const auto probe = noise (2, 300, 3);

    // At 384 kHz the low cut and the low and mid bands run on their double sections.
    for (double rate : { 48000.0, 384000.0 })
        for (const auto& c : switchCases)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, post " << c.drivePost << " scaled " << c.driveType);
            set ("prePost power", c.drivePost);
            set ("driveType power", c.driveType);

            // Reference: warm up, then the probe straight away.
            ReruderezAudioProcessor reference;
            for (auto* id : stageSwitches)
                reference.apvts->getParameter (id)->setValueNotifyingHost (1.0f);
            for (const auto& name : { "knob12", "knob1", "knob9", "knob5", "knob2", "knob10", "knob6", "knob3", "knob11", "knob7", "knob4", "knob8", "knob16", "prePost power", "driveType power" })
                reference.apvts->getParameter (name)->setValueNotifyingHost (processor.apvts->getParameter (name)->getValue());

            processor.releaseResources();
            setAllStages (true);
            runChain (warmUp, rate);

            setAllStages (false);
            const auto passed = runChain (whileOff, rate);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < whileOff.getNumSamples(); ++n)
                    ASSERT_EQ (passed.getSample (ch, n), whileOff.getSample (ch, n));

            setAllStages (true);
            const auto resumed = runChain (probe, rate);

            const auto rs = reference.readChainSettings();
            reference.updateFilters (rs, rate);
            for (int n = 0; n < warmUp.getNumSamples(); ++n)
                for (int ch = 0; ch < 2; ++ch)
                    reference.processChainSample (ch, warmUp.getSample (ch, n), rs);

            for (int n = 0; n < probe.getNumSamples(); ++n)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (resumed.getSample (ch, n), reference.processChainSample (ch, probe.getSample (ch, n), rs))
                        << "channel " << ch << " sample " << n;
        }
}

// Drive before the low cut, or after the air band; with the drive off, "prePost" changes nothing.
TEST_F (ChainStages, DrivePositionFollowsTheSwitches)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    setBusyFilters();
    setAllStages (false);
    set ("lcutswitcH power", 1);
    set ("aswitcH power", 1);
    set ("driveType power", 1);

    const auto input = noise (2, 400, 9, 2.0f);

    struct Case { bool driveOn, post; };
    for (const auto c : { Case { false, false }, Case { false, true }, Case { true, false }, Case { true, true } })
    {
        SCOPED_TRACE (testing::Message() << "drive " << c.driveOn << " post " << c.post);
        set ("dswitcH power", c.driveOn);
        set ("prePost power", c.post);
        processor.releaseResources();

        const auto s = processor.readChainSettings();
        juce::dsp::IIR::Filter<float> lowCut (Coefficients::makeHighPass (48000.0, s.lowCutFreq, 0.5f));
        juce::dsp::IIR::Filter<float> air (Coefficients::makeHighShelf (48000.0, s.airBandFreq, 0.2f, s.airBandGain));

        processor.updateFilters (s, 48000.0);

        for (int n = 0; n < input.getNumSamples(); ++n)
        {
            float x = input.getSample (0, n);
            if (c.driveOn && ! c.post)
                x = processor.applyDrive (x, s);
            x = air.processSample (lowCut.processSample (x));
            if (c.driveOn && c.post)
                x = processor.applyDrive (x, s);

            ASSERT_EQ (processor.processChainSample (0, input.getSample (0, n), s), x) << "sample " << n;
        }
    }
}

// A stage that moves between its float filter and its double section when the rate changes takes its
// running state along, as every filter keeps its state across a change of rate. At 48 kHz the low cut
// and the low and mid bands run in float, at 384 kHz in double. With silence in, a section's first
// output is its first state value, and its second output plus a1 times the first is its second state
// value: both read the same after the move as without it.
TEST_F (ChainStages, MovingBetweenFloatAndDoubleCarriesTheState)
{
    setBusyFilters();
    const auto warmUp = noise (1, 2000, 1, 2.0f);

    struct Moving { FilterDesign::Stage stage; const char* onSwitch; };
    const Moving stages[] = { { FilterDesign::lowCutStage, "lcutswitcH power" }, { FilterDesign::lowStage, "lswitcH power" },
                              { FilterDesign::midStage, "mswitcH power" } };

    for (const auto& moving : stages)
        for (const auto& [from, to] : { std::pair { 48000.0, 384000.0 }, std::pair { 384000.0, 48000.0 } })
        {
            const auto stage = moving.stage;
            const auto* onSwitch = moving.onSwitch;
            SCOPED_TRACE (testing::Message() << onSwitch << " from " << from << " Hz to " << to << " Hz");
            ReruderezAudioProcessor moved, stayed;

            for (auto* p : { &moved, &stayed })
            {
                for (auto* parameter : processor.getParameters())
                    p->getParameters()[parameter->getParameterIndex()]->setValueNotifyingHost (parameter->getValue());
                setAllStages (*p, false);
                setParam (*p, onSwitch, 1.0f);
            }

            const auto s = moved.readChainSettings();

            for (auto* p : { &moved, &stayed })
            {
                p->releaseResources();
                p->updateFilters (s, from);
                for (int n = 0; n < warmUp.getNumSamples(); ++n)
                    p->processChainSample (0, warmUp.getSample (0, n), s);
            }

            moved.updateFilters (s, to);
            ASSERT_NE (moved.runsPrecise[stage], stayed.runsPrecise[stage]);

            const auto stateSeen = [&] (ReruderezAudioProcessor& p)
            {
                const double first = p.processChainSample (0, 0.0f, s);
                const double second = p.processChainSample (0, 0.0f, s);
                return std::pair { first, second + runningSection (p, stage, 0)[3] * first };
            };

            const auto [movedFirst, movedSecond] = stateSeen (moved);
            const auto [stayedFirst, stayedSecond] = stateSeen (stayed);

            ASSERT_NE (stayedFirst, 0.0);
            EXPECT_EQ (movedFirst, stayedFirst);
            EXPECT_NEAR (movedSecond, stayedSecond, 1.0e-5 * (1.0 + std::abs (stayedFirst)));
        }
}

// A band at 0 dB is flat: the signal passes to within float rounding.
TEST_F (ChainStages, BandsAtZeroDecibelsAreTransparent)
{
    setAllStages (false);
    for (auto* id : { "lswitcH power", "mswitcH power", "hswitcH power", "aswitcH power" })
        set (id, 1);

    const auto input = noise (2, 2000, 4);
    const auto out = runChain (input);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_NEAR (out.getSample (ch, n), input.getSample (ch, n), 1.0e-5f);
}

// A mono stream runs only the Left filters; the Right ones keep the state that preparing left them, float
// filters and double sections alike (at 8x the low cut and the low and mid bands run in double).
TEST_F (ChainStages, MonoLeavesTheRightFiltersAsPrepared)
{
    useMono();
    setBusyFilters();
    setAllStages (true);

    for (int choice : { 0, 3 })
    {
        SCOPED_TRACE (choice);
        setOversampling (choice);
        prepare (48000.0, 256);

        auto block = noise (1, 256, 5);
        process (block);

        auto right = processor.rightStages();

        for (size_t stage = 0; stage < FilterDesign::numStages; ++stage)
        {
            if (processor.runsPrecise[stage])
            {
                EXPECT_EQ (right.precise[stage].s1, 0.0) << "stage " << stage;
                EXPECT_EQ (right.precise[stage].s2, 0.0) << "stage " << stage;
                continue;
            }

            auto& filter = *right.filters[stage];
            juce::dsp::IIR::Filter<float> fresh (new juce::dsp::IIR::Coefficients<float> (*filter.coefficients));

            for (int n = 0; n < 64; ++n)
            {
                const float x = n == 0 ? 1.0f : 0.0f;
                ASSERT_EQ (filter.processSample (x), fresh.processSample (x)) << "stage " << stage << " sample " << n;
            }
        }

        EXPECT_GT (processor.outputLevelLeft.peak.load(), 0.0f);
        EXPECT_EQ (processor.outputLevelRight.peak.load(), 0.0f);
    }
}

// processBlock runs the chain a stage at a time over short runs; every switch setting must give, bit for
// bit, what the chain gives one sample at a time, in stereo and in mono.
TEST_F (ChainStages, BlockPathEqualsTheChainSampleBySample)
{
    setBusyFilters();
    const auto input = noise (2, 700, 12, 2.0f);
    const char* filterSwitches[] = { "lcutswitcH power", "lswitcH power", "mswitcH power", "hswitcH power", "aswitcH power" };

    // At 384 kHz the low cut and the low and mid bands run on their double sections.
    for (double rate : { 48000.0, 384000.0 })
        for (int drive = 0; drive < 8; ++drive)
            for (int filters = 0; filters < 32; filters += 3)
                for (int channels : { 1, 2 })
                {
                    SCOPED_TRACE (testing::Message() << rate << " Hz, drive on " << (drive & 1) << " post " << ((drive >> 1) & 1)
                                                     << " scaled " << ((drive >> 2) & 1) << ", filters " << filters << ", "
                                                     << channels << " channels");
                    ReruderezAudioProcessor blockwise, samplewise;

                    for (auto* p : { &blockwise, &samplewise })
                    {
                        for (const auto& id : { "knob12", "knob1", "knob9", "knob5", "knob2", "knob10", "knob6", "knob3", "knob11", "knob7", "knob4", "knob8", "knob16" })
                            p->apvts->getParameter (id)->setValueNotifyingHost (processor.apvts->getParameter (id)->getValue());

                        setParam (*p, "dswitcH power", (float) (drive & 1));
                        setParam (*p, "prePost power", (float) ((drive >> 1) & 1));
                        setParam (*p, "driveType power", (float) ((drive >> 2) & 1));
                        for (int stage = 0; stage < 5; ++stage)
                            setParam (*p, filterSwitches[stage], (float) ((filters >> stage) & 1));

                        prepare (*p, 48000.0, 700);
                    }

                    const auto s = blockwise.readChainSettings();
                    blockwise.updateFilters (s, rate);
                    samplewise.updateFilters (s, rate);

                    juce::AudioBuffer<float> buffer (channels, input.getNumSamples());
                    for (int ch = 0; ch < channels; ++ch)
                        buffer.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());

                    juce::dsp::AudioBlock<float> block (buffer);
                    blockwise.processChainBlock (block, s);

                    for (int n = 0; n < input.getNumSamples(); ++n)
                        for (int ch = 0; ch < channels; ++ch)
                            ASSERT_EQ (buffer.getSample (ch, n), samplewise.processChainSample (ch, input.getSample (ch, n), s))
                                << "channel " << ch << " sample " << n;
                }
}
