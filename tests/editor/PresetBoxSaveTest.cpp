/*
 * Tests PresetBox::savePreset on the PresetBoxTest fixture in three situations: after the host
 * restores a project, when saving onto one of two same-named presets in different folders, and
 * when saving to targets that cannot be written. Tests keep a copy of the live state tree before
 * saving and compare it afterwards, so a save that loads a preset fails. They then check the box
 * text, the selected item and the parameter values.
 */
#include "PresetBoxFixture.h"

#include <thread>

namespace
{
enum class RestoreThread { message, host };

class PresetBoxRestoreThenSave : public PresetBoxTest,
                                 public ::testing::WithParamInterface<RestoreThread>
{
};

// Preset B (mid gain -5 dB) is loaded in the open window; the host restores its project ("Mine", +8 dB); the
// user saves that as "Keep". The box follows the restored tree, and the save loads nothing.
TEST_P (PresetBoxRestoreThenSave, SavesTheRestoredStateAndLoadsNothing)
{
    // The project blob is written first, with knob6 at +8 and the name "Mine" marked unmodified,
    // so that it differs from preset B.
    set ("knob6", 8.0f);
    flushParameters();
    auto project = processor.apvts->state.createCopy();
    project.setProperty (manager->currentPresetId, "Mine", nullptr);
    project.setProperty (manager->presetModifiedId, false, nullptr);
    juce::MemoryOutputStream blob;
    project.writeToStream (blob);

    // writePreset saves the current state, so B is stored with knob6 at -5.
    set ("knob6", -5.0f);
    writePreset ("B.rcp");
    openBox();
    pick ("B");

    const auto restore = [&] { processor.setStateInformation (blob.getData(), (int) blob.getDataSize()); };

    // join blocks until the host-thread restore has finished, and letMessagesRun then gives posted
    // updates a chance to reach the box in both cases.
    if (GetParam() == RestoreThread::host)
        std::thread (restore).join();
    else
        restore();

    letMessagesRun();
    ASSERT_FLOAT_EQ (value ("knob6"), 8.0f);
    EXPECT_EQ (box->getText(), "Mine");

    // juce::ValueTree copies share one underlying tree, and == compares identity, so the later
    // check fails if the state tree is replaced.
    const auto liveTree = processor.apvts->state;
    box->savePreset (folder.getChildFile ("Keep.rcp"));
    letMessagesRun();

    EXPECT_EQ (processor.apvts->state, liveTree) << "a preset was loaded";
    EXPECT_FLOAT_EQ (value ("knob6"), 8.0f);
    EXPECT_EQ (processor.apvts->state[manager->currentPresetId].toString(), "Keep");
    EXPECT_EQ (box->getText(), "Keep");
    ASSERT_GE (box->getSelectedItemIndex(), 0);
    EXPECT_EQ (manager->presetFiles[box->getSelectedItemIndex()], folder.getChildFile ("Keep.rcp"));
}

// Names each case after the thread the restore runs on.
INSTANTIATE_TEST_SUITE_P (Table, PresetBoxRestoreThenSave, ::testing::Values (RestoreThread::message, RestoreThread::host),
                          [] (const auto& row) { return row.param == RestoreThread::host ? "OnAHostThread" : "OnTheMessageThread"; });

// Drums/A.rcp comes before A.rcp in the menu. Whichever the user saves onto is the one selected afterwards,
// and the state saved stays the live one.
struct TwinSaveCase
{
    const char* name;
    const char* savedFile;
    int savedIndex;
};

// Lets gtest print a case by its name.
std::ostream& operator<< (std::ostream& stream, const TwinSaveCase& row) { return stream << row.name; }

class PresetBoxTwinSave : public PresetBoxTest,
                          public ::testing::WithParamInterface<TwinSaveCase>
{
};

TEST_P (PresetBoxTwinSave, SelectsTheSavedFileAndLoadsNothing)
{
    // The sub-folder preset is listed first, so index 1 is the A.rcp at the folder's top level.
    writePreset ("Drums/A.rcp", 3000.0f);
    writePreset ("A.rcp", 2000.0f);
    openBox();
    pickIndex (1);
    ASSERT_FLOAT_EQ (knob3(), 2000.0f);

    // Changing knob3 after the pick makes the saved state differ from both files.
    set ("knob3", 5000.0f);
    const auto liveTree = processor.apvts->state;
    box->savePreset (folder.getChildFile (GetParam().savedFile));
    letMessagesRun();

    EXPECT_EQ (processor.apvts->state, liveTree) << "a preset was loaded";
    // The selection follows the file that was saved onto, while both items show "A".
    EXPECT_EQ (box->getSelectedItemIndex(), GetParam().savedIndex);
    EXPECT_EQ (box->getText(), "A");
    EXPECT_FLOAT_EQ (knob3(), 5000.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, PresetBoxTwinSave,
                          ::testing::Values (TwinSaveCase { "OntoTheLaterTwin", "A.rcp", 1 },
                                             TwinSaveCase { "OntoTheEarlierTwin", "Drums/A.rcp", 0 }),
                          [] (const auto& row) { return std::string (row.param.name); });

// Targets that no save can write, even as root.
enum class Unwritable { folderInTheTargetsPlace, missingFolder };

class PresetBoxFailedSave : public PresetBoxTest,
                            public ::testing::WithParamInterface<Unwritable>
{
protected:
    // Closes the message that is showing, if any, and says what it said.
    static juce::String dismissMessage()
    {
        // A failed save is expected to show its message as a modal CallOutBox.
        auto* callOut = dynamic_cast<juce::CallOutBox*> (juce::Component::getCurrentlyModalComponent());
        if (callOut == nullptr)
            return {};

        // The message text is read from a Label expected as the box's first child.
        auto* label = dynamic_cast<juce::Label*> (callOut->getChildComponent (0));
        const auto text = label != nullptr ? label->getText() : juce::String();
        callOut->dismiss();
        letMessagesRun();
        // If the box did not close, the result cannot start with the expected message, and the
        // check fails.
        return callOut->isVisible() ? "still showing" : text;
    }
};

TEST_P (PresetBoxFailedSave, TellsTheUserAndLeavesTheBoxAsItWas)
{
    writePresetsAAndB();
    openBox();
    pick ("A");
    changeMidGain (3.0f);
    // The mid-gain change marks the loaded preset as modified.
    ASSERT_EQ (box->getText(), "A*");

    auto target = folder.getChildFile ("X.rcp");
    // Either a directory occupies the target's path, or the target sits in a sub-folder that does
    // not exist.
    if (GetParam() == Unwritable::folderInTheTargetsPlace)
        ASSERT_TRUE (target.createDirectory());
    else
        target = folder.getChildFile ("gone/X.rcp");

    box->savePreset (target);

    // The box keeps showing "A*", no file appears, and both the changed and the loaded values are
    // kept.
    EXPECT_TRUE (dismissMessage().startsWith ("Preset not saved."));
    EXPECT_EQ (box->getText(), "A*");
    EXPECT_FALSE (target.existsAsFile());
    EXPECT_FLOAT_EQ (value ("knob6"), 3.0f);
    EXPECT_FLOAT_EQ (knob3(), 2000.0f);
}

// Names each case after its kind of target.
INSTANTIATE_TEST_SUITE_P (Table, PresetBoxFailedSave, ::testing::Values (Unwritable::folderInTheTargetsPlace, Unwritable::missingFolder),
                          [] (const auto& row) { return row.param == Unwritable::missingFolder ? "MissingFolder" : "FolderInTheTargetsPlace"; });
} // namespace
