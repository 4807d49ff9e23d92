/*
 * Keeps the preset folder and its Default preset in place and saves presets. savePresetInternal
 * settles on a file, asking the user when none is given, and writePreset writes the blob that
 * blobNamed builds from the processor's own saved state, then, only on success, names the live
 * state after the file and clears its modified flag. rememberPresetFile stores the file with the
 * restore count at that moment, and currentPresetFile gives it back only while no restore has
 * happened since.
 */
#include "engine/PresetManager.h"

#include "engine/AtomicFileWriter.h"

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& p,
                                                juce::AudioProcessorValueTreeState& state,
                                                const juce::File& directory)
    : processor (p), apvts (state), presetDirectory (directory)
{
    if (! presetDirectory.exists())
        presetDirectory.createDirectory();

    // A fresh state is named Default and not modified, without undo.
    apvts.state.setProperty (currentPresetId, "Default", nullptr);
    apvts.state.setProperty (presetModifiedId, false, nullptr);

    // Written from the tree as the state object built it, every parameter at its default: loading it
    // brings every parameter back to its default.
    const auto defaultPreset = presetDirectory.getChildFile ("Default" + presetExtension);
    // An existing Default file is left as it is.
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
    // Suggests a preset name not yet taken in the folder, numbering it in brackets when "New
    // Preset" exists.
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
    // For example, "Warm Bus.rcp" gives the name "Warm Bus".
    const auto name = file.getFileNameWithoutExtension();
    const auto blob = blobNamed (name);

    // A state that does not parse and a failed replace both end here, before anything in the state
    // changes.
    if (blob.isEmpty() || ! AtomicFile::replace (file, blob))
        return SaveResult::failed;

    // Only a preset that reached the disk renames the state and clears its modified flag.
    if (listenerToExclude != nullptr)
    {
        // The excluded listener does not hear of the rename or the cleared flag.
        apvts.state.setPropertyExcludingListener (listenerToExclude, currentPresetId, name, nullptr);
        apvts.state.setPropertyExcludingListener (listenerToExclude, presetModifiedId, false, nullptr);
    }
    else
    {
        apvts.state.setProperty (currentPresetId, name, nullptr);
        apvts.state.setProperty (presetModifiedId, false, nullptr);
    }

    rememberPresetFile (file);
    return SaveResult::written;
}

juce::MemoryBlock ProcessorPresetManager::blobNamed (const juce::String& name) const
{
    juce::MemoryBlock current;
    processor.getStateInformation (current);

    auto tree = juce::ValueTree::readFromData (current.getData(), current.getSize());

    if (! tree.isValid())
        return {};

    // These set a copy read from the bytes, so the live state keeps its properties.
    tree.setProperty (currentPresetId, name, nullptr);
    tree.setProperty (presetModifiedId, false, nullptr);

    juce::MemoryBlock blob;
    {
        // The stream's scope ends before the return, so the block holds the finished bytes.
        juce::MemoryOutputStream stream (blob, false);
        tree.writeToStream (stream);
    }
    return blob;
}

juce::File ProcessorPresetManager::currentPresetFile() const
{
    // Remembered at count 3, then a host restore makes it 4: the file is no longer returned.
    return restores == restoresWhenRemembered ? presetFile : juce::File();
}

void ProcessorPresetManager::rememberPresetFile (const juce::File& file)
{
    presetFile = file;
    restoresWhenRemembered = restores;
}
