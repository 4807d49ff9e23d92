#pragma once

#include <JuceHeader.h>

#include "engine/PresetManager.h"

#include <atomic>
#include <string>
#include <unordered_set>

// Lists the preset folder as a menu (sub-folders as sub-menus), loads the picked preset and shows the
// current preset's name, followed by "*" once the state has changed since it was loaded or saved.
class PresetBox : public juce::ComboBox,
                  public juce::ValueTree::Listener
{
public:
    explicit PresetBox (ProcessorPresetManager& presetManager);
    ~PresetBox() override;

    void refreshMenu();
    void populateMenu (juce::PopupMenu& menu, const juce::File& folder);
    void updateValueRefs();

    // The actions of the save, delete, previous and next buttons beside the box.
    void savePreset();
    void deleteSelectedPreset();
    void selectPreviousPreset();
    void selectNextPreset();

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void answerHostThreadChanges();
    void respondToPropertyChange (const juce::Identifier& property);

    void populateMenu (juce::PopupMenu& menu, const juce::File& folder, const std::string& realPath,
                       std::unordered_set<std::string>& foldersBeingListed);
    void loadSelectedPreset();
    void readSelectedPreset (const juce::Component::SafePointer<PresetBox>& alive);
    juce::String selectedItemText();

    ProcessorPresetManager& manager;
    bool isLoadingPreset = false;
    int nextItemId = 1;
    juce::File rootDirectory;
    juce::String fileExtension;
    juce::Value presetModified;
    juce::Value currentPreset;

    // Changes heard on a host's thread, answered on the message thread.
    struct HostThreadChanges : juce::AsyncUpdater
    {
        explicit HostThreadChanges (PresetBox& b) : box (b) {}
        void handleAsyncUpdate() override { box.answerHostThreadChanges(); }

        PresetBox& box;
        std::atomic<bool> parameter { false }, modified { false }, preset { false };
    };

    HostThreadChanges hostThreadChanges { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};
