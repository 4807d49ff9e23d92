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
