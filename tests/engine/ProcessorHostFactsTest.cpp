/*
 * Checks what the processor tells a host about itself: fixed answers such as name, tail and MIDI,
 * a single program whose queries ignore the index, no latency and one stereo bus each way when
 * fresh, and which bus layouts it accepts. Each test works on the fixture's processor, so nothing
 * carries between tests.
 */
#include "support/ProcessorFixture.h"

using ProcessorHostFacts = ProcessorTest;
using Set = juce::AudioChannelSet;

TEST_F (ProcessorHostFacts, FixedAnswers)
{
    EXPECT_EQ (processor.getName(), "Viviruz3");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST_F (ProcessorHostFacts, ProgramQueriesIgnoreTheIndex)
{
    // The indices include negatives and the int maximum, so any index a host sends must be
    // accepted without effect.
    for (int index : { 0, 1, 5, -1, -100, std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
        processor.setCurrentProgram (index);
        // A rename is dropped: the name read back stays empty and the program stays 0.
        processor.changeProgramName (index, "renamed");
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
    }
}

TEST_F (ProcessorHostFacts, FreshProcessorHasNoLatencyAndNoOversamplingChoiceYet)
{
    EXPECT_EQ (processor.getLatencySamples(), 0);
    // -1 here marks that no oversampling choice has been applied yet.
    EXPECT_EQ (processor.currentOversamplingIndex, -1);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST_F (ProcessorHostFacts, BusLayouts)
{
    struct Case { Set in; Set out; bool supported; };
    // Only matching mono or stereo pairs pass; two discrete channels are refused although they
    // count as many as stereo, so the check goes by channel set, not count.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::discreteChannels (2), Set::discreteChannels (2), false },
        { Set::stereo(), Set::discreteChannels (2), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::createLCR(), Set::createLCR(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.in.getDescription() + " -> " + c.out.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported);
    }
}

TEST_F (ProcessorHostFacts, LayoutWithoutAnyOutputBusIsRefused)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout));

    // A layout with no buses at all is refused as well.
    juce::AudioProcessor::BusesLayout empty;
    EXPECT_FALSE (processor.isBusesLayoutSupported (empty));
}

TEST_F (ProcessorHostFacts, HostProbingByChannelCountSeesOneInOneOutAndTwoInTwoOutOnly)
{
    for (int in = 0; in <= 8; ++in)
        for (int out = 0; out <= 8; ++out)
        {
            SCOPED_TRACE (std::to_string (in) + " in, " + std::to_string (out) + " out");
            juce::AudioProcessor::BusesLayout layout;
            // The canonical set for a count is what a host probing by count sends; for example 2
            // in and 1 out gives stereo to mono, expected false.
            layout.inputBuses.add (Set::canonicalChannelSet (in));
            layout.outputBuses.add (Set::canonicalChannelSet (out));
            const bool expected = (in == 1 && out == 1) || (in == 2 && out == 2);
            EXPECT_EQ (processor.isBusesLayoutSupported (layout), expected);
        }
}

TEST_F (ProcessorHostFacts, EachCreateEditorCallGivesANewEditor)
{
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    ASSERT_NE (first, nullptr);
    // Each call gives a separate editor, and the unique_ptrs delete both.
    EXPECT_NE (first.get(), second.get());
}
