#include "EditorFixture.h"
#include "StderrCapture.h"

#include <thread>

// Hosts save state from threads of their own while the window is open. A parameter change that the state
// object has not copied into its tree yet still goes into the blob, and the preset box hears of the change
// only on the message thread, where its update path checks that it runs.
TEST_F (EditorTest, StateSavedFromAHostThreadHoldsThePendingValueAndLeavesTheBoxToTheMessageThread)
{
    openEditor();
    auto* presets = dynamic_cast<PresetBox*> (child (17));
    ASSERT_NE (presets, nullptr);
    ASSERT_FALSE (presets->getText().endsWith ("*"));

    StderrCapture capture;
    set ("knob6", 3.0f);

    juce::MemoryBlock blob;
    std::thread host ([&] { processor.getStateInformation (blob); });
    host.join();

    const auto saved = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
    EXPECT_FLOAT_EQ ((float) saved.getChildWithProperty ("id", "knob6")["value"], 3.0f);

    // The state object's timer copies the value into the tree on the message thread; the box then marks the preset.
    for (int i = 0; i < 100 && ! presets->getText().endsWith ("*"); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_TRUE (presets->getText().endsWith ("*")) << presets->getText();
    EXPECT_FALSE (capture.text().contains ("JUCE Assertion")) << capture.text();
}

// A restore from a host thread with the window open: a parameter that the blob leaves out goes back to its
// default, and the state object writes that into the tree on the host's thread, where the box hears of it.
// The box answers on the message thread: it marks the restored preset modified there.
TEST_F (EditorTest, StateRestoredFromAHostThreadLeavesTheBoxToTheMessageThread)
{
    openEditor();
    set ("knob5", 4.0f);
    processor.apvts->copyState();

    juce::ValueTree restored ("Viviruz3");
    restored.setProperty ("Current_Selected_Preset", "Default", nullptr);
    restored.setProperty ("Preset_Has_Been_Modified", false, nullptr);
    restored.appendChild (juce::ValueTree ("PARAM", { { "id", "knob6" }, { "value", 3.0f } }), nullptr);
    juce::MemoryOutputStream blob;
    restored.writeToStream (blob);

    StderrCapture capture;
    std::thread host ([&] { processor.setStateInformation (blob.getData(), (int) blob.getDataSize()); });
    host.join();

    const auto modified = [this] { return (bool) processor.apvts->state["Preset_Has_Been_Modified"]; };
    for (int i = 0; i < 100 && ! modified(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FLOAT_EQ (processor.apvts->getRawParameterValue ("knob5")->load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.apvts->getRawParameterValue ("knob6")->load(), 3.0f);
    EXPECT_TRUE (modified());
    EXPECT_FALSE (capture.text().contains ("JUCE Assertion")) << capture.text();
}
