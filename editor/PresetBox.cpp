#include "editor/PresetBox.h"

#include "engine/PresetFileReader.h"
#include "engine/PresetFolderListing.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace
{
    // The folder with every link on its path resolved, so that two ways to one folder compare equal.
    std::string realPathOf (const juce::File& folder)
    {
        std::error_code error;
        const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        return error ? folder.getFullPathName().toStdString() : real.string();
    }

    // Resolving a path costs a look-up for every folder on it, so a sub-folder that is not itself a link
    // takes its listed parent's real path and its own name instead.
    std::string realPathOfSubFolder (const juce::File& subFolder, const std::string& parentRealPath)
    {
        if (subFolder.isSymbolicLink())
            return realPathOf (subFolder);

        return (std::filesystem::path (parentRealPath) / subFolder.getFileName().toStdString()).string();
    }

    // Sorted by full path ignoring case on every platform, as the framework's compareIgnoreCase orders them:
    // character by character, each upper-cased. Equal paths keep their listing order. The files share their
    // folder's path, so their names decide; each name is upper-cased once rather than at every comparison.
    void sortByPathIgnoringCase (std::vector<juce::File>& files)
    {
        std::vector<std::pair<std::u32string, juce::File>> keyed;
        keyed.reserve (files.size());

        for (auto& file : files)
        {
            const auto name = file.getFileName();
            std::u32string key;

            for (auto c = name.getCharPointer(); ! c.isEmpty();)
                key.push_back ((char32_t) juce::CharacterFunctions::toUpperCase (c.getAndAdvance()));

            keyed.emplace_back (std::move (key), std::move (file));
        }

        std::stable_sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

        for (size_t i = 0; i < keyed.size(); ++i)
            files[i] = std::move (keyed[i].second);
    }
}

PresetBox::PresetBox (ProcessorPresetManager& presetManager)
    : manager (presetManager),
      rootDirectory (presetManager.presetDirectory),
      fileExtension (presetManager.presetExtension)
{
    setTextWhenNothingSelected ("No Preset Selected");
    setTextWhenNoChoicesAvailable ("No Presets In Directory");

    onChange = [this] { loadSelectedPreset(); };

    updateValueRefs();
    manager.apvts.state.addListener (this);
    refreshMenu();
}

PresetBox::~PresetBox()
{
    manager.apvts.state.removeListener (this);
}

void PresetBox::refreshMenu()
{
    manager.presetFiles.clear();

    // Clearing a selection posts a change, so the selected preset is read again once the menu is rebuilt.
    clear (juce::sendNotificationAsync);
    populateMenu (*getRootMenu(), rootDirectory);
    nextItemId = 1;

    setText (currentPreset.toString(), juce::dontSendNotification);

    if ((bool) presetModified.getValue())
        setText (selectedItemText() + "*", juce::dontSendNotification);
}

void PresetBox::populateMenu (juce::PopupMenu& menu, const juce::File& folder)
{
    std::unordered_set<std::string> foldersBeingListed;
    populateMenu (menu, folder, realPathOf (folder), foldersBeingListed);
}

void PresetBox::populateMenu (juce::PopupMenu& menu, const juce::File& folder, const std::string& realPath,
                              std::unordered_set<std::string>& foldersBeingListed)
{
    foldersBeingListed.insert (realPath);
    std::vector<juce::File> presets;

    for (const auto& entry : PresetFolder::list (folder))
    {
        const auto& file = entry.file;

        if (file.hasFileExtension (fileExtension))
        {
            presets.push_back (file);
        }
        else if (entry.isFolder)
        {
            // A link back to a folder being listed would repeat it at every level below, branching as it goes.
            const auto subFolderRealPath = realPathOfSubFolder (file, realPath);
            if (foldersBeingListed.count (subFolderRealPath) > 0)
                continue;

            // Filled at once, so item IDs and the manager's list follow the flattened menu order.
            juce::PopupMenu subMenu;
            populateMenu (subMenu, file, subFolderRealPath, foldersBeingListed);
            menu.addSubMenu (file.getFileNameWithoutExtension(), std::move (subMenu), true);
        }
    }

    sortByPathIgnoringCase (presets);

    for (const auto& preset : presets)
    {
        menu.addItem (nextItemId++, preset.getFileNameWithoutExtension(), true, false);
        manager.presetFiles.add (preset);
    }

    foldersBeingListed.erase (realPath);
}

void PresetBox::updateValueRefs()
{
    currentPreset.referTo (manager.apvts.state.getPropertyAsValue (manager.currentPresetId, nullptr, true));
    presetModified.referTo (manager.apvts.state.getPropertyAsValue (manager.presetModifiedId, nullptr, true));
}

void PresetBox::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // A host may restore state from a thread of its own (the state object then fills in missing values
    // there); the box is a component, so it answers on the message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        if (property == manager.currentPresetId)
            hostThreadChanges.preset = true;
        else if (property == manager.presetModifiedId)
            hostThreadChanges.modified = true;
        else
            hostThreadChanges.parameter = true;

        hostThreadChanges.triggerAsyncUpdate();
        return;
    }

    respondToPropertyChange (property);
}

void PresetBox::answerHostThreadChanges()
{
    if (hostThreadChanges.parameter.exchange (false))
        respondToPropertyChange ({});

    if (hostThreadChanges.modified.exchange (false))
        respondToPropertyChange (manager.presetModifiedId);

    if (hostThreadChanges.preset.exchange (false))
        respondToPropertyChange (manager.currentPresetId);
}

void PresetBox::respondToPropertyChange (const juce::Identifier& property)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Changes that a load brings into the tree do not modify the loaded preset.
    if (isLoadingPreset)
        return;

    auto& state = manager.apvts.state;
    auto modified = state.getPropertyAsValue (manager.presetModifiedId, nullptr, true);

    if (property != manager.currentPresetId && property != manager.presetModifiedId)
    {
        if (! (bool) modified.getValue())
            state.getPropertyAsValue (manager.presetModifiedId, nullptr, true) = true;
    }

    if (property == manager.presetModifiedId)
    {
        if ((bool) modified.getValue())
            setText (selectedItemText() + "*", juce::dontSendNotification);
        else
            setText (state.getProperty (manager.currentPresetId).toString(), juce::sendNotificationAsync);
    }

    if (property == manager.currentPresetId)
    {
        modified = false;
        refreshMenu();
    }
}

void PresetBox::loadSelectedPreset()
{
    const auto wasLoading = isLoadingPreset;
    isLoadingPreset = true;

    // The open dialog runs a modal loop in which the host may close the window and so delete this box.
    juce::Component::SafePointer<PresetBox> alive (this);
    readSelectedPreset (alive);

    if (alive != nullptr)
        isLoadingPreset = wasLoading;
}

void PresetBox::readSelectedPreset (const juce::Component::SafePointer<PresetBox>& alive)
{
    const auto index = getSelectedItemIndex();
    if (index == -1)
        return;

    auto file = manager.presetFiles[index];

    // Only a preset that is gone asks for another; an entry that is still listed but cannot be read (a link
    // to nowhere, a pipe, a device) loads nothing.
    if (! file.exists() && ! file.isSymbolicLink())
    {
        juce::FileChooser chooser ("Choose preset...", manager.presetDirectory, "*" + manager.presetExtension,
                                   true, false, nullptr);

        const auto chosen = chooser.showDialog (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, nullptr);

        if (alive == nullptr)
            return;

        if (chosen)
            file = chooser.getResult();
    }

    if (const auto blob = PresetFile::read (file))
    {
        manager.processor.setStateInformation (blob->getData(), (int) blob->getSize());
        updateValueRefs();
    }
}

juce::String PresetBox::selectedItemText()
{
    const auto index = getSelectedItemIndex();
    return index >= 0 ? getItemText (index) : juce::String();
}

void PresetBox::savePreset()
{
    // The save dialog's modal loop may outlive the window.
    juce::Component::SafePointer<PresetBox> alive (this);
    manager.savePresetInternal (this, juce::File());

    if (alive != nullptr)
        refreshMenu();
}

void PresetBox::deleteSelectedPreset()
{
    const auto file = manager.presetFiles[getSelectedItemIndex()];

    if (! file.existsAsFile())
        return;

    file.deleteFile();
    presetModified = false;
    currentPreset = juce::String();
    refreshMenu();
    setSelectedItemIndex (-1, juce::sendNotificationSync);
}

void PresetBox::selectPreviousPreset()
{
    auto index = getSelectedItemIndex();
    if (index <= 0)
        index = getNumItems();

    setSelectedId (getItemId (index - 1), juce::sendNotificationAsync);
}

void PresetBox::selectNextPreset()
{
    const auto numItems = getNumItems();

    if (numItems == 0)
    {
        setSelectedId (0, juce::sendNotificationAsync);
        return;
    }

    setSelectedId (getItemId ((getSelectedItemIndex() + 1) % numItems), juce::sendNotificationAsync);
}
