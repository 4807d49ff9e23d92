#include "PresetBoxFixture.h"

namespace
{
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

} // namespace
