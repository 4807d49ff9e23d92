#pragma once

#include <JuceHeader.h>

#include <atomic>

// Knows the preset folder and extension, holds the list the preset box shows, and saves presets.
class ProcessorPresetManager
{
public:
    ProcessorPresetManager (juce::AudioProcessor& processor,
                            juce::AudioProcessorValueTreeState& apvts,
                            const juce::File& presetDirectory);
    ~ProcessorPresetManager();

    // Documents/Quillmarsh/Presets/Viviruz3
    static juce::File defaultPresetDirectory();

    enum class SaveResult { written, cancelled, failed };

    // Saves the current state as a preset. An empty file asks the user with the native save dialog;
    // cancelling it changes nothing. Says whether the preset reached the disk, so a failure can be told.
    SaveResult savePresetInternal (juce::ValueTree::Listener* listenerToExclude, juce::File file);

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    juce::Identifier currentPresetId { "Current_Selected_Preset" };
    juce::Array<juce::File> presetFiles;
    juce::File presetDirectory;
    juce::String presetExtension { ".rcp" };

    // Of several presets that share a name, the one the current state came from: the file last loaded or
    // saved through this instance (message thread), as long as no other state was restored since. Empty
    // when unknown.
    juce::File currentPresetFile() const;
    void rememberPresetFile (const juce::File& file);

    // Any state restored, from a preset or by the host, on any thread: until told otherwise, its file is unknown.
    void forgetPresetFile() noexcept { ++restores; }

private:
    juce::File presetFile;
    std::atomic<juce::uint32> restores { 0 };
    juce::uint32 restoresWhenRemembered = 0;

    // The file the user picked, or an empty file when the dialog was cancelled.
    juce::File askForPresetFile() const;

    // Writes the blob under the file's name with the modified flag cleared; once it is on disk, names the
    // state after the file and clears its flag too. A failed write changes nothing.
    SaveResult writePreset (juce::ValueTree::Listener* listenerToExclude, const juce::File& file);

    // The current state's blob as it would be after a save under this name, leaving the state as it is.
    juce::MemoryBlock blobNamed (const juce::String& name) const;

    JUCE_DECLARE_NON_COPYABLE (ProcessorPresetManager)
};
