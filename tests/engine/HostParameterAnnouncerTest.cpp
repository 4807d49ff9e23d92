// Which wrappers hear every parameter's current value after preparation and after a state restore.
#include "engine/StateTestSupport.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace StateTest;

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

// What the processor's listeners (a wrapper among them) hear, in order.
struct ListenerLog : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::set<int> indexes() const
    {
        std::set<int> result;
        for (const auto& change : changes)
            result.insert (change.first);
        return result;
    }
};

struct WrapperRow
{
    const char* name;
    Wrapper wrapper;
    bool announces;
};

const WrapperRow wrapperRows[] = {
    { "LV2",        juce::AudioProcessor::wrapperType_LV2,        true },
    // Elsewhere the same calls would reach the host as edits and automation.
    { "VST3",       juce::AudioProcessor::wrapperType_VST3,       false },
    { "AudioUnit",  juce::AudioProcessor::wrapperType_AudioUnit,  false },
    { "Standalone", juce::AudioProcessor::wrapperType_Standalone, false },
    { "Undefined",  juce::AudioProcessor::wrapperType_Undefined,  false },
};

void PrintTo (const WrapperRow& row, std::ostream* stream) { *stream << row.name; }

// Built as that wrapper builds it.
std::unique_ptr<ReruderezAudioProcessor> processorFor (Wrapper wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<ReruderezAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

std::set<int> allIndexes (const juce::AudioProcessor& processor)
{
    std::set<int> result;
    for (int index = 0; index < processor.getParameters().size(); ++index)
        result.insert (index);
    return result;
}

class HostParameterAnnouncement : public ::testing::TestWithParam<WrapperRow>
{
protected:
    void SetUp() override
    {
        processor = processorFor (GetParam().wrapper);
        ASSERT_EQ (processor->wrapperType, GetParam().wrapper);
    }

    void TearDown() override
    {
        processor->removeListener (&log);
    }

    // Every value heard last for a parameter is its current one.
    void expectLastValuesAreCurrent() const
    {
        std::map<int, float> last;
        for (const auto& change : log.changes)
            last[change.first] = change.second;

        for (const auto& [index, value] : last)
            EXPECT_EQ (value, processor->getParameters()[index]->getValue()) << "parameter " << index;
    }

    std::unique_ptr<ReruderezAudioProcessor> processor;
    ListenerLog log;
};
} // namespace

// The LV2 wrapper listens from before it prepares the processor, so this is its instantiation.
TEST_P (HostParameterAnnouncement, PreparationTellsEveryParameterOnceToLv2Only)
{
    processor->addListener (&log);
    processor->prepareToPlay (48000.0, 512);

    if (GetParam().announces)
    {
        EXPECT_EQ (log.changes.size(), 26u);
        EXPECT_EQ (log.indexes(), allIndexes (*processor));
        expectLastValuesAreCurrent();
    }
    else
    {
        EXPECT_TRUE (log.changes.empty());
    }
}

// The framework itself reports only the parameters whose value the blob changes.
TEST_P (HostParameterAnnouncement, StateRestoreTellsEveryParameterToLv2Only)
{
    ReruderezAudioProcessor source;
    setParameter (source, "knob15", 35.0f);
    setParameter (source, "knob13", -3.5f);
    setParameter (source, "os", 2.0f);
    setParameter (source, "poweR power", 0.0f);
    const auto blob = blobOf (source);

    processor->prepareToPlay (48000.0, 512);
    processor->addListener (&log);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    ASSERT_EQ (parameterValues (*processor), parameterValues (source));

    const std::set<int> changed { 0, 2, 16, 25 };
    EXPECT_EQ (log.indexes(), GetParam().announces ? allIndexes (*processor) : changed);
    expectLastValuesAreCurrent();
}

INSTANTIATE_TEST_SUITE_P (Wrappers, HostParameterAnnouncement, ::testing::ValuesIn (wrapperRows),
                          [] (const ::testing::TestParamInfo<WrapperRow>& row) { return std::string (row.param.name); });
