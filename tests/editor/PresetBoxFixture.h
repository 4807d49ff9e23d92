#pragma once

#include "editor/PresetBox.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

// A preset box on its own preset folder in the temporary home, over the fixture's processor state.
class PresetBoxTest : public ProcessorTest
{
protected:
    PresetBoxTest()
    {
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("presets", {}, false);
        manager = std::make_unique<ProcessorPresetManager> (processor, *processor.apvts, folder);
        folder.getChildFile ("Default.rcp").deleteFile();
    }

    // Writes the current state as a preset named after the file, with the third band's frequency as its mark.
    void writePreset (const juce::String& relativePath, float knob3 = 1000.0f)
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        set ("knob3", knob3);
        manager->savePresetInternal (nullptr, file);
    }

    // Two presets told apart by the third band's frequency: A at 2000 Hz, B at 3000 Hz.
    void writePresetsAAndB()
    {
        writePreset ("A.rcp", 2000.0f);
        writePreset ("B.rcp", 3000.0f);
    }

    PresetBox& openBox()
    {
        box = std::make_unique<PresetBox> (*manager);
        return *box;
    }

    // The window closed and opened again: a new box over the same manager.
    void reopenBox()
    {
        box.reset();
        openBox();
    }

    // The entry of exactly that name in the preset folder, whatever the framework's path rules make of it.
    juce::File exactChild (const juce::String& name) const { return juce::File (folder.getFullPathName() + "/" + name); }

    juce::StringArray itemTexts()
    {
        juce::StringArray texts;
        for (int i = 0; i < box->getNumItems(); ++i)
            texts.add (box->getItemText (i));
        return texts;
    }

    juce::StringArray managerListNames()
    {
        juce::StringArray names;
        for (const auto& file : manager->presetFiles)
            names.add (file.getRelativePathFrom (folder));
        return names;
    }

    float knob3() { return value ("knob3"); }
    float value (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    // Lets posted combo-box changes run the load handler.
    static void letMessagesRun() { juce::MessageManager::getInstance()->runDispatchLoopUntil (40); }

    void pickIndex (int index)
    {
        pickWith ([&] { box->setSelectedItemIndex (index, juce::sendNotificationAsync); });
    }

    void pick (const juce::String& text)
    {
        pickWith ([&]
        {
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i) == text)
                    box->setSelectedItemIndex (i, juce::sendNotificationAsync);
        });
    }

    // A pick that changes what the box shows posts a change, which runs the load handler from the message
    // loop; waits until it has run, however slow the machine, rather than for a fixed time.
    template <typename Pick>
    void pickWith (Pick&& pickItem)
    {
        const auto idBefore = box->getSelectedId();
        const auto textBefore = box->getText();
        pickItem();

        if (box->getSelectedId() == idBefore && box->getText() == textBefore)
        {
            letMessagesRun();
            return;
        }

        bool loaded = false;
        const auto load = box->onChange;
        box->onChange = [&] { loaded = true; load(); };

        for (int i = 0; i < 250 && ! loaded; ++i)
            letMessagesRun();

        box->onChange = load;
        EXPECT_TRUE (loaded) << "the pick's posted change never ran";
    }

    // Parameter values reach the state tree when the state object flushes them.
    void flushParameters() { processor.apvts->copyState(); }

    // A parameter change as the box hears of it: the state object copies the new value into the tree.
    void changeMidGain (float gain)
    {
        set ("knob6", gain);
        flushParameters();
    }

    juce::File folder;
    std::unique_ptr<ProcessorPresetManager> manager;
    std::unique_ptr<PresetBox> box;
};
