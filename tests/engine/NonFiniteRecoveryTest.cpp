#include "engine/SoundTestSupport.h"
#include "support/NonFiniteValues.h"

#include <limits>

class NonFiniteRecovery : public SoundTest
{
protected:
    void setLoudest()
    {
        setAllStages (true);
        set ("knob13", 12); set ("knob14", 12);
        for (auto* id : { "knob5", "knob6", "knob7", "knob8" })
            set (id, 10);
        for (auto* id : { "knob9", "knob10", "knob11" })
            set (id, 2.0f);
        set ("knob15", 50);
    }
};

// A bad block must not poison what follows: the next finite block comes out finite.
TEST_F (NonFiniteRecovery, FiniteAgainWithinTheNextBlock)
{
    setLoudest();

    for (int choice : { 0, 1, 2, 3 })
        for (const auto& bad : nonFiniteValues)
            for (bool wholeBlock : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "os " << choice << " " << bad.name << (wholeBlock ? " whole block" : " one sample"));
                setOversampling (choice);
                prepare (44100.0, 256);

                auto poisoned = noise (2, 256, 1);
                if (wholeBlock)
                    poisoned.applyGain (bad.value);
                else
                    poisoned.setSample (0, 255, bad.value);
                process (poisoned);

                for (int i = 0; i < 3; ++i)
                {
                    auto next = noise (2, 256, 2 + i);
                    process (next);
                    EXPECT_TRUE (allFinite (next)) << "block " << i;
                }

                EXPECT_TRUE (std::isfinite (processor.outputLevelLeft.peak.load()));
                EXPECT_TRUE (std::isfinite (processor.outputLevelRight.peak.load()));
            }
}

// Huge but finite input, all boosts at the top: the output may clip to silence but is never NaN or inf.
TEST_F (NonFiniteRecovery, FiniteInputNeverGivesNonFiniteOutput)
{
    setLoudest();

    for (int choice : { 0, 1, 2, 3 })
        for (float amplitude : { 1.0f, 1.0e6f, 1.0e30f, std::numeric_limits<float>::max() })
            for (bool drive : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "os " << choice << " amplitude " << amplitude << " drive " << drive);
                set ("dswitcH power", drive);
                setOversampling (choice);
                prepare (44100.0, 256);
                settleGains();

                for (int i = 0; i < 4; ++i)
                {
                    auto block = noise (2, 256, 10 + i, amplitude);
                    process (block);
                    ASSERT_TRUE (allFinite (block)) << "block " << i;
                }
            }
}

// Random settings across the whole parameter space at rates from 8 kHz (64 kHz at 8x) up to 768 kHz.
TEST_F (NonFiniteRecovery, RandomSettingsAtEveryRateStayFinite)
{
    juce::Random random (1234);
    auto& parameters = processor.getParameters();

    for (double rate : { 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 96000.0, 192000.0, 384000.0, 768000.0 })
        for (int trial = 0; trial < 6; ++trial)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, trial " << trial);

            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());
            set ("poweR power", 1);

            // 8x at 768 kHz would run the chain at over 6 MHz; keep oversampling to the usual rates.
            if (rate > 192000.0)
                setOversampling (0);

            prepare (rate, 512);

            for (int i = 0; i < 3; ++i)
            {
                auto block = noise (2, 512, trial * 10 + i, 1.0f);
                process (block);
                ASSERT_TRUE (allFinite (block)) << "block " << i;
            }
        }
}

// Finite input that overflows inside the chain leaves NaN in the filter, oversampler and envelope states.
// The output is silenced for that block, and the states are cleared so that sound returns with the next.
TEST_F (NonFiniteRecovery, SoundReturnsInTheBlockAfterAnOverflow)
{
    setLoudest();
    set ("dswitcH power", 0);

    for (int choice : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (testing::Message() << "os " << choice);
        setOversampling (choice);
        prepare (44100.0, 256);
        settleGains();

        auto overflowing = noise (2, 256, 1, std::numeric_limits<float>::max());
        process (overflowing);
        ASSERT_TRUE (allFinite (overflowing));

        auto next = noise (2, 256, 2, 0.01f);
        process (next);
        EXPECT_TRUE (allFinite (next));

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (next.getMagnitude (ch, 0, 256), 0.01f) << "channel " << ch;

        // The meters follow the new sound too, instead of holding a NaN the overflow left in them.
        for (auto* level : { &processor.outputLevelLeft, &processor.outputLevelRight })
        {
            EXPECT_TRUE (std::isfinite (level->peak.load()));
            EXPECT_GT (level->peak.load(), 0.0f);
        }
    }
}

// A bad input sample counts as silence: the block comes out as if the host had sent 0 there, instead
// of losing everything after it.
TEST_F (NonFiniteRecovery, BadInputSamplesActAsSilence)
{
    for (int choice : { 0, 1, 2, 3 })
        for (const auto& bad : nonFiniteValues)
        {
            SCOPED_TRACE (testing::Message() << "os " << choice << " " << bad.name);
            ReruderezAudioProcessor withBad, withSilence;

            for (auto* p : { &withBad, &withSilence })
            {
                setAllStages (*p, true);
                setParam (*p, "knob15", 50);
                setParam (*p, "os", (float) choice);
                prepare (*p, 44100.0, 256);
            }

            auto silent = noise (2, 256, 5);
            silent.setSample (0, 10, 0.0f);
            silent.setSample (1, 200, 0.0f);

            auto poisoned = silent;
            poisoned.setSample (0, 10, bad.value);
            poisoned.setSample (1, 200, bad.value);

            process (withBad, poisoned);
            process (withSilence, silent);

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 256; ++n)
                    ASSERT_EQ (poisoned.getSample (ch, n), silent.getSample (ch, n)) << "channel " << ch << " sample " << n;
        }
}
