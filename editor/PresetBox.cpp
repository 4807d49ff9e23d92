#include "editor/PresetBox.h"

#include "engine/PresetFileReader.h"
PresetBox::PresetBox (ProcessorPresetManager& presetManager)
    : manager (presetManager)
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
    menuModel = PresetMenuModel::build (manager.presetDirectory, manager.presetExtension);
    manager.presetFiles = menuModel.files();

    // Clearing a selection posts a change, so the selected preset is read again once the menu is rebuilt.
    clear (juce::sendNotificationAsync);
    drawMenu (*getRootMenu(), menuModel.root());

    setText (currentPreset.toString(), juce::dontSendNotification);

    if ((bool) presetModified.getValue())
        setText (selectedItemText() + "*", juce::dontSendNotification);
}

void PresetBox::drawMenu (juce::PopupMenu& menu, const PresetMenuModel::Menu& folder) const
{
    for (const auto& subFolder : folder.subMenus)
    {
        juce::PopupMenu subMenu;
        drawMenu (subMenu, subFolder);
        menu.addSubMenu (subFolder.name, std::move (subMenu), true);
    }

    for (int i = folder.firstItem; i < folder.firstItem + folder.numItems; ++i)
        menu.addItem (PresetMenuModel::itemId (i), menuModel.itemText (i), true, false);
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
