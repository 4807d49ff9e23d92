/*
 * Pins the processor's whole parameter list against a fixed table, one row per host index, so any
 * reordering, renaming, range change or change of parameter class fails here. Each row is checked
 * three ways: against the host-visible parameter at its index, against the value tree's raw value
 * for its ID, and by its parameter class. The cached atomic pointers the processor reads while
 * running are then matched to the tree's raw values by ID. Writing through the fixture's set
 * helper shows those pointers hold plain values.
 */
#include "support/ProcessorFixture.h"

namespace
{
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew;
    float defaultValue;
    // Worked for knob13: 0 dB is halfway through -12..12, and a skew of 1.8 maps that proportion
    // 0.5 to 0.5^1.8 ≈ 0.2871746. For knob3, 1000 in 600..8000 with no skew is 400/7400.
    float normalisedDefault;
};

// The whole table as hosts, presets and attachments see it, in parameter index order.
const ParameterRow rows[] = {
    { "knob13", "Input Gain", "Knob13", -12, 12, 0.1f, 1.8f, 0, 0.2871746f },
    { "knob14", "Output Gain", "Knob14", -12, 12, 0.1f, 1.8f, 0, 0.2871746f },
    { "knob15", "Dry/Wet", "Knob15", 0, 100, 0.1f, 1, 100, 1 },
    { "knob1", "LBandFreq", "Knob1", 50, 200, 1, 1, 50, 0 },
    { "knob2", "MBandFreq", "Knob2", 100, 820, 1, 1, 100, 0 },
    { "knob3", "HBandFreq", "Knob3", 600, 8000, 1, 1, 1000, 400.0f / 7400.0f },
    { "knob4", "AirBandFreq", "Knob4", 5000, 16000, 1, 1, 8000, 3000.0f / 11000.0f },
    { "knob5", "LBandGain", "Knob5", -10, 10, 0.1f, 1, 0, 0.5f },
    { "knob6", "MBandGain", "Knob6", -10, 10, 0.1f, 1, 0, 0.5f },
    { "knob7", "HBandGain", "Knob7", -10, 10, 0.1f, 1, 0, 0.5f },
    { "knob8", "AirBandGain", "Knob8", -10, 10, 0.1f, 1, 0, 0.5f },
    { "knob9", "LBandQ", "Knob9", 0.1f, 2, 0.001f, 1, 0.1f, 0 },
    { "knob10", "MBandQ", "Knob10", 0.1f, 2, 0.001f, 1, 0.1f, 0 },
    { "knob11", "HBandQ", "Knob11", 0.1f, 2, 0.001f, 1, 0.1f, 0 },
    { "knob12", "LoFreq Cut", "Knob12", 30, 80, 1, 1, 30, 0 },
    { "knob16", "Heat", "Knob16", 1, 2, 0.01f, 1, 1, 0 },
    { "poweR power", "poweR  Power", "poweR  Power", 0, 1, 1, 1, 1, 1 },
    { "driveType power", "driveType Power", "driveType Power", 0, 1, 1, 1, 0, 0 },
    { "prePost power", "prePost Power", "prePost Power", 0, 1, 1, 1, 1, 1 },
    { "dswitcH power", "dswitcH Power", "dswitcH Power", 0, 1, 1, 1, 0, 0 },
    { "lcutswitcH power", "lcutswitcH Power", "lcutswitcH Power", 0, 1, 1, 1, 0, 0 },
    { "lswitcH power", "lwitcH Power", "lswitcH Power", 0, 1, 1, 1, 1, 1 },
    { "mswitcH power", "mswitcH Power", "mswitcH Power", 0, 1, 1, 1, 1, 1 },
    { "hswitcH power", "hswitcH Power", "hswitcH Power", 0, 1, 1, 1, 1, 1 },
    { "aswitcH power", "aswitcH Power", "aswitcH Power", 0, 1, 1, 1, 1, 1 },
    { "os", "OverSampling", "Oversampling Factor", 0, 3, 1, 1, 0, 0 },
};

// The cached pointers in their declared order, with the ID each must address.
std::vector<std::pair<std::atomic<float>*, const char*>> cachedPointers (const ReruderezAudioProcessor& p)
{
    // The order follows the processor's members, not the parameter index, so each pointer is
    // checked by the ID paired with it rather than by position.
    return {
        { p.inputGainParam, "knob13" },       { p.outputGainParam, "knob14" },    { p.dryWetParam, "knob15" },
        { p.oversamplingParam, "os" },        { p.driveTypeParam, "driveType power" },
        { p.lowCutOnParam, "lcutswitcH power" }, { p.driveOnParam, "dswitcH power" },
        { p.lowBandOnParam, "lswitcH power" }, { p.midBandOnParam, "mswitcH power" },
        { p.highBandOnParam, "hswitcH power" }, { p.airBandOnParam, "aswitcH power" },
        { p.prePostParam, "prePost power" },  { p.powerParam, "poweR power" },
        { p.lowCutFreqParam, "knob12" },      { p.lowBandFreqParam, "knob1" },    { p.lowBandQParam, "knob9" },
        { p.lowBandGainParam, "knob5" },      { p.midBandFreqParam, "knob2" },    { p.midBandQParam, "knob10" },
        { p.midBandGainParam, "knob6" },      { p.highBandFreqParam, "knob3" },   { p.highBandQParam, "knob11" },
        { p.highBandGainParam, "knob7" },     { p.airBandFreqParam, "knob4" },    { p.airBandGainParam, "knob8" },
        { p.heatParam, "knob16" },
    };
}
} // namespace

using ParameterTable = ProcessorTest;

TEST_F (ParameterTable, EveryParameterInIndexOrderWithItsRangeDefaultAndSpelling)
{
    const auto& params = processor.getParameters();
    // ASSERT rather than EXPECT: with a different count, the loop below would index past the end
    // of rows.
    ASSERT_EQ (params.size(), (int) std::size (rows));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        // The list holds base parameter pointers, while the ID and range live on the ranged
        // subclass. A parameter of another kind stops the test instead of being dereferenced.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        // A length limit of 100 is longer than every name in the table, so the full name is
        // compared, not a shortened one.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // The host default is compared loosely because it is computed in float through the skew.
        // The plain default is then recovered through the same range.
        EXPECT_NEAR (p->getDefaultValue(), row.normalisedDefault, 1.0e-4f);
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue, 1.0e-4f);
        // The tree's raw value is plain, not normalised, and sits at the default before anything
        // is set, so it is held to a much tighter tolerance.
        EXPECT_NEAR (processor.apvts->getRawParameterValue (row.id)->load(), row.defaultValue, 1.0e-6f);
    }
}

TEST_F (ParameterTable, KindsAndCategories)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* p = processor.apvts->getParameter (row.id);
        const juce::String id (row.id);

        // The oversampling choice is picked out first. Every other ID ending in " power" is a
        // switch, and the remaining rows are continuous knobs.
        if (id == "os")
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (choice, nullptr);
            // Four choices match the table's range of 0 to 3 in steps of 1.
            EXPECT_EQ (choice->choices, juce::StringArray ({ "off", "2x", "4x", "8x" }));
        }
        else if (id.endsWith (" power"))
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
        }
        else
        {
            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        }
    }
}

TEST_F (ParameterTable, IndexSixteenIsPowerAndTwentyFiveIsOversampling)
{
    // Reads the ID stored at a given index of the host-visible list.
    auto id = [this] (int index)
    { return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->getParameterID(); };

    // These two positions are pinned by name as well, so a shift of either one fails under its own
    // test name.
    EXPECT_EQ (id (16), "poweR power");
    EXPECT_EQ (id (25), "os");
}

// Worked: convertFrom0to1(0.5) undoes the skew as 0.5^(1/1.8) ≈ 0.6804 of the way from -12 to 12.
// That gives -12 + 24 × 0.6804 ≈ 4.33, and the tolerance of 0.05 also admits the snapped 4.3.
TEST_F (ParameterTable, GainKnobMiddleOfTravelIsAboutPlusFourPointThreeDecibels)
{
    // 4.33 dB before the 0.1 dB interval snaps it.
    EXPECT_NEAR (param ("knob13").convertFrom0to1 (0.5f), 4.33f, 0.05f);
}

TEST_F (ParameterTable, CachedPointersAddressTheirParametersAndReadDefaults)
{
    // Pointer equality proves each cached member is the very atomic the tree returns for its ID.
    for (const auto& [pointer, id] : cachedPointers (processor))
    {
        SCOPED_TRACE (id);
        ASSERT_NE (pointer, nullptr);
        EXPECT_EQ (pointer, processor.apvts->getRawParameterValue (id));
    }

    // After a write, the cached pointers read plain values: 4.5 for the gain, and for the choice
    // its index 2 rather than its normalised position of 2/3.
    set ("knob6", 4.5f);
    EXPECT_FLOAT_EQ (processor.midBandGainParam->load(), 4.5f);
    set ("os", 2.0f);
    EXPECT_FLOAT_EQ (processor.oversamplingParam->load(), 2.0f);
}
