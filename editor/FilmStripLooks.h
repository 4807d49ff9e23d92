#pragma once

#include <JuceHeader.h>

// Draws a slider as one frame of a film strip that its owner supplies; the frame follows the value linearly.
class FilmStripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~FilmStripLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    juce::Image filmStrip;
    int numFrames = 0;

private:
    void drawFrame (juce::Graphics&, juce::Rectangle<int> area, juce::Slider&) const;
};

// Centre-out ring of 130 frames for the bipolar gain knobs: the middle of the range is dark.
class CustomLookAndFeelBI : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeelBI();
    ~CustomLookAndFeelBI() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    juce::Image filmStrip;
};

// 60-frame ring of the dry/wet knob.
class CustomLookAndFeelKn : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeelKn();
    ~CustomLookAndFeelKn() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    juce::Image filmStrip;
};

// The 60-frame ring drawing of CustomLookAndFeelKn with the reverse ring strip.
class CustomLookAndFeelREV : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeelREV();
    ~CustomLookAndFeelREV() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    juce::Image filmStrip;
};
