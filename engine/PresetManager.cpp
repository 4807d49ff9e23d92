#include "engine/PresetManager.h"

namespace
{
// Writes the bytes beside the target and moves them into place only once all of them are on disk,
// so a failed write leaves an existing preset as it was.
bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    bool written = false;

    {
        juce::FileOutputStream stream (temporary.getFile(), 16384);
        written = stream.openedOk() && stream.write (bytes.getData(), bytes.getSize());
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }

    // A short write leaves the stream's status alone, so the size on disk is checked as well.
    return written
        && temporary.getFile().getSize() == (juce::int64) bytes.getSize()
        && temporary.overwriteTargetFileWithTemporary();
}
} // namespace

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& p,
                                                juce::AudioProcessorValueTreeState& state,
                                                const juce::File& directory)
    : processor (p), apvts (state), presetDirectory (directory)
{
    if (! presetDirectory.exists())
        presetDirectory.createDirectory();

    apvts.state.setProperty (currentPresetId, "Default", nullptr);
    apvts.state.setProperty (presetModifiedId, false, nullptr);

    // Written from the tree as the state object built it, every parameter at its default: loading it
    // brings every parameter back to its default.
    const auto defaultPreset = presetDirectory.getChildFile ("Default" + presetExtension);
    if (! defaultPreset.existsAsFile())
        writePreset (nullptr, defaultPreset);
}

ProcessorPresetManager::~ProcessorPresetManager() = default;

juce::File ProcessorPresetManager::defaultPresetDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Quillmarsh/Presets/Viviruz3/");
}

ProcessorPresetManager::SaveResult ProcessorPresetManager::savePresetInternal (juce::ValueTree::Listener* listenerToExclude,
                                                                              juce::File file)
{
    if (file == juce::File())
        file = askForPresetFile();

    if (file == juce::File())
        return SaveResult::cancelled;

    // Pending parameter values reach the tree (and its listeners) before the modified flag is cleared,
    // so the saved preset holds them and is not marked modified by them.
    apvts.copyState();
    return writePreset (listenerToExclude, file);
}

juce::File ProcessorPresetManager::askForPresetFile() const
{
    juce::FileChooser chooser ("Choose output file location...",
                               presetDirectory.getNonexistentChildFile ("New Preset", presetExtension, true),
                               "*" + presetExtension,
                               true, false, nullptr);

    const auto flags = juce::FileBrowserComponent::saveMode
                     | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    if (chooser.showDialog (flags, nullptr))
        return chooser.getResult();

    return {};
}

ProcessorPresetManager::SaveResult ProcessorPresetManager::writePreset (juce::ValueTree::Listener* listenerToExclude,
                                                                      const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();

    if (listenerToExclude != nullptr)
    {
        apvts.state.setPropertyExcludingListener (listenerToExclude, currentPresetId, name, nullptr);
        apvts.state.setPropertyExcludingListener (listenerToExclude, presetModifiedId, false, nullptr);
    }
    else
    {
        apvts.state.setProperty (currentPresetId, name, nullptr);
        apvts.state.setProperty (presetModifiedId, false, nullptr);
    }

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    // A folder in the file's place is never replaced.
    if (blob.getSize() == 0 || file.isDirectory() || ! replaceFileContent (file, blob))
        return SaveResult::failed;

    currentPresetFile = file;
    return SaveResult::written;
}
