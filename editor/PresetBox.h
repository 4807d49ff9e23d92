#pragma once

#include <JuceHeader.h>

#include "engine/PresetManager.h"
#include "engine/PresetMenuModel.h"

#include <atomic>

// Lists the preset folder as a menu (sub-folders as sub-menus), loads the picked preset and shows the
// current preset's name, followed by "*" once the state has changed since it was loaded or saved.
class PresetBox : public juce::ComboBox,
                  public juce::ValueTree::Listener
{
public:
    explicit PresetBox (ProcessorPresetManager& presetManager);
    ~PresetBox() override;

    void refreshMenu();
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

    void drawMenu (juce::PopupMenu& menu, const PresetMenuModel::Menu& folder) const;
    void loadSelectedPreset();
    void readSelectedPreset (const juce::Component::SafePointer<PresetBox>& alive);
    juce::String selectedItemText();

    ProcessorPresetManager& manager;
    PresetMenuModel menuModel;
    bool isLoadingPreset = false;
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
