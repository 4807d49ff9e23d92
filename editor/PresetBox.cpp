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

    clear (juce::dontSendNotification);
    drawMenu (*getRootMenu(), menuModel.root());
    showCurrentPreset();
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

void PresetBox::showCurrentPreset()
{
    const auto index = menuModel.indexOfShownPreset (currentPreset.toString(), manager.currentPresetFile());

    if (index >= 0)
        setSelectedId (PresetMenuModel::itemId (index), juce::dontSendNotification);
    else
        showWithoutSelection (shownName());

    if ((bool) presetModified.getValue())
        showModifiedMark();
}

void PresetBox::showModifiedMark()
{
    // With no item selected the box shows the stored name itself (a twin it cannot tell apart, a name that no
    // item carries), and the mark follows it.
    const auto index = getSelectedItemIndex();
    showWithoutSelection ((index >= 0 ? getItemText (index) : shownName()) + "*");
}

juce::String PresetBox::shownName() const
{
    return currentPreset.toString().substring (0, maxShownNameLength);
}

void PresetBox::showWithoutSelection (const juce::String& text)
{
    // The combo box's setText selects the first item of that text, which may stand for another file: a twin
    // in another folder, or a preset named like the marked one ("A*").
    setSelectedId (0, juce::dontSendNotification);

    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*> (child))
            textLabel->setText (text, juce::dontSendNotification);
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

void PresetBox::valueTreeRedirected (juce::ValueTree&)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        hostThreadChanges.redirected = true;
        hostThreadChanges.triggerAsyncUpdate();
        return;
    }

    followRestoredTree();
}

void PresetBox::answerHostThreadChanges()
{
    if (hostThreadChanges.redirected.exchange (false))
        followRestoredTree();

    if (hostThreadChanges.parameter.exchange (false))
        respondToPropertyChange ({});

    if (hostThreadChanges.modified.exchange (false))
        respondToPropertyChange (manager.presetModifiedId);

    if (hostThreadChanges.preset.exchange (false))
        respondToPropertyChange (manager.currentPresetId);
}

void PresetBox::followRestoredTree()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A whole new tree (a host's restore or a preset's load): its name and flag are the ones to show. A load
    // through the box keeps showing the item that was picked.
    updateValueRefs();

    if (! isLoadingPreset)
        showCurrentPreset();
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
            showModifiedMark();
        else
            showCurrentPreset();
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
        const auto previousState = manager.apvts.state;
        manager.processor.setStateInformation (blob->getData(), (int) blob->getSize());

        // A blob that the processor refused leaves the state, and where it came from, as they were.
        if (manager.apvts.state != previousState)
            manager.rememberPresetFile (file);
    }
}

void PresetBox::savePreset (const juce::File& file)
{
    // The save dialog's modal loop may outlive the window.
    juce::Component::SafePointer<PresetBox> alive (this);
    const auto result = manager.savePresetInternal (this, file);

    if (alive == nullptr)
        return;

    if (result == ProcessorPresetManager::SaveResult::failed)
        tellSaveFailed();
    else
        refreshMenu();
}

void PresetBox::tellSaveFailed()
{
    // Inside the plug-in's window, where a host cannot hide it behind its own; a click anywhere closes it.
    juce::Component* window = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (window == nullptr)
        window = this;

    saveFailedMessage.reset();
    saveFailedText = std::make_unique<juce::Label> (juce::String(), "Preset not saved.\nThe folder may be missing or read-only, or the disk full.");
    saveFailedText->setJustificationType (juce::Justification::centred);
    saveFailedText->setSize (360, 60);

    saveFailedMessage = std::make_unique<juce::CallOutBox> (*saveFailedText, window->getLocalArea (this, getLocalBounds()), window);
    saveFailedMessage->enterModalState (false);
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
