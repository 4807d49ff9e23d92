#pragma once

#include "editor/PluginEditor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

// A processor and its editor, with the window's settings file kept in a fresh folder of the temporary home.
class EditorTest : public ProcessorTest
{
protected:
    EditorTest()
    {
        settingsFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getNonexistentChildFile ("editor-settings", {}, false);
        ReruderezAudioProcessorEditor::settingsFolderOverride = settingsFolder.getFullPathName();
    }

    ~EditorTest() override
    {
        closeEditor();
        ReruderezAudioProcessorEditor::settingsFolderOverride = {};
    }

    juce::AudioProcessorEditor& openEditor()
    {
        editor.reset (processor.createEditor());
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    juce::File settingsFile() const { return settingsFolder.getChildFile ("Viviruz3.settings"); }

    void storeSizeRatio (const juce::var& ratio)
    {
        juce::PropertiesFile file (ReruderezAudioProcessorEditor::settingsOptions());
        file.setValue ("sizeRatio", ratio);
        ASSERT_TRUE (file.save());
    }

    // What a later reader of the settings file sees, or a void var when the key is missing.
    juce::var storedSizeRatio() const
    {
        auto xml = juce::parseXML (settingsFile());
        if (xml == nullptr)
            return {};

        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "sizeRatio")
                return value->getStringAttribute ("val").getDoubleValue();

        return {};
    }

    juce::Component* child (int zOrder) { return editor->getChildComponent (zOrder); }

    juce::Component* childNamed (const juce::String& name)
    {
        for (auto* c : editor->getChildren())
            if (c->getName() == name)
                return c;

        return nullptr;
    }

    juce::File settingsFolder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
