/*
 * Declares the plug-in window and everything it owns: sixteen knob sliders, a tubes display, nine
 * toggle switches, four preset buttons beside a preset box, an oversampling selector, two level
 * strips and two meters, each drawn by one of the look-and-feel objects held alongside them. The
 * knobs, switches and selector are joined to the processor's parameter state through attachments
 * kept in arrays. The window holds only a reference to the processor, so the processor must
 * outlive it.
 */
#pragma once

#include <JuceHeader.h>

#include "editor/FadeinPopupSlider.h"
#include "editor/FilmStripComponent.h"
#include "editor/FilmStripDisplay.h"
#include "editor/FilmStripLooks.h"
#include "editor/ImageButtons.h"
#include "editor/MeterComponent.h"
#include "editor/PresetBox.h"
#include "editor/PresetLookAndFeel.h"
#include "editor/TooltipLookAndFeel.h"
#include "editor/WindowScaleSettings.h"

#include <array>
#include <memory>

class ReruderezAudioProcessor;

// The plug-in window: a 1920 x 1080 design grid shown at the window's scale, which a settings file remembers.
class ReruderezAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit ReruderezAudioProcessorEditor (ReruderezAudioProcessor&);
    ~ReruderezAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the settings file that keeps the window scale lies, and its format, as the framework has them.
    static juce::PropertiesFile::Options settingsOptions();

    // Tests and tools point this into a temporary home, as the machine-wide file would land outside it; empty in the product.
    static juce::String settingsFolderOverride;

private:
    // These fix the lengths of the knob array and its attachment array, and of the switch
    // attachment array, so that each control has one attachment slot.
    static constexpr int numKnobs = 16;
    static constexpr int numSwitches = 9;

    void buildControls();
    void bindControls();
    void openAtStoredScale();
    juce::LookAndFeel* lookOfKnob (int index);

    juce::Image background;
    ReruderezAudioProcessor& audioProcessor;
    PresetBox presetBox;

    FilmStripLookAndFeel frequencyKnobLook, qKnobLook, heatKnobLook, lowCutLook, gainKnobLook;
    PresetLookAndFeel presetLook;

    RetroCircuitSimpleButton saveButton { "Save Button" },
                             deleteButton { "Delete Button" },
                             previousButton { "Previous Preset Button" },
                             nextButton { "Next Preset Button" };

    Retrotogglebutton drivetypeButton { "drivetype Button" },
                      prePostButton { "prePost Button" },
                      powerButton { "poweR Button" },
                      lswitchButton { "lswitcH Button" },
                      mswitchButton { "mswitcH Button" },
                      hswitchButton { "hswitcH Button" },
                      aswitchButton { "aswitcH Button" },
                      lcutswitchButton { "lcutswitcH Button" },
                      dswitchButton { "dswitcH Button" };

    juce::ComboBox oversamplingBox;

    CustomLookAndFeelBI bipolarKnobLook;
    CustomLookAndFeelREV reverseKnobLook;
    CustomLookAndFeelKn mixKnobLook;

    // With no parent component the tooltip window sits on the desktop, and a tip appears once the
    // mouse has rested for 700 milliseconds.
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    CustomLookAndFeelTT tooltipLook;

    std::array<std::unique_ptr<FadeinPopupSlider>, numKnobs> knobSliders;
    std::unique_ptr<FilmStripDisplay> tubesDisplay;

    // These are declared after the sliders, switches and selector, so C++ destroys the attachments
    // first, while the controls they bind still exist; moving them above the controls would
    // reverse that order.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numSwitches> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> oversamplingAttachment;

    FilmStripComponent levelStrip1, levelStrip2;
    MeterComponent inputMeter, outputMeter;

    WindowScaleSettings scaleSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReruderezAudioProcessorEditor)
};
