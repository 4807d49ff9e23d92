#pragma once

#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

// A processor on the test's temporary home, with helpers to set parameters by ID.
class ProcessorTest : public ::testing::Test
{
protected:
    // An editor that a test opens keeps its settings file in the temporary home as well.
    ProcessorTest()
    {
        ReruderezAudioProcessorEditor::settingsFolderOverride =
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("settings").getFullPathName();
    }

    ~ProcessorTest() override { ReruderezAudioProcessorEditor::settingsFolderOverride = {}; }

    ReruderezAudioProcessor processor;

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.apvts->getParameter (id);
        if (p == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        return *p;
    }

    // Sets a parameter in its own units, as a host or attachment would.
    void set (const juce::String& id, float value)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
};
