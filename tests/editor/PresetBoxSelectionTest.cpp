#include "PresetBoxFixture.h"

namespace
{
// Lead.rcp in the preset folder and Sub/Lead.rcp: the sub-menu comes first, so Sub/Lead is item 0 and Lead item 1.
struct TwinCase
{
    const char* name;
    int pickedIndex;          // -1: the state names Lead but was never loaded through this instance
    bool hostRestoresLead;    // then the host restores a state of its own named Lead
    int selectedIndex;
    const char* deleted;      // "" when Delete must remove nothing
};

std::ostream& operator<< (std::ostream& stream, const TwinCase& row) { return stream << row.name; }

class PresetBoxTwins : public PresetBoxTest,
                       public ::testing::WithParamInterface<TwinCase>
{
};

TEST_P (PresetBoxTwins, ReopenedWindowSelectsTheLoadedTwinAndDeleteRemovesOnlyThat)
{
    writePreset ("Sub/Lead.rcp", 3000.0f);
    writePreset ("Lead.rcp", 2000.0f);
    manager->rememberPresetFile ({});
    openBox();

    if (GetParam().pickedIndex >= 0)
        pickIndex (GetParam().pickedIndex);
    else
        processor.apvts->state.setProperty (manager->currentPresetId, "Lead", nullptr);

    if (GetParam().hostRestoresLead)
    {
        auto restored = processor.apvts->state.createCopy();
        restored.setProperty (manager->currentPresetId, "Lead", nullptr);
        juce::MemoryOutputStream blob;
        restored.writeToStream (blob);
        processor.setStateInformation (blob.getData(), (int) blob.getDataSize());
        // As the processor's own manager hears of the restore (this box has a manager of its own).
        manager->forgetPresetFile();
        letMessagesRun();
    }

    reopenBox();
    EXPECT_EQ (box->getSelectedItemIndex(), GetParam().selectedIndex);
    EXPECT_EQ (box->getText(), "Lead");

    box->deleteSelectedPreset();
    letMessagesRun();

    for (const auto* twin : { "Lead.rcp", "Sub/Lead.rcp" })
        EXPECT_EQ (folder.getChildFile (twin).existsAsFile(), juce::String (twin) != GetParam().deleted) << twin;
}

INSTANTIATE_TEST_SUITE_P (Table, PresetBoxTwins,
                          ::testing::Values (TwinCase { "LoadedFromTheFolder", 1, false, 1, "Lead.rcp" },
                                             TwinCase { "LoadedFromTheSubFolder", 0, false, 0, "Sub/Lead.rcp" },
                                             TwinCase { "NeverLoaded", -1, false, -1, "" },
                                             TwinCase { "LoadedThenTheHostRestoresALead", 1, true, -1, "" }),
                          [] (const auto& row) { return std::string (row.param.name); });

// Names that the framework's path rules read as a path of their own, relative to the working directory; a file
// of that name there must never be what Delete removes.
class PresetBoxTildeNames : public PresetBoxTest,
                            public ::testing::WithParamInterface<const char*>
{
protected:
    PresetBoxTildeNames() : workingFolder (juce::File::getCurrentWorkingDirectory())
    {
        decoyFolder = folder.getSiblingFile ("working").getNonexistentSibling();
        decoyFolder.createDirectory();
        decoyFolder.setAsCurrentWorkingDirectory();
    }

    ~PresetBoxTildeNames() override { workingFolder.setAsCurrentWorkingDirectory(); }

    juce::File workingFolder, decoyFolder;
};

TEST_P (PresetBoxTildeNames, PickingLoadsThePresetAndDeleteRemovesIt)
{
    const juce::String name (GetParam());
    const auto decoy = juce::File (decoyFolder.getFullPathName() + "/" + name);
    ASSERT_TRUE (decoy.replaceWithText ("not a preset"));

    const auto preset = exactChild (name);
    set ("knob3", 2000.0f);
    ASSERT_EQ (manager->savePresetInternal (nullptr, preset), ProcessorPresetManager::SaveResult::written);
    set ("knob3", 1000.0f);
    processor.apvts->state.setProperty (manager->currentPresetId, "Other", nullptr);
    openBox();

    pick (preset.getFileNameWithoutExtension());
    EXPECT_FLOAT_EQ (knob3(), 2000.0f);

    box->deleteSelectedPreset();

    EXPECT_FALSE (preset.exists());
    EXPECT_TRUE (decoy.existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (Table, PresetBoxTildeNames, ::testing::Values ("~x.rcp", "~.rcp"),
                          [] (const auto& row) { return row.index == 0 ? std::string ("TildeX") : std::string ("TildeAlone"); });

// The "*" that marks a changed preset is part of no item, even when a preset is named that way.
TEST_F (PresetBoxTest, ModifiedMarkSelectsNoPresetNamedLikeIt)
{
    writePreset ("A.rcp", 2000.0f);
    writePreset ("A*.rcp", 3000.0f);
    openBox();
    pick ("A");

    changeMidGain (3.0f);
    box->deleteSelectedPreset();

    EXPECT_EQ (box->getText(), "A*");
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
    EXPECT_TRUE (folder.getChildFile ("A.rcp").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("A*.rcp").existsAsFile());
}

// A state may carry a name of megabytes; the box shows a prefix longer than any file name and stores it whole.
enum class NameArrives { atOpen, throughARestoreWithTheWindowOpen };

struct LongNameCase
{
    const char* name;
    NameArrives arrives;
    int length;
    bool fileOfThatName;
};

std::ostream& operator<< (std::ostream& stream, const LongNameCase& row) { return stream << row.name; }

class PresetBoxLongNames : public PresetBoxTest,
                           public ::testing::WithParamInterface<LongNameCase>
{
};

TEST_P (PresetBoxLongNames, ShowsABoundedPrefixAndKeepsTheName)
{
    const auto name = juce::String::repeatedString ("y", GetParam().length);
    writePreset ("A.rcp");
    if (GetParam().fileOfThatName)
        writePreset (name + ".rcp");
    manager->rememberPresetFile ({});

    auto state = processor.apvts->state.createCopy();
    state.setProperty (manager->currentPresetId, name, nullptr);
    juce::MemoryOutputStream blob;
    state.writeToStream (blob);

    if (GetParam().arrives == NameArrives::atOpen)
        processor.setStateInformation (blob.getData(), (int) blob.getDataSize());

    openBox();

    if (GetParam().arrives == NameArrives::throughARestoreWithTheWindowOpen)
        processor.setStateInformation (blob.getData(), (int) blob.getDataSize());

    EXPECT_EQ (box->getText(), name.substring (0, PresetBox::maxShownNameLength));
    EXPECT_EQ (box->getSelectedItemIndex() >= 0, GetParam().fileOfThatName);
    EXPECT_EQ (processor.apvts->state[manager->currentPresetId].toString(), name);
}

INSTANTIATE_TEST_SUITE_P (Table, PresetBoxLongNames,
                          ::testing::Values (LongNameCase { "MegabyteAtOpen", NameArrives::atOpen, 1 << 20, false },
                                             LongNameCase { "MegabyteThroughARestore", NameArrives::throughARestoreWithTheWindowOpen, 1 << 20, false },
                                             LongNameCase { "JustOverTheBound", NameArrives::atOpen, PresetBox::maxShownNameLength + 1, false },
                                             LongNameCase { "NameThatAFileCarries", NameArrives::atOpen, 200, true }),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace

// A changed state whose name the box shows without selecting an item (twins it cannot tell apart, a name that no
// item carries) keeps its name in front of the mark.
TEST_F (PresetBoxTest, ModifiedNameWithoutAnItemKeepsTheName)
{
    writePreset ("Sub/Lead.rcp");
    writePreset ("Lead.rcp");

    for (const auto* name : { "Lead", "Mine" })
    {
        SCOPED_TRACE (name);
        manager->forgetPresetFile();
        processor.apvts->state.setProperty (manager->presetModifiedId, false, nullptr);
        processor.apvts->state.setProperty (manager->currentPresetId, name, nullptr);
        openBox();
        ASSERT_EQ (box->getSelectedItemIndex(), -1);

        processor.apvts->state.setProperty (manager->presetModifiedId, true, nullptr);
        EXPECT_EQ (box->getText(), juce::String (name) + "*");
        box.reset();
    }
}
