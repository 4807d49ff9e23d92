// A host can hand any parameter NaN or infinity. Whatever the way in, the chain never sees it, the sound goes
// on, and the state saved afterwards loads back whole.
#include "engine/SoundTestSupport.h"
#include "engine/StateTestSupport.h"
#include "support/NonFiniteValues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The wrappers and the state object call setValueNotifyingHost; a bare setValue tells no listener.
enum class Way { notifyingHost, bareSetValue };

// What a parameter holds after a non-finite value: NaN leaves it as it was, infinity takes it to that end of
// its range. NaN on the choice is the exception: the framework's class takes it as the first choice.
float expectedAfter (juce::AudioProcessorParameter& parameter, float nonFinite, float before)
{
    if (! std::isnan (nonFinite))
        return nonFinite > 0.0f ? 1.0f : 0.0f;

    return dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr ? 0.0f : before;
}

// A legal normalised value away from the default, so that keeping it cannot be mistaken for a reset.
float awayFromDefault (juce::RangedAudioParameter& parameter)
{
    const auto target = parameter.getDefaultValue() < 0.5f ? 0.83f : 0.17f;
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (target));
}

// What the chain reads and the state saves, by parameter ID.
std::map<juce::String, float> rawValues (ReruderezAudioProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*p).getParameterID();
        values[id] = processor.apvts->getRawParameterValue (id)->load();
    }

    return values;
}

bool allValuesFinite (const std::map<juce::String, float>& values)
{
    return std::all_of (values.begin(), values.end(), [] (const auto& entry) { return std::isfinite (entry.second); });
}
} // namespace

class NonFiniteParameterValue : public SoundTest
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    // Drive on and the low band raised, so that a restore which loses them shows.
    static void setSession (ReruderezAudioProcessor& p)
    {
        setParam (p, "dswitcH power", 1.0f);
        setParam (p, "knob5", 6.0f);
    }

    // A sine through a few blocks: finite, and well above silence once a gain that power on starts has risen.
    static void expectSound (ReruderezAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer;

        for (int block = 0; block < 3; ++block)
        {
            buffer = sine (2, blockSize, 1000.0, rate);
            process (p, buffer);
            ASSERT_TRUE (allFinite (buffer)) << "block " << block;
        }

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (buffer.getRMSLevel (ch, 0, blockSize), 0.05f) << "channel " << ch;
    }
};

TEST_F (NonFiniteParameterValue, EveryParameterKeepsTheSoundAndTheSavedStateLoadsBackWhole)
{
    const auto numParameters = processor.getParameters().size();
    ASSERT_EQ (numParameters, 26);

    for (const auto way : { Way::notifyingHost, Way::bareSetValue })
        for (int index = 0; index < numParameters; ++index)
            for (const auto& nonFinite : nonFiniteValues)
            {
                ReruderezAudioProcessor source;
                auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*source.getParameters()[index]);
                SCOPED_TRACE (testing::Message() << parameter.getParameterID() << " at " << nonFinite.name
                                                 << (way == Way::notifyingHost ? " through setValueNotifyingHost" : " through setValue"));

                setSession (source);
                parameter.setValueNotifyingHost (awayFromDefault (parameter));
                const auto before = parameter.getValue();
                prepare (source, rate, blockSize);
                settleGains (source);

                if (way == Way::notifyingHost)
                    parameter.setValueNotifyingHost (nonFinite.value);
                else
                    static_cast<juce::AudioProcessorParameter&> (parameter).setValue (nonFinite.value);

                EXPECT_EQ (parameter.getValue(), expectedAfter (parameter, nonFinite.value, before));
                EXPECT_TRUE (allValuesFinite (rawValues (source)));
                expectSound (source);

                ReruderezAudioProcessor restored;
                const auto blob = StateTest::blobOf (source);
                restored.setStateInformation (blob.getData(), (int) blob.getSize());
                EXPECT_EQ (rawValues (restored), rawValues (source));
            }
}

// Hosts set parameters from their audio thread while the message thread sets them too (an attachment, a
// restore). However the stores interleave, once both are done the value, what the chain reads and the saved
// state are finite, and the state loads back whole.
TEST_F (NonFiniteParameterValue, ThreadsSettingNaNAndValuesTogetherLeaveAFiniteValue)
{
    setSession (processor);
    prepare (rate, blockSize);
    settleGains();

    auto& midGain = param ("knob6");
    constexpr int numBlocks = 400;
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<bool> nonFiniteOutput { false };

    std::thread audio ([&]
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            midGain.setValueNotifyingHost (block % 2 == 0 ? notANumber : 0.25f);

            auto buffer = sine (2, blockSize, 1000.0, rate);
            process (processor, buffer);
            nonFiniteOutput = nonFiniteOutput || ! allFinite (buffer);
            ++blocksProcessed;
        }
    });

    for (int i = 0; blocksProcessed < numBlocks; ++i)
        midGain.setValueNotifyingHost (i % 3 == 0 ? notANumber : (i % 3 == 1 ? 0.75f : -infinity));

    audio.join();

    EXPECT_FALSE (nonFiniteOutput);
    EXPECT_TRUE (std::isfinite (midGain.getValue()));
    EXPECT_TRUE (allValuesFinite (rawValues (processor)));

    ReruderezAudioProcessor restored;
    const auto blob = StateTest::blobOf (processor);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (rawValues (restored), rawValues (processor));
}
