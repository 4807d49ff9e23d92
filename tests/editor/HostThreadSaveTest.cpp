#include "EditorFixture.h"
#include "StderrCapture.h"
#include "engine/StateBlobReader.h"
#include "engine/StateTestSupport.h"

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

namespace
{
const juce::Identifier presetNameId { "Current_Selected_Preset" };

// Preset n (1 to 4) is named "Pn" and holds n as its low band gain, so a saved state shows whether its
// name and its values came from the same state.
juce::MemoryBlock presetBlob (ReruderezAudioProcessor& processor, int n)
{
    juce::ValueTree tree ("Viviruz3");
    tree.setProperty (presetNameId, "P" + juce::String (n), nullptr);
    tree.setProperty ("Preset_Has_Been_Modified", false, nullptr);

    for (auto* p : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
        const auto value = ranged.getParameterID() == "knob5" ? (float) n : ranged.convertFrom0to1 (ranged.getDefaultValue());
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", ranged.getParameterID() }, { "value", value } }), nullptr);
    }

    juce::MemoryBlock blob;
    juce::MemoryOutputStream stream (blob, false);
    tree.writeToStream (stream);
    return blob;
}

// The low band gain that goes with a state's name: n for "Pn" and "Pn saved", the default for "Default".
float lowBandGainNamed (const juce::String& name)
{
    return name.startsWith ("P") ? (float) name.substring (1).getIntValue() : 0.0f;
}
} // namespace

// A host saves from its own thread, as often as it likes, while the message thread loads, saves and deletes
// presets through the box and the state object copies changed values into the tree. Every saved state is
// whole: it names the preset whose values it holds and loads back into a fresh instance.
TEST_F (EditorTest, StatesSavedFromAHostThreadDuringPresetWorkAreWholeAndLoadBack)
{
    openEditor();
    auto* presets = dynamic_cast<PresetBox*> (child (17));
    ASSERT_NE (presets, nullptr);
    auto& manager = *processor.presetManager;

    const auto folder = manager.presetDirectory.getChildFile ("Host save stress");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    std::vector<juce::MemoryBlock> blobs;
    for (int n = 1; n <= 4; ++n)
    {
        blobs.push_back (presetBlob (processor, n));
        ASSERT_TRUE (folder.getChildFile ("P" + juce::String (n) + ".rcp").replaceWithData (blobs.back().getData(), blobs.back().getSize()));
    }
    presets->refreshMenu();

    const auto selectFile = [&] (const juce::File& file)
    {
        const auto index = manager.presetFiles.indexOf (file);
        ASSERT_GE (index, 0) << file.getFullPathName();
        presets->setSelectedItemIndex (index, juce::sendNotificationSync);
    };

    std::atomic<bool> stop { false };
    std::set<std::string> saved;
    long numSaves = 0;

    std::thread host ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock blob;
            processor.getStateInformation (blob);
            saved.emplace (static_cast<const char*> (blob.getData()), blob.getSize());
            ++numSaves;
        }
    });

    juce::Random random (16);

    for (int i = 0; i < 120; ++i)
    {
        const auto n = 1 + i % 4;

        if (i % 3 == 0)
            processor.setStateInformation (blobs[(size_t) n - 1].getData(), (int) blobs[(size_t) n - 1].getSize());
        else
            selectFile (folder.getChildFile ("P" + juce::String (n) + ".rcp"));

        // A knob turned in the window: the state object's timer writes it into the tree.
        set ("knob9", 0.1f + 1.9f * random.nextFloat());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

        // Saving renames the state after the file, as the save button does; the name follows the values that
        // the last load brought.
        const auto savedName = "P" + juce::String (juce::roundToInt (processor.lowBandGainParam->load())) + " saved";
        const auto copy = folder.getChildFile (savedName + ".rcp");
        EXPECT_EQ (manager.savePresetInternal (presets, copy), ProcessorPresetManager::SaveResult::written);
        presets->refreshMenu();
        EXPECT_EQ (StateTest::treeOf (copy)[presetNameId].toString(), savedName);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

        if (i % 5 == 4)
        {
            selectFile (copy);
            presets->deleteSelectedPreset();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
    }

    stop = true;
    host.join();
    folder.deleteRecursively();

    // The saves ran all through the work, not just before or after it.
    EXPECT_GT (numSaves, 120);
    ReruderezAudioProcessor fresh;

    for (const auto& bytes : saved)
    {
        ASSERT_TRUE (StateBlob::isWellFormed (bytes.data(), bytes.size()));
        const auto tree = juce::ValueTree::readFromData (bytes.data(), bytes.size());
        ASSERT_TRUE (tree.hasType ("Viviruz3"));
        ASSERT_EQ (tree.getNumChildren(), 26);

        // A deletion empties the name and keeps the values.
        const auto name = tree[presetNameId].toString();
        if (name.isNotEmpty())
        {
            EXPECT_FLOAT_EQ ((float) tree.getChildWithProperty ("id", "knob5")["value"], lowBandGainNamed (name)) << name;
        }

        fresh.setStateInformation (bytes.data(), (int) bytes.size());
        EXPECT_EQ (fresh.apvts->state[presetNameId].toString(), name);
        for (const auto& child : tree)
            EXPECT_FLOAT_EQ (fresh.apvts->getRawParameterValue (child["id"].toString())->load(), (float) child["value"])
                << child["id"].toString();
    }
}
