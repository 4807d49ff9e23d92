#include "engine/PresetManager.h"

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& p,
                                                juce::AudioProcessorValueTreeState& state,
                                                const juce::File& directory)
    : processor (p), apvts (state), presetDirectory (directory)
{
}

ProcessorPresetManager::~ProcessorPresetManager() = default;

juce::File ProcessorPresetManager::defaultPresetDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Quillmarsh/Presets/Viviruz3/");
}

void ProcessorPresetManager::savePresetInternal (juce::ValueTree::Listener*, juce::File) {}
