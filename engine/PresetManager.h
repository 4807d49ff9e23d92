#pragma once

#include <JuceHeader.h>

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

    // Saves the current state as a preset. An empty file asks the user with the native save dialog;
    // cancelling it changes nothing.
    void savePresetInternal (juce::ValueTree::Listener* listenerToExclude, juce::File file);

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    juce::Identifier currentPresetId { "Current_Selected_Preset" };
    juce::Array<juce::File> presetFiles;
    juce::File presetDirectory;
    juce::String presetExtension { ".rcp" };

private:
    // The file the user picked, or an empty file when the dialog was cancelled.
    juce::File askForPresetFile() const;

    // Names the state after the file, clears the modified flag and writes the blob.
    void writePreset (juce::ValueTree::Listener* listenerToExclude, const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE (ProcessorPresetManager)
};
