// The built VST3 and LV2 as a host sees them, loaded with JUCE's own hosting classes.

#include "HostParameterTable.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace
{
using HostParameters::parameterTable;

constexpr auto vst3 = "VST3";
constexpr auto lv2 = "LV2";

juce::String parameterName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (1024);
}

// Loads the built plug-in of one format, as a host does after scanning its folder.
class HostedPluginTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (isLv2())
        {
            // Installed for this (temporary) user, as the set-up script installs it: the LV2 host loads
            // ~/.lv2 once when it is created. Loading a second folder later leaks inside its RDF library.
            const auto userFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2");
            const auto link = userFolder.getChildFile ("Viviruz3.lv2");
            ASSERT_TRUE (userFolder.createDirectory());
            ASSERT_TRUE (link.exists() || juce::File (VIVIRUZ3_LV2_BUNDLE).createSymbolicLink (link, false));

            formatManager.addFormat (new juce::LV2PluginFormat());
            formatManager.getFormat (0)->findAllTypesForFile (descriptions, VIVIRUZ3_LV2_URI);
        }
        else
        {
            formatManager.addFormat (new juce::VST3PluginFormat());
            formatManager.getFormat (0)->findAllTypesForFile (descriptions, VIVIRUZ3_VST3_BUNDLE);
        }

        ASSERT_EQ (descriptions.size(), 1);

        juce::String error;
        instance = formatManager.createPluginInstance (*descriptions[0], 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    void TearDown() override
    {
        instance.reset();
    }

    bool isLv2() const { return juce::String (GetParam()) == lv2; }

    // Every parameter but the bypass switch that the host side adds for its own use.
    juce::Array<juce::AudioProcessorParameter*> pluginParameters() const
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* parameter : instance->getParameters())
            if (parameter != instance->getBypassParameter())
                result.add (parameter);
        return result;
    }

    juce::AudioProcessorParameter* parameterNamed (const char* name) const
    {
        for (auto* parameter : pluginParameters())
            if (parameterName (*parameter) == name)
                return parameter;

        return nullptr;
    }

    juce::AudioPluginFormatManager formatManager;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_P (HostedPluginTest, IsAnEffectNamedViviruz3)
{
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Viviruz3");
    EXPECT_EQ (instance->getName(), "Viviruz3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

// The plug-in has no bypass of its own: the one extra parameter is the host-side bypass switch.
TEST_P (HostedPluginTest, PublishesTheTableOfParametersWithNamesAndDefaults)
{
    ASSERT_NE (instance->getBypassParameter(), nullptr);
    EXPECT_EQ (instance->getParameters().size(), (int) std::size (parameterTable) + 1);

    const auto parameters = pluginParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (parameterTable));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& row = parameterTable[index];

        // LV2 parameters have no order (the manifest test checks ours); JUCE's host lists them by URI.
        auto* parameter = isLv2() ? nullptr : parameters[index];
        for (auto* candidate : parameters)
            if (isLv2() && parameterName (*candidate) == row.name)
                parameter = candidate;

        ASSERT_NE (parameter, nullptr) << row.name;
        EXPECT_EQ (parameterName (*parameter), row.name) << "index " << index;

        // The LV2 manifest carries real ranges without the skew, so hosts place the default linearly.
        const auto expectedDefault = isLv2() ? (row.defaultValue - row.start) / (row.end - row.start)
                                             : row.normalisedDefault;
        EXPECT_NEAR (parameter->getDefaultValue(), expectedDefault, 1.0e-3f) << row.name;
        EXPECT_NEAR (parameter->getValue(), expectedDefault, 1.0e-3f) << row.name;
    }
}

// A host lists the values of a switch or a choice by their texts, and picking a text selects its value.
TEST_P (HostedPluginTest, ShowsTheTextOfEverySwitchAndChoiceValue)
{
    for (const auto& row : parameterTable)
    {
        const auto texts = HostParameters::valueTexts (row.kind);
        if (texts.empty())
            continue;

        auto* parameter = parameterNamed (row.name);
        ASSERT_NE (parameter, nullptr) << row.name;

        const auto lastIndex = (float) (texts.size() - 1);
        for (size_t index = 0; index < texts.size(); ++index)
        {
            const auto normalised = (float) index / lastIndex;
            EXPECT_EQ (parameter->getText (normalised, 1024), juce::String (texts[index]))
                << row.name << " at " << index;
            EXPECT_NEAR (parameter->getValueForText (texts[index]), normalised, 1.0e-4f)
                << row.name << ": " << texts[index];
        }
    }
}

// Through the host's own parameter, the oversampling choice reaches the audio and the reported latency.
TEST_P (HostedPluginTest, ProcessesAudioAndReportsTheOversamplingLatency)
{
    constexpr int blockSize = 512;
    auto* oversampling = parameterNamed ("OverSampling");
    ASSERT_NE (oversampling, nullptr);

    oversampling->setValueNotifyingHost (1.0f / 3.0f);
    instance->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.0576f * (float) (block * blockSize + i)));

        instance->processBlock (buffer, midi);
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto range = buffer.findMinMax (channel, 0, blockSize);
        EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));
        EXPECT_GT (range.getEnd() - range.getStart(), 0.1f) << "channel " << channel;
    }

    // The plug-in reports the change from the audio thread; a VST3 host takes the new latency on its
    // message thread, so give that a moment as a running host would.
    for (int wait = 0; wait < 50 && instance->getLatencySamples() == 0; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_GT (instance->getLatencySamples(), 0);
    instance->releaseResources();
}

// A host can hand any parameter NaN or infinity (automation gone wrong): the sound goes on, and the state saved
// afterwards loads into another instance with every other setting as it was.
TEST_P (HostedPluginTest, NonFiniteValueKeepsTheSoundAndTheSavedState)
{
    constexpr int blockSize = 512;
    juce::String error;
    auto restored = formatManager.createPluginInstance (*descriptions[0], 48000.0, blockSize, error);
    ASSERT_NE (restored, nullptr) << error;

    juce::MemoryBlock defaults;
    restored->getStateInformation (defaults);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto runSine = [&] (juce::AudioPluginInstance& plugin)
    {
        for (int block = 0; block < 4; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.5f * std::sin (0.0576f * (float) (block * blockSize + i)));

            plugin.processBlock (buffer, midi);
        }
    };

    instance->prepareToPlay (48000.0, blockSize);
    restored->prepareToPlay (48000.0, blockSize);

    // Drive on and the low band raised, so that a restore which loses them shows.
    parameterNamed ("dswitcH Power")->setValueNotifyingHost (1.0f);
    parameterNamed ("LBandGain")->setValueNotifyingHost (0.8f);
    runSine (*instance);
    juce::MemoryBlock session;
    instance->getStateInformation (session);

    std::map<juce::String, float> sessionValues;
    for (auto* parameter : pluginParameters())
        sessionValues[parameterName (*parameter)] = parameter->getValue();

    for (auto* parameter : pluginParameters())
        for (const auto nonFinite : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE (testing::Message() << parameterName (*parameter) << " at " << nonFinite);
            instance->setStateInformation (session.getData(), (int) session.getSize());

            parameter->setValueNotifyingHost (nonFinite);
            runSine (*instance);

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto range = buffer.findMinMax (channel, 0, blockSize);
                EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));
                EXPECT_GT (range.getEnd() - range.getStart(), 0.1f) << "channel " << channel;
            }

            juce::MemoryBlock saved;
            instance->getStateInformation (saved);
            restored->setStateInformation (defaults.getData(), (int) defaults.getSize());
            restored->setStateInformation (saved.getData(), (int) saved.getSize());
            // An LV2 plug-in tells its host the restored values from its next block.
            runSine (*restored);

            for (auto* other : restored->getParameters())
            {
                if (other == restored->getBypassParameter())
                    continue;

                // NaN leaves the parameter as it was; infinity takes it to that end of its range.
                const auto name = parameterName (*other);
                EXPECT_TRUE (std::isfinite (other->getValue())) << name;
                if (name != parameterName (*parameter) || std::isnan (nonFinite))
                {
                    EXPECT_NEAR (other->getValue(), sessionValues.at (name), 1.0e-4f) << name;
                }
            }
        }

    instance->releaseResources();
    restored->releaseResources();
}

//==============================================================================
struct LayoutRow
{
    const char* format;
    juce::AudioChannelSet input, output;
    bool accepted;
};

class HostedLayoutTest : public HostedPluginTest {};

TEST_P (HostedLayoutTest, AcceptsOnlyTheExpectedLayouts)
{
    static const LayoutRow rows[] = {
        // VST3 hosts negotiate the arrangement with the plug-in's own rule. (A disabled bus cannot be probed
        // this way: the host switches it off apart from the arrangement, which keeps its last layout.)
        { vst3, juce::AudioChannelSet::mono(),       juce::AudioChannelSet::mono(),       true },
        { vst3, juce::AudioChannelSet::stereo(),     juce::AudioChannelSet::stereo(),     true },
        { vst3, juce::AudioChannelSet::mono(),       juce::AudioChannelSet::stereo(),     false },
        { vst3, juce::AudioChannelSet::stereo(),     juce::AudioChannelSet::mono(),       false },
        { vst3, juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), false },
        { vst3, juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
        // LV2 ports are fixed in the manifest: the default stereo pair is all there is.
        { lv2,  juce::AudioChannelSet::stereo(),     juce::AudioChannelSet::stereo(),     true },
        { lv2,  juce::AudioChannelSet::mono(),       juce::AudioChannelSet::mono(),       false },
        { lv2,  juce::AudioChannelSet::mono(),       juce::AudioChannelSet::stereo(),     false },
        { lv2,  juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), false },
    };

    for (const auto& row : rows)
    {
        if (juce::String (row.format) != GetParam())
            continue;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.input);
        layout.outputBuses.add (row.output);

        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), row.accepted)
            << row.input.getDescription() << " -> " << row.output.getDescription();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::Values (vst3, lv2));
INSTANTIATE_TEST_SUITE_P (Formats, HostedLayoutTest, ::testing::Values (vst3, lv2));

//==============================================================================
// The LV2 manifest lists the parameters as the table orders them; JUCE writes a space in an ID as "_20".
TEST (Lv2ManifestTest, ListsTheWritableParametersInTableOrder)
{
    const auto manifest = juce::File (VIVIRUZ3_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    const auto writable = manifest.fromFirstOccurrenceOf ("patch:writable", false, false)
                                  .upToFirstOccurrenceOf (";", false, false);

    juce::StringArray listed;
    listed.addTokens (writable, ",", {});
    listed.trim();
    listed.removeEmptyStrings();

    juce::StringArray expected;
    for (const auto& row : parameterTable)
        expected.add ("plug:" + juce::String (row.id).replace (" ", "_20"));

    EXPECT_EQ (listed, expected);
}
