#pragma once

#include <JuceHeader.h>

#include "engine/PresetManager.h"
#include "engine/PresetMenuModel.h"

#include <atomic>

// Shows the preset folder's menu (sub-folders as sub-menus), loads the picked preset and shows the current
// preset's name, followed by "*" once the state has changed since it was loaded or saved. Only the user's
// pick and the previous and next buttons load a preset: rebuilding the menu or showing a name never does.
class PresetBox : public juce::ComboBox,
                  public juce::ValueTree::Listener
{
public:
    explicit PresetBox (ProcessorPresetManager& presetManager);
    ~PresetBox() override;

    void refreshMenu();
    void updateValueRefs();

    // The actions of the save, delete, previous and next buttons beside the box. An empty file asks the user
    // where to save; a save that fails says so and leaves the box as it was.
    void savePreset (const juce::File& file = juce::File());
    void deleteSelectedPreset();
    void selectPreviousPreset();
    void selectNextPreset();

    // Longer than any file name, so that a name an item carries is shown whole; a longer one (a state may
    // carry megabytes) would make every paint of the box take seconds.
    static constexpr int maxShownNameLength = 256;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void answerHostThreadChanges();
    void respondToPropertyChange (const juce::Identifier& property);
    void followRestoredTree();

    void drawMenu (juce::PopupMenu& menu, const PresetMenuModel::Menu& folder) const;
    void showCurrentPreset();
    void showModifiedMark();
    void showWithoutSelection (const juce::String& text);
    // The stored name, cut to what the box shows.
    juce::String shownName() const;
    void tellSaveFailed();
    void loadSelectedPreset();
    void readSelectedPreset (const juce::Component::SafePointer<PresetBox>& alive);

    ProcessorPresetManager& manager;
    PresetMenuModel menuModel;
    bool isLoadingPreset = false;
    juce::Value presetModified;
    juce::Value currentPreset;

    // The message of a failed save, inside the window.
    std::unique_ptr<juce::Label> saveFailedText;
    std::unique_ptr<juce::CallOutBox> saveFailedMessage;

    // Changes heard on a host's thread, answered on the message thread.
    struct HostThreadChanges : juce::AsyncUpdater
    {
        explicit HostThreadChanges (PresetBox& b) : box (b) {}
        void handleAsyncUpdate() override { box.answerHostThreadChanges(); }

        PresetBox& box;
        std::atomic<bool> redirected { false }, parameter { false }, modified { false }, preset { false };
    };

    HostThreadChanges hostThreadChanges { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};
