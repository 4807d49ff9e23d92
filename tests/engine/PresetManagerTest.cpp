/*
 * Tests how the processor and its preset manager create and write preset files, and how they
 * handle the two properties on the state's root: the current preset name and the modified flag.
 * Folder tests start with no preset folder and build a processor to see what its construction
 * leaves on disk. Save tests call savePresetInternal, optionally naming one listener to keep
 * quiet. They then compare the returned result, the folder's full contents, the root properties,
 * what listeners heard and the remembered file. Failed saves are forced by a file or folder in the
 * way, or by a file size limit, and each must leave everything exactly as it was.
 */
#include "engine/StateTestSupport.h"

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <thread>

using namespace StateTest;

namespace
{
// The root property names. Tests read and write them directly to see what a start or a save
// changed.
const juce::Identifier currentPreset { "Current_Selected_Preset" }, presetModified { "Preset_Has_Been_Modified" };

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // A file that cannot be read leaves the block empty, so a missing file compares as empty
    // content.
    file.loadFileAsData (block);
    return block;
}

juce::MemoryBlock junk (size_t size)
{
    juce::MemoryBlock block (size);
    // The same byte throughout, so it is easy to tell whether old content survived or was
    // replaced.
    block.fillWith (0x5a);
    return block;
}

// Every entry below the folder, hidden ones included, with the bytes of each file (as text: the framework's
// comparison of empty blocks hands memcmp a null pointer).
std::map<juce::String, juce::String> everythingIn (const juce::File& folder)
{
    std::map<juce::String, juce::String> entries;
    // Keys are paths relative to the folder. Two snapshots compare equal only if the same names
    // hold the same bytes, and a leftover temporary file or new folder shows up as an extra key.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        entries[entry.getFile().getRelativePathFrom (folder)] = entry.isDirectory() ? "folder" : "file " + contentOf (entry.getFile()).toBase64Encoding();
    return entries;
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    // Sorted case-sensitively, so the listing compares equal whatever order the directory returns.
    names.sort (false);
    return names;
}

// Stands in for the preset box: marks the preset modified when any other property changes.
struct PropertyRecorder : juce::ValueTree::Listener
{
    // Records each changed property name in the order it is heard.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override { heard.add (property.toString()); }
    juce::StringArray heard;
};

struct ModifiedMarker : juce::ValueTree::Listener
{
    // Sets the modified flag on the root for any other property change. It ignores the two preset
    // properties and does nothing once the flag is already set, so its own write does not
    // retrigger it.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        auto root = tree.getRoot();
        if (property != currentPreset && property != presetModified && ! (bool) root[presetModified])
            root.setProperty (presetModified, true, nullptr);
    }
};

// Makes every write past a few bytes fail for the life of the object, as a full disk would.
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        // Keeps both the soft and hard limits for the destructor to put back.
        getrlimit (RLIMIT_FSIZE, &previous);
        // Ignoring SIGXFSZ turns an oversized write into a failed write call instead of ending the
        // test process.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Only the soft limit is lowered, which needs no privilege and can be raised again.
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

// Processors built here find the preset folder below the test home in whatever state the test set up.
class PresetFolder : public ::testing::Test
{
protected:
    // Removes the folder two levels above the preset folder. Each test then starts with none of
    // the plugin's folders, whatever an earlier test left behind.
    void SetUp() override { presetFolder().getParentDirectory().getParentDirectory().deleteRecursively(); }

    juce::File defaultPreset() const { return presetFolder().getChildFile ("Default.rcp"); }
};

TEST_F (PresetFolder, FirstStartCreatesFolderAndDefaultPresetFromTheTreeAsBuilt)
{
    ASSERT_FALSE (presetFolder().exists());

    // Construction alone must create the folder and the default preset.
    ReruderezAudioProcessor processor;

    EXPECT_TRUE (presetFolder().isDirectory());
    EXPECT_EQ (processor.apvts->state[currentPreset].toString(), "Default");
    EXPECT_FALSE ((bool) processor.apvts->state[presetModified]);
    EXPECT_EQ (presetFolder().getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents/Quillmarsh/Presets/Viviruz3").getFullPathName());

    const auto stored = treeOf (defaultPreset());
    ASSERT_TRUE (stored.isValid());
    EXPECT_TRUE (stored.hasType ("Viviruz3"));
    // The name comes first and the modified flag second, at positions 0 and 1, ahead of any other
    // property.
    EXPECT_EQ (stored.getPropertyName (0), currentPreset);
    EXPECT_EQ (stored[currentPreset].toString(), "Default");
    EXPECT_EQ (stored.getPropertyName (1), presetModified);
    EXPECT_FALSE ((bool) stored[presetModified]);
    // One child per parameter, matching the 26 rows of the parameter table.
    EXPECT_EQ (stored.getNumChildren(), 26);

    // Whatever value the framework put in the tree while building it can only be the default.
    const auto defaults = defaultValues (processor);
    for (const auto& child : stored)
    {
        EXPECT_TRUE (child.hasType ("PARAM"));
        const auto id = child["id"].toString();
        ASSERT_EQ (defaults.count (id), 1u) << id;
        // A child need not carry a value yet; when it does, that value must be the default.
        if (child.hasProperty ("value"))
            EXPECT_FLOAT_EQ ((float) child["value"], defaults.at (id)) << id;
    }
}

TEST_F (PresetFolder, LoadingTheDefaultPresetRestoresEveryDefault)
{
    ReruderezAudioProcessor processor;
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    const auto preset = contentOf (defaultPreset());
    // Loads the default preset file the way a host restores a state.
    processor.setStateInformation (preset.getData(), (int) preset.getSize());

    EXPECT_EQ (parameterValues (processor), defaultValues (processor));
}

TEST_F (PresetFolder, SecondStartLeavesAnExistingDefaultPresetByteForByte)
{
    presetFolder().createDirectory();
    // Junk content, so a start that rewrote the file in any way would show in the byte comparison.
    const auto own = junk (300);
    ASSERT_TRUE (defaultPreset().replaceWithData (own.getData(), own.getSize()));

    ReruderezAudioProcessor processor;

    EXPECT_EQ (contentOf (defaultPreset()), own);
    EXPECT_EQ (processor.apvts->state[currentPreset].toString(), "Default");
    EXPECT_FALSE ((bool) processor.apvts->state[presetModified]);
}

TEST_F (PresetFolder, FolderNamedDefaultPresetIsLeftAlone)
{
    ASSERT_TRUE (defaultPreset().createDirectory());

    ReruderezAudioProcessor processor;

    EXPECT_TRUE (defaultPreset().isDirectory());
    // The folder stays empty, and nothing is written beside it under another name.
    EXPECT_EQ (namesIn (defaultPreset()), juce::StringArray());
    EXPECT_EQ (namesIn (presetFolder()), juce::StringArray ("Default.rcp"));
}

TEST (PresetManager, UnwritablePresetFolderWritesNothing)
{
    const auto scratch = scratchFolder ("unwritable");
    const auto blocker = scratch.getChildFile ("not-a-folder");
    // A regular file stands where a parent folder of the preset path must be, so neither the
    // folder nor the preset file can be created.
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));

    ReruderezAudioProcessor processor;
    const auto folder = blocker.getChildFile ("Presets/Viviruz3");
    // A manager built directly over the blocked path and sharing the processor's state tree.
    ProcessorPresetManager manager (processor, *processor.apvts, folder);

    // A null listener means no listener is excluded from hearing the save.
    EXPECT_EQ (manager.savePresetInternal (nullptr, folder.getChildFile ("Mine.rcp")), ProcessorPresetManager::SaveResult::failed);
    EXPECT_EQ (namesIn (scratch), juce::StringArray ("not-a-folder"));
    EXPECT_TRUE (blocker.existsAsFile());
    // After the failure, the state's preset name is still the one set at start-up.
    EXPECT_EQ (processor.apvts->state[currentPreset].toString(), "Default");
}

TEST (PresetManager, SavingOverAnExistingPresetLeavesExactlyTheNewBlob)
{
    const auto folder = scratchFolder ("overwrite");
    const auto preset = folder.getChildFile ("Crunch.rcp");
    // If the save left any of these 100000 old bytes past the end of the new blob, the content
    // comparison would fail.
    const auto old = junk (100000);
    ASSERT_TRUE (preset.replaceWithData (old.getData(), old.getSize()));

    ReruderezAudioProcessor processor;
    // Moves one parameter off its default, so the saved blob reflects a changed state.
    setParameter (processor, "knob16", 1.7f);
    processor.presetManager->savePresetInternal (nullptr, preset);

    // The file holds exactly what the processor reports as its state, and the stored name is the
    // file name without its extension.
    EXPECT_EQ (contentOf (preset), blobOf (processor));
    EXPECT_EQ (treeOf (preset)[currentPreset].toString(), "Crunch");
    // Only the target remains: no temporary or backup file is left beside it.
    EXPECT_EQ (namesIn (folder), juce::StringArray ("Crunch.rcp"));
}

namespace
{
struct FailedSaveCase
{
    const char* name;
    // Sets the folder up and gives the file to save to.
    std::function<juce::File (const juce::File& folder)> arrange;
    // When true, a 64-byte file size limit is in force during the save.
    bool diskFull;
};

std::ostream& operator<< (std::ostream& stream, const FailedSaveCase& row) { return stream << row.name; }

class FailedSave : public ::testing::TestWithParam<FailedSaveCase> {};
} // namespace

// Tests run as root, whom no permission stops: a folder or a file in the way stands for a folder that cannot
// be written.
TEST_P (FailedSave, ChangesNothingAndSaysSo)
{
    const auto folder = scratchFolder ("failed-save");
    const auto target = GetParam().arrange (folder);
    // The snapshot is taken right after the case's setup, so anything the save adds or changes in
    // the folder is caught.
    const auto before = everythingIn (folder);

    ReruderezAudioProcessor processor;
    auto& manager = *processor.presetManager;
    const auto earlierFile = folder.getChildFile ("Earlier.rcp");
    // The manager must still name this file as current after the failure.
    manager.rememberPresetFile (earlierFile);
    // Copying the state flushes pending parameter values into the tree, so the listener added
    // below hears only what the save itself changes.
    processor.apvts->copyState();
    processor.apvts->state.setProperty (currentPreset, "Before", nullptr);
    // Values a successful save would overwrite, set so that any change to them shows.
    processor.apvts->state.setProperty (presetModified, true, nullptr);

    PropertyRecorder listener;
    processor.apvts->state.addListener (&listener);

    auto result = ProcessorPresetManager::SaveResult::written;
    {
        // Held in its own scope, so the limit is lifted before the checks read the folder.
        std::optional<FileSizeLimit> limit;
        if (GetParam().diskFull)
            limit.emplace (64);

        result = manager.savePresetInternal (nullptr, target);
    }

    processor.apvts->state.removeListener (&listener);

    EXPECT_EQ (result, ProcessorPresetManager::SaveResult::failed);
    EXPECT_EQ (processor.apvts->state[currentPreset].toString(), "Before");
    EXPECT_TRUE ((bool) processor.apvts->state[presetModified]);
    // Not even a change that was later undone may be heard.
    EXPECT_EQ (listener.heard.joinIntoString (", "), "");
    EXPECT_EQ (manager.currentPresetFile(), earlierFile);
    // Keep.rcp, or whatever stood in the way, must be untouched, and no temporary file may remain.
    EXPECT_EQ (everythingIn (folder), before);
}

INSTANTIATE_TEST_SUITE_P (Table, FailedSave, ::testing::Values (
    FailedSaveCase { "DiskFull", [] (const juce::File& folder)
                     {
                         const auto preset = folder.getChildFile ("Keep.rcp");
                         preset.replaceWithData (junk (40).getData(), 40);
                         return preset;
                     }, true },
    FailedSaveCase { "FolderInTheWay", [] (const juce::File& folder)
                     {
                         const auto preset = folder.getChildFile ("Keep.rcp");
                         // Creating the child also creates Keep.rcp as a folder, so the target
                         // path names a directory.
                         preset.getChildFile ("inside.rcp").create();
                         return preset;
                     }, false },
    FailedSaveCase { "TargetFolderMissing", [] (const juce::File& folder)
                     {
                         // The save must fail without creating the missing parent.
                         return folder.getChildFile ("missing/Keep.rcp");
                     }, false },
    FailedSaveCase { "TargetFolderIsARegularFile", [] (const juce::File& folder)
                     {
                         folder.getChildFile ("file.txt").replaceWithText ("not a folder");
                         // The path runs through a regular file, which cannot hold children.
                         return folder.getChildFile ("file.txt/Keep.rcp");
                     }, false }),
    [] (const auto& row) { return std::string (row.param.name); });

namespace
{
struct LongNameCase
{
    const char* name;
    juce::String presetName;
};

std::ostream& operator<< (std::ostream& stream, const LongNameCase& row) { return stream << row.name; }

class LongPresetName : public ::testing::TestWithParam<LongNameCase> {};
} // namespace

// A folder holds names of up to 255 bytes; the temporary file of a save must fit beside any of them.
TEST_P (LongPresetName, SavesAndOverwrites)
{
    const auto& name = GetParam().presetName;
    const auto folder = scratchFolder ("long-name");
    // The second case's file name is 251 + 4 = 255 bytes, the most a name may have. So that save
    // works with no spare room in a name.
    const auto preset = folder.getChildFile (name + ".rcp");

    ReruderezAudioProcessor processor;
    auto& manager = *processor.presetManager;

    // The first pass creates the file and the second overwrites it, with a different heat value so
    // the content changes.
    for (const auto heat : { 1.3f, 1.9f })
    {
        setParameter (processor, "knob16", heat);

        ASSERT_EQ (manager.savePresetInternal (nullptr, preset), ProcessorPresetManager::SaveResult::written) << heat;
        EXPECT_EQ (contentOf (preset), blobOf (processor)) << heat;
        // The stored name is the whole long name, with nothing cut off.
        EXPECT_EQ (treeOf (preset)[currentPreset].toString(), name) << heat;
        EXPECT_EQ (processor.apvts->state[currentPreset].toString(), name) << heat;
        EXPECT_EQ (manager.currentPresetFile(), preset) << heat;
        // One entry after each pass: the temporary file is gone, and the overwrite made no second
        // file.
        EXPECT_EQ (everythingIn (folder).size(), 1u) << heat;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, LongPresetName, ::testing::Values (
    // 81 three-byte characters and two letters: 245 bytes.
    LongNameCase { "JapaneseOf245Bytes", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe9\x9f\xb3"), 81) + "ab" },
    LongNameCase { "LongestWithTheExtension", juce::String::repeatedString ("n", 255 - 4) }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (PresetManager, SavedPresetHoldsAPendingChangeAndIsNotMarkedModified)
{
    const auto preset = scratchFolder ("pending").getChildFile ("Late Change.rcp");

    ReruderezAudioProcessor processor;
    ModifiedMarker box;
    // From here the marker hears every change to the tree and marks the preset modified on any of
    // them.
    processor.apvts->state.addListener (&box);

    // A change made just before the save, which the save must carry into the file.
    setParameter (processor, "knob7", -3.0f);
    // Excluding the marker keeps the save's own property writes from marking the preset modified.
    processor.presetManager->savePresetInternal (&box, preset);

    const auto stored = treeOf (preset);
    EXPECT_EQ (stored[currentPreset].toString(), "Late Change");
    EXPECT_FALSE ((bool) stored[presetModified]);
    EXPECT_FALSE ((bool) processor.apvts->state[presetModified]);

    ReruderezAudioProcessor restored;
    // A fresh processor proves the change reached the file, not only the live state.
    restored.setStateInformation (contentOf (preset).getData(), (int) contentOf (preset).getSize());
    EXPECT_FLOAT_EQ (restored.highBandGainParam->load(), -3.0f);

    processor.apvts->state.removeListener (&box);
}

TEST (PresetManager, SaveHidesItsPropertyChangesFromTheExcludedListenerOnly)
{
    struct Recorder : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override { heard.add (property.toString()); }
        juce::StringArray heard;
    };

    const auto folder = scratchFolder ("listeners");
    ReruderezAudioProcessor processor;
    // Flushes pending parameter values, so the only changes heard come from the save.
    processor.apvts->copyState();
    // With the flag set, the save has both the name and the flag to change, so both must be heard.
    processor.apvts->state.setProperty (presetModified, true, nullptr);

    Recorder excluded, other;
    processor.apvts->state.addListener (&excluded);
    processor.apvts->state.addListener (&other);

    processor.presetManager->savePresetInternal (&excluded, folder.getChildFile ("Quiet.rcp"));

    EXPECT_EQ (excluded.heard, juce::StringArray());
    // The other listener hears the name first and then the flag, once each.
    EXPECT_EQ (other.heard, juce::StringArray (currentPreset.toString(), presetModified.toString()));

    processor.apvts->state.removeListener (&excluded);
    processor.apvts->state.removeListener (&other);
}

// Which file the state came from stays known until another state arrives: a host's restore, on any thread,
// brings a state from elsewhere, even one of the same name; a blob the processor refuses changes nothing.
TEST (PresetManager, ARestoredStateForgetsTheFileTheStateBeforeCameFrom)
{
    const auto preset = scratchFolder ("restore-forgets").getChildFile ("Lead.rcp");
    ReruderezAudioProcessor processor;
    auto& manager = *processor.presetManager;
    ASSERT_EQ (manager.savePresetInternal (nullptr, preset), ProcessorPresetManager::SaveResult::written);
    const auto blob = contentOf (preset);

    const char refused[] = { 0 };
    // A one-byte zero blob, which the processor refuses.
    processor.setStateInformation (refused, (int) sizeof (refused));
    // A refused state keeps the remembered file.
    EXPECT_EQ (manager.currentPresetFile(), preset);

    // The restore runs on a thread other than the test's, and join makes its effects visible
    // before the check.
    std::thread host ([&] { processor.setStateInformation (blob.getData(), (int) blob.getSize()); });
    host.join();
    // The blob came from that very file, yet the restore clears the remembered file to an empty
    // one.
    EXPECT_EQ (manager.currentPresetFile(), juce::File());
}
