#include "engine/StateTestSupport.h"
#include "support/HangGuard.h"

#include <functional>
#include <thread>
#include <utility>

using namespace StateTest;

namespace
{
juce::MemoryBlock blobSavedOnAnotherThread (juce::AudioProcessor& processor)
{
    juce::MemoryBlock blob;
    std::thread host ([&] { processor.getStateInformation (blob); });
    host.join();
    return blob;
}

juce::MemoryBlock blobWithPresetName (const juce::String& name)
{
    juce::ValueTree tree ("Viviruz3");
    tree.setProperty ("Current_Selected_Preset", name, nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "knob5" }, { "value", 2.5f } }), nullptr);
    return blobOf (tree);
}

struct StateChange
{
    const char* label;
    std::function<void (ReruderezAudioProcessor&)> make;
};

void PrintTo (const StateChange& change, std::ostream* os) { *os << change.label; }

std::vector<StateChange> stateChanges()
{
    return {
        { "preset renamed", [] (auto& p) { p.apvts->state.setProperty ("Current_Selected_Preset", "Renamed", nullptr); } },
        { "value property on the root", [] (auto& p) { p.apvts->state.setProperty ("value", 1, nullptr); } },
        { "child added", [] (auto& p) { p.apvts->state.appendChild (juce::ValueTree ("Extra"), nullptr); } },
        { "child removed", [] (auto& p) { p.apvts->state.removeChild (0, nullptr); } },
        { "children reordered", [] (auto& p) { p.apvts->state.moveChild (0, 5, nullptr); } },
        { "value of a nested child named after a parameter", [] (auto& p)
            {
                juce::ValueTree extra ("Extra"), nested ("PARAM", { { "id", "knob5" }, { "value", 1.0f } });
                extra.appendChild (nested, nullptr);
                p.apvts->state.appendChild (extra, nullptr);
                nested.setProperty ("value", 2.0f, nullptr);
            } },
        { "restored on the message thread", [] (auto& p)
            {
                const auto blob = blobWithPresetName ("Restored");
                p.setStateInformation (blob.getData(), (int) blob.getSize());
            } },
        { "restored on a host thread", [] (auto& p)
            {
                const auto blob = blobWithPresetName ("Restored");
                std::thread host ([&] { p.setStateInformation (blob.getData(), (int) blob.getSize()); });
                host.join();
            } },
    };
}

class SaveFromHostThread : public ::testing::TestWithParam<StateChange> {};

// The tree as it stands, read on the message thread, with every parameter's current value.
juce::ValueTree currentState (ReruderezAudioProcessor& processor)
{
    auto tree = processor.apvts->state.createCopy();
    for (auto child : tree)
        if (const auto* value = processor.apvts->getRawParameterValue (child["id"].toString()))
            child.setProperty ("value", value->load(), nullptr);
    return tree;
}

// A save on a host's thread cannot read the live tree: it writes a copy that follows every change the moment the
// change is made (a restore on any thread before the restore returns). These rows keep that copy from going stale;
// the race it mends shows under ThreadSanitizer in the editor tests' stress of saves during preset work.
TEST_P (SaveFromHostThread, HoldsTheChange)
{
    ReruderezAudioProcessor processor;
    const auto before = currentState (processor);

    GetParam().make (processor);

    const auto saved = treeOf (blobSavedOnAnotherThread (processor));
    const auto expected = currentState (processor);

    EXPECT_FALSE (expected.isEquivalentTo (before));
    EXPECT_TRUE (saved.isEquivalentTo (expected)) << saved.toXmlString() << "\nexpected:\n" << expected.toXmlString();
}

std::string rowName (const ::testing::TestParamInfo<StateChange>& info)
{
    return juce::String (info.param.label).replaceCharacter (' ', '_').toStdString();
}

INSTANTIATE_TEST_SUITE_P (Table, SaveFromHostThread, ::testing::ValuesIn (stateChanges()), rowName);
} // namespace

// A host may wait for a save on one of its threads while it hears of a parameter change on another (a lock of
// its own held across both, say). A load tells the host of every parameter it sets, so it must not keep a save
// waiting meanwhile; the save then holds the state being loaded, whole.
TEST (SaveDuringLoad, IsNotKeptWaitingWhileTheHostHearsOfTheLoadedParameters)
{
    struct HostWaitingForASave : juce::AudioProcessorListener
    {
        juce::MemoryBlock saved;
        bool waited = false;

        void audioProcessorParameterChanged (juce::AudioProcessor* processor, int, float) override
        {
            if (! std::exchange (waited, true))
                saved = blobSavedOnAnotherThread (*processor);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    ReruderezAudioProcessor processor;
    HostWaitingForASave host;
    processor.addListener (&host);

    const auto blob = blobWithPresetName ("Loading");
    {
        HangGuard guard ("a load while the host waits for a save", std::chrono::seconds (20));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    processor.removeListener (&host);
    ASSERT_TRUE (host.waited);
    const auto saved = treeOf (host.saved);
    EXPECT_EQ (saved["Current_Selected_Preset"].toString(), "Loading");
    EXPECT_FLOAT_EQ ((float) saved.getChildWithProperty ("id", "knob5")["value"], 2.5f);
}
