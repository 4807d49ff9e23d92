// The Audio Unit stand-in, driven through dlopen and the selectors the way an AU v2 host drives a plug-in.

#include "tests/au/StandInHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// Used both as the maximum frames per slice given to initialize and as the frame count of rendered
// blocks, so blockSize + 1 is the smallest block that render must refuse.
constexpr std::uint32_t blockSize = 512;

// Builds channels × frames buffers, each holding the same 440 Hz sine at amplitude 0.5 at the 48
// kHz rate; sample 0 is 0 and the peak is near 0.5, which gives the render checks a known nonzero
// input.
std::vector<std::vector<float>> sineBlock (std::uint32_t channels, std::uint32_t frames)
{
    std::vector<std::vector<float>> block (channels, std::vector<float> (frames));
    for (auto& channel : block)
        for (std::uint32_t i = 0; i < frames; ++i)
            channel[i] = 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 440.0 * i / sampleRate);
    return block;
}
} // namespace

//==============================================================================
class FactoryTest : public ::testing::TestWithParam<const char*> {};

// Both names hand out the same kind of block and never look at the description.
TEST_P (FactoryTest, NullDescriptionGivesACompleteInterfaceBlock)
{
    // A null library handle stops the test here and prints dlerror's text as the reason.
    ASSERT_NE (standInLibrary(), nullptr) << dlerror();
    auto factory = standInFactory (GetParam());
    ASSERT_NE (factory, nullptr);

    // The description is passed as null, so both entry points must build a block without reading
    // it.
    auto* interface = factory (nullptr);
    ASSERT_NE (interface, nullptr);
    auto* other = factory (nullptr);
    ASSERT_NE (other, nullptr);
    // Two distinct pointers show two separate allocations, and each one is opened and closed
    // below.
    EXPECT_NE (interface, other) << "each call must allocate a new block";

    // The cast treats the returned interface pointer as the start of the whole block, so the
    // interface table has to come first in the block's layout.
    const auto* block = reinterpret_cast<const AUStandInPlugInBlock*> (interface);
    EXPECT_NE (block->interface.open, nullptr);
    EXPECT_NE (block->interface.close, nullptr);
    EXPECT_NE (block->interface.lookup, nullptr);
    // The reserved slot and both trailing zero slots must be null, while every function slot must
    // be set.
    EXPECT_EQ (block->interface.reserved, nullptr);
    EXPECT_NE (block->construct, nullptr);
    EXPECT_NE (block->destruct, nullptr);
    EXPECT_EQ (block->zero[0], nullptr);
    EXPECT_EQ (block->zero[1], nullptr);

    for (auto* opened : { interface, other })
    {
        ASSERT_EQ (opened->open (opened, nullptr), auStandInNoErr);
        EXPECT_EQ (opened->close (opened), auStandInNoErr);
    }
}

// Each string is an exported factory symbol, and the same test body runs once for each name.
INSTANTIATE_TEST_SUITE_P (EntryPoints, FactoryTest, ::testing::Values ("Viviruz3AUFactory", "JuceAUFactory"));

// A host that carries its own copy of JUCE must not have its symbols replaced by ours.
TEST (StandInLibraryTest, ExportsOnlyTheFactories)
{
    ASSERT_NE (standInLibrary(), nullptr) << dlerror();
    // Neither mangled C++ symbol may resolve through the library handle; dlsym returns null for a
    // symbol the library does not export.
    for (const auto* hidden : { "_Z18createPluginFilterv", "_ZN4juce14MessageManager11getInstanceEv" })
        EXPECT_EQ (dlsym (standInLibrary(), hidden), nullptr) << hidden;
}

//==============================================================================
TEST_F (StandInUnitTest, LookupKnowsEverySelectorAndNothingElse)
{
    // The selectors from initialize to render must form one contiguous range, and every value in
    // it must resolve. The values 0, -1 and 100 fall outside that range.
    for (std::int16_t selector = auStandInSelectInitialize; selector <= auStandInSelectRender; ++selector)
        EXPECT_NE (unit->lookup (selector), nullptr) << selector;

    for (std::int16_t unknown : { 0, -1, 100 })
        EXPECT_EQ (unit->lookup (unknown), nullptr) << unknown;
}

TEST_F (StandInUnitTest, AnswersNameTailAndParameterCount)
{
    // The buffer is zeroed so STREQ reads a terminated string, and size passes its 32-byte
    // capacity in.
    char name[32] = {};
    std::uint32_t size = sizeof (name);
    // Calls get-property through the raw selector, not the helper, with an untyped buffer and a
    // size pointer, as a host would for a string property.
    ASSERT_EQ (call<AUStandInGetPropertyFunction> (auStandInSelectGetProperty, auStandInPropertyName,
                                                   auStandInScopeGlobal, 0u, static_cast<void*> (name), &size),
               auStandInNoErr);
    EXPECT_STREQ (name, "Viviruz3");

    double tail = -1.0;
    EXPECT_EQ (getProperty (auStandInPropertyTailTime, tail), auStandInNoErr);
    EXPECT_EQ (tail, 0.0);

    std::uint32_t count = 0;
    EXPECT_EQ (getProperty (auStandInPropertyParameterCount, count), auStandInNoErr);
    // With 26 parameters, the valid indices run from 0 to 25.
    EXPECT_EQ (count, 26u);

    AUStandInParameterInfo info {};
    // The count itself, 26, is one past the last index, so asking for its info is an invalid
    // element.
    EXPECT_EQ (getProperty (auStandInPropertyParameterInfo, info, count), auStandInErrInvalidElement);
    // 999 is not a property the unit knows, which gives a different error from a bad element.
    EXPECT_EQ (getProperty (999u, count), auStandInErrInvalidProperty);
}

// A few rows that show how the info property carries IDs, names and ranges in real units.
struct InfoRow
{
    // Position of the parameter in the info list, also used as the element of the request.
    std::uint32_t index;
    const char* identifier;
    const char* name;
    // Range and default in the parameter's own units, not normalised 0..1 values.
    float minValue, maxValue, defaultValue;
    // 0 for a continuous range, 2 for an on/off switch and 4 for the os choice, whose range of
    // 0..3 holds four values.
    std::uint32_t numSteps;
};

class ParameterInfoTest : public StandInUnitTest, public ::testing::WithParamInterface<InfoRow> {};

TEST_P (ParameterInfoTest, ReportsIdNameRangeAndDefault)
{
    const auto& row = GetParam();
    AUStandInParameterInfo info {};
    ASSERT_EQ (getProperty (auStandInPropertyParameterInfo, info, row.index), auStandInNoErr);
    EXPECT_STREQ (info.identifier, row.identifier);
    EXPECT_STREQ (info.name, row.name);
    EXPECT_FLOAT_EQ (info.minValue, row.minValue);
    EXPECT_FLOAT_EQ (info.maxValue, row.maxValue);
    // The default gets a 1e-4 tolerance, while the range ends must match exactly.
    EXPECT_NEAR (info.defaultValue, row.defaultValue, 1.0e-4f);
    EXPECT_EQ (info.numSteps, row.numSteps);
}

// The rows cover continuous ranges (indices 0 and 5), two-step switches (16 and 21) and the
// four-step choice at 25, the last valid index; identifiers and names are given exactly as the
// plug-in reports them.
INSTANTIATE_TEST_SUITE_P (Rows, ParameterInfoTest, ::testing::Values (
    InfoRow { 0,  "knob13",      "Input Gain",   -12.0f,   12.0f,    0.0f, 0 },
    InfoRow { 5,  "knob3",       "HBandFreq",    600.0f, 8000.0f, 1000.0f, 0 },
    InfoRow { 16, "poweR power", "poweR  Power",   0.0f,    1.0f,    1.0f, 2 },
    InfoRow { 21, "lswitcH power", "lwitcH Power", 0.0f,    1.0f,    1.0f, 2 },
    InfoRow { 25, "os",          "OverSampling",   0.0f,    3.0f,    0.0f, 4 }));

//==============================================================================
// Text that a user types for a value, turned into the parameter's own units by the plug-in.
struct TextRow
{
    const char* id;
    const char* text;
    // The value in the parameter's units that the text stands for.
    float value;
};

class ValueFromTextTest : public StandInUnitTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P (ValueFromTextTest, ConvertsTextToRealValue)
{
    const auto& row = GetParam();
    // The output is preset to -1000, so a call that leaves it untouched fails the comparison.
    AUStandInParameterValueFromText request { row.text, -1000.0f };
    ASSERT_EQ (getProperty (auStandInPropertyParameterValueFromText, request, (std::uint32_t) indexOf (row.id)),
               auStandInNoErr);
    EXPECT_NEAR (request.value, row.value, 1.0e-3f);
}

// For os, "2x" parses to 1 and "8x" to 3, so the value is the choice index, not the factor; the
// switches accept lowercase "on" and "off".
INSTANTIATE_TEST_SUITE_P (Rows, ValueFromTextTest, ::testing::Values (
    TextRow { "os",            "2x",  1.0f },
    TextRow { "os",            "8x",  3.0f },
    TextRow { "dswitcH power", "on",  1.0f },
    TextRow { "poweR power",   "off", 0.0f },
    TextRow { "knob6",         "4.5", 4.5f }));

class TextFromValueTest : public StandInUnitTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P (TextFromValueTest, GivesTheTextThePlugInShows)
{
    const auto& row = GetParam();
    // The text field is preset to "unchanged", so a call that writes nothing cannot match any
    // expected row.
    AUStandInParameterTextFromValue request { row.value, "unchanged" };
    ASSERT_EQ (getProperty (auStandInPropertyParameterTextFromValue, request, (std::uint32_t) indexOf (row.id)),
               auStandInNoErr);
    EXPECT_STREQ (request.text, row.text);
}

// Formatting differs from parsing: os 0 shows as "off", and the switches show capitalised "On" and
// "Off".
INSTANTIATE_TEST_SUITE_P (Rows, TextFromValueTest, ::testing::Values (
    TextRow { "os",            "off", 0.0f },
    TextRow { "os",            "8x",  3.0f },
    TextRow { "dswitcH power", "On",  1.0f },
    TextRow { "poweR power",   "Off", 0.0f },
    TextRow { "knob6",         "4.5", 4.5f }));

TEST_F (StandInUnitTest, TextFromValueRefusesAnUnknownParameterAndANonFiniteValue)
{
    AUStandInParameterTextFromValue request { 1.0f, {} };
    // Index 26 equals the parameter count, so it is out of range.
    EXPECT_EQ (getProperty (auStandInPropertyParameterTextFromValue, request, 26u), auStandInErrInvalidElement);

    // The index is valid here, so the NaN value alone causes the invalid-value refusal.
    request.value = std::nanf ("");
    EXPECT_EQ (getProperty (auStandInPropertyParameterTextFromValue, request, (std::uint32_t) indexOf ("os")),
               auStandInErrInvalidValue);
}

//==============================================================================
TEST_F (StandInUnitTest, ParametersRoundTripInRealUnitsAndRejectBadCalls)
{
    ASSERT_EQ (setParameter ("knob6", 4.5f), auStandInNoErr);
    EXPECT_NEAR (parameter ("knob6"), 4.5f, 1.0e-4f);

    // 20000 is above knob3's maximum of 8000 from the info rows, so the value reads back at the
    // top of the range.
    ASSERT_EQ (setParameter ("knob3", 20000.0f), auStandInNoErr);
    EXPECT_FLOAT_EQ (parameter ("knob3"), 8000.0f) << "values beyond the range are clamped";

    float value = 0.0f;
    // An out-of-range index is reported as an invalid parameter through the parameter selectors,
    // while the info property reports an invalid element.
    EXPECT_EQ (call<AUStandInGetParameterFunction> (auStandInSelectGetParameter, 26u, auStandInScopeGlobal, 0u, &value),
               auStandInErrInvalidParameter);
    // Only global scope holds parameters, so input scope is refused even though index 0 is valid.
    EXPECT_EQ (call<AUStandInSetParameterFunction> (auStandInSelectSetParameter, 0u, auStandInScopeInput, 0u, 1.0f, 0u),
               auStandInErrInvalidScope);
    EXPECT_EQ (setParameter ("knob6", std::nanf ("")), auStandInErrInvalidValue);
    // A refused NaN leaves the earlier 4.5 in place.
    EXPECT_NEAR (parameter ("knob6"), 4.5f, 1.0e-4f);
}

// The full host round: initialise, switch to 2x oversampling, render a sine, read the latency.
TEST_F (StandInUnitTest, RendersASineAt48kWith2xOversampling)
{
    ASSERT_EQ (initialize (sampleRate, 2, blockSize), auStandInNoErr);
    // With os still at its default of 0 ("off"), the latency is zero straight after initialize.
    EXPECT_EQ (latencySamples (sampleRate), 0) << "\"off\" adds no latency";

    // Choice 1 is 2x oversampling, as the text rows show.
    ASSERT_EQ (setParameter ("os", 1.0f), auStandInNoErr);
    EXPECT_FLOAT_EQ (parameter ("os"), 1.0f);

    auto block = sineBlock (2, blockSize);
    // The same buffers are checked after the call, so render writes its output over the input in
    // block.
    ASSERT_EQ (render (block), auStandInNoErr);

    for (const auto& channel : block)
    {
        EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float s) { return std::isfinite (s); }));
        const auto peak = std::abs (*std::max_element (channel.begin(), channel.end(),
                                                       [] (float a, float b) { return std::abs (a) < std::abs (b); }));
        // The input peak is about 0.5, so a peak above 0.01 shows the signal is not silenced.
        EXPECT_GT (peak, 0.01f);
    }

    // The oversampler's delay is a few samples, reported from the block that saw the change.
    const auto latency = latencySamples (sampleRate);
    EXPECT_GT (latency, 0);
    EXPECT_LT (latency, 64);

    // Turning oversampling off and rendering one block brings the reported latency back to zero.
    ASSERT_EQ (setParameter ("os", 0.0f), auStandInNoErr);
    ASSERT_EQ (render (block), auStandInNoErr);
    EXPECT_EQ (latencySamples (sampleRate), 0);
}

// A host that sets the choice before initialising reads the latency without rendering first.
TEST_F (StandInUnitTest, InitialiseReportsTheLatencyOfTheChoiceAlreadySet)
{
    // Choice 3 is 8x, set while the unit is still uninitialised.
    ASSERT_EQ (setParameter ("os", 3.0f), auStandInNoErr);
    ASSERT_EQ (initialize (sampleRate, 2, blockSize), auStandInNoErr);
    const auto eightTimes = latencySamples (sampleRate);
    EXPECT_GT (eightTimes, 0);

    // The unit has to be uninitialised before it can be initialised again with the choice changed
    // to 2x; that latency is nonzero without any render either.
    ASSERT_EQ (call<AUStandInUninitializeFunction> (auStandInSelectUninitialize), auStandInNoErr);
    ASSERT_EQ (setParameter ("os", 1.0f), auStandInNoErr);
    ASSERT_EQ (initialize (sampleRate, 2, blockSize), auStandInNoErr);
    EXPECT_GT (latencySamples (sampleRate), 0);
}

TEST_F (StandInUnitTest, RenderRefusesWhatTheHostDidNotPrepare)
{
    auto block = sineBlock (2, blockSize);
    // A render before initialize is refused, not processed.
    EXPECT_EQ (render (block), auStandInErrUninitialized);

    ASSERT_EQ (initialize (sampleRate, 2, blockSize), auStandInNoErr);

    auto tooLong = sineBlock (2, blockSize + 1);
    // One frame more than the maximum frames per slice set at initialize.
    EXPECT_EQ (render (tooLong), auStandInErrTooManyFrames);

    auto mono = sineBlock (1, blockSize);
    // A mono block given to a unit initialised for stereo is refused.
    EXPECT_EQ (render (mono), auStandInErrFormatNotSupported);

    // Both the maximum frames and the stream formats are locked while the unit is initialised.
    EXPECT_EQ (setProperty (auStandInPropertyMaximumFramesPerSlice, 1024u), auStandInErrInitialized);
    EXPECT_EQ (setFormats (sampleRate, 1, 1), auStandInErrInitialized);
}

TEST_F (StandInUnitTest, ReinitialisesAfterUninitialiseWithANewFormat)
{
    ASSERT_EQ (initialize (sampleRate, 2, blockSize), auStandInNoErr);
    ASSERT_EQ (call<AUStandInUninitializeFunction> (auStandInSelectUninitialize), auStandInNoErr);

    // After uninitialize, a new rate, channel count and maximum frames are accepted; the mono
    // 256-frame block fits that new format.
    ASSERT_EQ (initialize (44100.0, 1, 256), auStandInNoErr);
    auto block = sineBlock (1, 256);
    EXPECT_EQ (render (block), auStandInNoErr);
    EXPECT_EQ (call<AUStandInResetFunction> (auStandInSelectReset), auStandInNoErr);
}

//==============================================================================
// Channel counts on the input and output stream formats: only 1/1 and 2/2 initialise.
struct FormatRow
{
    std::uint32_t inputChannels, outputChannels;
    AUStandInStatus expected;
};

class StreamFormatTest : public StandInUnitTest, public ::testing::WithParamInterface<FormatRow> {};

TEST_P (StreamFormatTest, InitialiseAcceptsOnlyMatchingMonoOrStereo)
{
    const auto& row = GetParam();
    // Setting the formats succeeds for every row, and the refusal appears only at initialize.
    ASSERT_EQ (setFormats (sampleRate, row.inputChannels, row.outputChannels), auStandInNoErr);
    EXPECT_EQ (call<AUStandInInitializeFunction> (auStandInSelectInitialize), row.expected)
        << row.inputChannels << " in, " << row.outputChannels << " out";
}

// Matching channel counts of 1 or 2 work; mismatched pairs and multichannel layouts such as 4/4
// and 6/6 are refused.
INSTANTIATE_TEST_SUITE_P (Layouts, StreamFormatTest, ::testing::Values (
    FormatRow { 1, 1, auStandInNoErr },
    FormatRow { 2, 2, auStandInNoErr },
    FormatRow { 1, 2, auStandInErrFormatNotSupported },
    FormatRow { 2, 1, auStandInErrFormatNotSupported },
    FormatRow { 4, 4, auStandInErrFormatNotSupported },
    FormatRow { 6, 6, auStandInErrFormatNotSupported }));

TEST_F (StandInUnitTest, StreamFormatsWithMismatchedRatesDoNotInitialise)
{
    // Each rate is accepted on its own; only initialize sees that 44100 on input and 48000 on
    // output differ.
    ASSERT_EQ (setProperty (auStandInPropertyStreamFormat, AUStandInStreamFormat { 44100.0, 2 }, auStandInScopeInput),
               auStandInNoErr);
    ASSERT_EQ (setProperty (auStandInPropertyStreamFormat, AUStandInStreamFormat { 48000.0, 2 }, auStandInScopeOutput),
               auStandInNoErr);
    EXPECT_EQ (call<AUStandInInitializeFunction> (auStandInSelectInitialize), auStandInErrFormatNotSupported);

    // A zero rate is refused at once, and a stream format cannot be set on global scope.
    EXPECT_EQ (setProperty (auStandInPropertyStreamFormat, AUStandInStreamFormat { 0.0, 2 }, auStandInScopeOutput),
               auStandInErrFormatNotSupported);
    EXPECT_EQ (setProperty (auStandInPropertyStreamFormat, AUStandInStreamFormat { 48000.0, 2 }, auStandInScopeGlobal),
               auStandInErrInvalidScope);
}

//==============================================================================
TEST_F (StandInUnitTest, ClassInfoCarriesTheStateUnderJucePluginState)
{
    // The dictionary starts empty and owns what the get fills in, which auStandInDictionaryClear
    // releases at the end.
    AUStandInDictionary saved {};
    ASSERT_EQ (getProperty (auStandInPropertyClassInfo, saved), auStandInNoErr);

    const auto* entry = auStandInDictionaryFind (saved, auStandInPluginStateKey);
    ASSERT_NE (entry, nullptr);
    ASSERT_GT (entry->size, 9u);
    // Nine bytes cover the eight characters of "Viviruz3" plus the terminating zero.
    EXPECT_EQ (std::memcmp (entry->bytes, "Viviruz3", 9), 0) << "the blob starts with the state tree's type";

    // Saved at the defaults; restoring it undoes a later change.
    ASSERT_EQ (setParameter ("knob6", 4.5f), auStandInNoErr);
    // The state was saved with knob6 at its default of 0, so restoring it removes the 4.5.
    ASSERT_EQ (setProperty (auStandInPropertyClassInfo, saved), auStandInNoErr);
    EXPECT_NEAR (parameter ("knob6"), 0.0f, 1.0e-4f);

    auStandInDictionaryClear (saved);
}

// A host saves right after automation, with no message loop turn in between: the value is in the state.
TEST_F (StandInUnitTest, ClassInfoSavedRightAfterAParameterChangeRestoresIt)
{
    ASSERT_EQ (setParameter ("knob6", 4.5f), auStandInNoErr);
    ASSERT_EQ (setParameter ("os", 2.0f), auStandInNoErr);

    AUStandInDictionary saved {};
    // The state is read straight after the set calls, so those values must already be in it.
    ASSERT_EQ (getProperty (auStandInPropertyClassInfo, saved), auStandInNoErr);

    ASSERT_EQ (setParameter ("knob6", -3.0f), auStandInNoErr);
    ASSERT_EQ (setParameter ("os", 0.0f), auStandInNoErr);
    ASSERT_EQ (setProperty (auStandInPropertyClassInfo, saved), auStandInNoErr);
    EXPECT_NEAR (parameter ("knob6"), 4.5f, 1.0e-4f);
    // The restored os choice of 2 must come back exactly.
    EXPECT_FLOAT_EQ (parameter ("os"), 2.0f);

    auStandInDictionaryClear (saved);
}

TEST_F (StandInUnitTest, ClassInfoWithoutThePluginStateIsRefusedAndChangesNothing)
{
    ASSERT_EQ (setParameter ("knob6", 4.5f), auStandInNoErr);

    AUStandInDictionary foreign {};
    // sizeof gives 9 bytes, including the terminator; they are stored under "data", not the
    // plug-in state key, so the restore is refused and knob6 stays at 4.5.
    const char bytes[] = "Viviruz3";
    ASSERT_TRUE (auStandInDictionaryAdd (foreign, "data", bytes, sizeof (bytes)));
    EXPECT_EQ (setProperty (auStandInPropertyClassInfo, foreign), auStandInErrInvalidValue);
    EXPECT_NEAR (parameter ("knob6"), 4.5f, 1.0e-4f);

    auStandInDictionaryClear (foreign);
}
