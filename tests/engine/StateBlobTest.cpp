#include "engine/StateTestSupport.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace StateTest;

namespace
{
const juce::Identifier currentPreset { "Current_Selected_Preset" }, presetModified { "Preset_Has_Been_Modified" };

// A legal value away from the parameter's default, in the parameter's own units.
float valueAwayFromDefault (const juce::RangedAudioParameter& p)
{
    const auto target = p.getDefaultValue() < 0.5f ? 0.83f : 0.17f;
    return p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (target)));
}

void restore (ReruderezAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}
} // namespace

// Unless a test runs the message loop, the state object's timer never copies a value into the tree:
// every change below is one made "immediately before the save".
TEST (StateBlob, EveryParameterChangedJustBeforeTheSaveSurvivesTheRoundTrip)
{
    ReruderezAudioProcessor source;
    std::map<juce::String, float> expected;

    for (auto* p : source.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
        expected[ranged.getParameterID()] = valueAwayFromDefault (ranged);
        setParameter (source, ranged.getParameterID(), expected[ranged.getParameterID()]);
    }

    ASSERT_EQ (expected.size(), 26u);
    ASSERT_NE (expected, defaultValues (source));

    ReruderezAudioProcessor restored;
    restore (restored, blobOf (source));

    const auto actual = parameterValues (restored);
    for (const auto& [id, value] : expected)
    {
        EXPECT_FLOAT_EQ (actual.at (id), value) << id;
        EXPECT_FLOAT_EQ (restored.apvts->getRawParameterValue (id)->load(), value) << id;
    }
}

TEST (StateBlob, AChangeAfterAnEarlierSaveIsInTheNextBlob)
{
    ReruderezAudioProcessor source;
    setParameter (source, "knob6", 4.0f);
    blobOf (source);
    setParameter (source, "knob6", -7.5f);

    ReruderezAudioProcessor restored;
    restore (restored, blobOf (source));

    EXPECT_FLOAT_EQ (restored.midBandGainParam->load(), -7.5f);
}

// Hosts save from threads of their own, so saving calls no listener of the tree (the editor's preset box is
// one); the state object's timer still copies the value into the tree, on the message thread.
TEST (StateBlob, SavingCallsNoListenerOfTheTreeAndTheTimerStillCopiesThePendingValue)
{
    struct Recorder : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override { heard.add (property.toString()); }
        juce::StringArray heard;
    };

    ReruderezAudioProcessor processor;
    Recorder recorder;
    processor.apvts->state.addListener (&recorder);
    setParameter (processor, "knob6", 4.0f);

    EXPECT_FLOAT_EQ ((float) treeOf (blobOf (processor)).getChildWithProperty ("id", "knob6")["value"], 4.0f);
    EXPECT_EQ (recorder.heard.joinIntoString (" "), "");

    const auto liveValue = [&] { return processor.apvts->state.getChildWithProperty ("id", "knob6")["value"]; };
    for (int i = 0; i < 100 && (float) liveValue() != 4.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FLOAT_EQ ((float) liveValue(), 4.0f);
    EXPECT_EQ (recorder.heard.joinIntoString (" "), "value");
    processor.apvts->state.removeListener (&recorder);
}

TEST (StateBlob, PresetNameAndModifiedFlagTravelInTheBlob)
{
    ReruderezAudioProcessor source;
    source.apvts->state.setProperty (currentPreset, "Warm Bus", nullptr);
    source.apvts->state.setProperty (presetModified, true, nullptr);

    ReruderezAudioProcessor restored;
    restore (restored, blobOf (source));

    EXPECT_EQ (restored.apvts->state[currentPreset].toString(), "Warm Bus");
    EXPECT_TRUE ((bool) restored.apvts->state[presetModified]);
}

TEST (StateBlob, TreeOfAnotherRootTypeReplacesStateAndResetsUnlistedParameters)
{
    ReruderezAudioProcessor processor;
    setParameter (processor, "knob1", 120.0f);
    setParameter (processor, "poweR power", 0.0f);

    juce::ValueTree foreign ("SomethingElse");
    foreign.appendChild (juce::ValueTree ("PARAM", { { "id", "knob5" }, { "value", 3.5 } }), nullptr);
    restore (processor, blobOf (foreign));

    auto expected = defaultValues (processor);
    expected["knob5"] = 3.5f;

    EXPECT_TRUE (processor.apvts->state.hasType ("SomethingElse"));
    EXPECT_EQ (parameterValues (processor), expected);
}

TEST (StateBlob, BlobWithoutPresetPropertiesLeavesThemAbsent)
{
    ReruderezAudioProcessor processor;
    ASSERT_TRUE (processor.apvts->state.hasProperty (currentPreset));

    juce::ValueTree bare ("Viviruz3");
    bare.appendChild (juce::ValueTree ("PARAM", { { "id", "knob16" }, { "value", 1.5 } }), nullptr);
    restore (processor, blobOf (bare));

    EXPECT_FALSE (processor.apvts->state.hasProperty (currentPreset));
    EXPECT_FALSE (processor.apvts->state.hasProperty (presetModified));
    EXPECT_FLOAT_EQ (processor.heatParam->load(), 1.5f);
}

TEST (StateBlob, WritingIntoABlockThatHoldsBytesLeavesOnlyTheBlob)
{
    ReruderezAudioProcessor processor;
    const auto fresh = blobOf (processor);

    juce::MemoryBlock used (fresh.getSize() * 4, true);
    used.fillWith (0xab);
    processor.getStateInformation (used);

    EXPECT_EQ (used, fresh);
}

// Out-of-range numbers are clamped by the parameters, but NaN or infinity would pass straight to the
// audio thread. The state object reads "value" from any child whose "id" names a parameter, not only
// from "PARAM" children.
TEST (StateBlob, TreeWithNonFiniteParameterValueChangesNothing)
{
    const std::vector<std::pair<const char*, juce::var>> children {
        { "PARAM", std::numeric_limits<double>::quiet_NaN() },
        { "PARAM", std::numeric_limits<double>::infinity() },
        { "PARAM", 1.0e300 },
        { "PARAM", "nan" },
        { "PARAM", "-inf" },
        { "PARAU", "nan" },
    };

    for (const auto& [type, value] : children)
    {
        ReruderezAudioProcessor processor;
        setParameter (processor, "knob5", 2.0f);
        const auto before = processor.apvts->state;

        juce::ValueTree hostile ("Viviruz3");
        hostile.appendChild (juce::ValueTree (type, { { "id", "knob5" }, { "value", value } }), nullptr);
        restore (processor, blobOf (hostile));

        EXPECT_EQ (processor.apvts->state, before) << type << " " << value.toString();
        EXPECT_FLOAT_EQ (processor.lowBandGainParam->load(), 2.0f) << type << " " << value.toString();
    }
}

// A framework-written tree may hold many children of the same few names; the state object takes a
// parameter's value from the last child with its ID.
TEST (StateBlob, TreeWithManyParameterChildrenLoadsWhole)
{
    for (const int numChildren : { 3000, 100000 })
    {
        juce::ValueTree tree ("Viviruz3");
        for (int i = 0; i < numChildren; ++i)
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", "knob5" }, { "value", (double) (i % 7) } }), nullptr);

        ReruderezAudioProcessor processor;
        restore (processor, blobOf (tree));

        EXPECT_EQ (processor.apvts->state.getNumChildren(), numChildren + 25) << numChildren;
        EXPECT_FLOAT_EQ (processor.lowBandGainParam->load(), (float) ((numChildren - 1) % 7)) << numChildren;
    }
}

namespace
{
struct AwkwardName
{
    const char* label;
    std::string bytes;
};

void PrintTo (const AwkwardName& name, std::ostream* os) { *os << name.label; }

std::string tenThousandCharacters()
{
    std::string text;
    for (int i = 0; i < 2500; ++i)
        text += "\xed\xa0\x80" "a" "\xf4\x90\x80\x80" "\xc3\xa9";
    return text;
}

// Preset names as a file name or the framework may hand them over: the framework takes a file name's
// bytes as they are and writes each character it decodes from them, surrogates and values past the
// last code point included.
std::vector<AwkwardName> awkwardNames()
{
    return {
        { "plain", "Warm Bus" },
        { "empty", "" },
        { "lone high surrogate", "\xed\xa0\x80" },
        { "lone low surrogate between letters", "a\xed\xb3\xbf" "b" },
        { "byte FF", "a\xff" "b" },
        { "sequence cut short", "x\xc3" },
        { "value past the last code point", "\xf4\x90\x80\x80" },
        { "bytes FF BF BF BF", "\xff\xbf\xbf\xbf" },
        { "ten thousand characters", tenThousandCharacters() },
    };
}

class AwkwardPresetName : public ::testing::TestWithParam<AwkwardName>
{
protected:
    ReruderezAudioProcessor source;

    void SetUp() override { setParameter (source, "knob3", 2500.0f); }

    static void expectLoaded (const juce::MemoryBlock& blob, const juce::String& name)
    {
        ReruderezAudioProcessor restored;
        restore (restored, blob);

        EXPECT_FLOAT_EQ (restored.highBandFreqParam->load(), 2500.0f);
        EXPECT_EQ (restored.apvts->state[currentPreset].toString(), name);
    }
};

TEST_P (AwkwardPresetName, HostStateLoadsBackWithEverySetting)
{
    const auto& bytes = GetParam().bytes;
    const juce::String name (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    source.apvts->state.setProperty (currentPreset, name, nullptr);

    expectLoaded (blobOf (source), name);
}

class AwkwardPresetFileName : public AwkwardPresetName {};

TEST_P (AwkwardPresetFileName, PresetFileOfThatNameLoadsBackWithEverySetting)
{
    const auto& bytes = GetParam().bytes;

    // Made with the raw bytes, found as the preset box finds it, then saved over.
    const auto folder = scratchFolder ("awkward-preset-names");
    std::ofstream (folder.getFullPathName().toStdString() + "/" + bytes + ".rcp") << "old";

    juce::File file;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.rcp"))
        file = entry.getFile();
    ASSERT_TRUE (file.existsAsFile());

    source.presetManager->savePresetInternal (nullptr, file);

    juce::MemoryBlock blob;
    ASSERT_TRUE (file.loadFileAsData (blob));
    expectLoaded (blob, file.getFileNameWithoutExtension());
}

std::string rowName (const ::testing::TestParamInfo<AwkwardName>& info)
{
    auto name = juce::String (info.param.label).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    return name.replaceCharacter (' ', '_').toStdString();
}

// The names that a file system takes as a file name.
std::vector<AwkwardName> awkwardFileNames()
{
    auto names = awkwardNames();
    names.erase (std::remove_if (names.begin(), names.end(), [] (const auto& n) { return n.bytes.empty() || n.bytes.size() > 200; }),
                 names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P (Table, AwkwardPresetName, ::testing::ValuesIn (awkwardNames()), rowName);
INSTANTIATE_TEST_SUITE_P (Table, AwkwardPresetFileName, ::testing::ValuesIn (awkwardFileNames()), rowName);
} // namespace
