/*
 * Two buttons that each paint one half of a two-state picture, the half chosen by their state.
 */
#include "editor/ImageButtons.h"

RetroCircuitSimpleButton::RetroCircuitSimpleButton (const juce::String& buttonName) : juce::Button (buttonName) {}

void RetroCircuitSimpleButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // The lower half of the button stays empty but still takes clicks.
    const auto half = buttonImage.getHeight() / 2;
    // The source half starts at row 0 while released and at row half while held down.
    g.drawImage (buttonImage, 0, 0, getWidth(), getHeight() / 2,
                 0, shouldDrawButtonAsDown ? half : 0, buttonImage.getWidth(), half, false);
}

Retrotogglebutton::Retrotogglebutton (const juce::String& buttonName) : juce::ToggleButton (buttonName) {}

void Retrotogglebutton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto half = buttonImage.getHeight() / 2;
    // Drawn at the picture's own width and half its height, not scaled to the button; the toggle
    // state, not the down state, picks the half.
    g.drawImage (buttonImage, 0, 0, buttonImage.getWidth(), half,
                 0, getToggleState() ? half : 0, buttonImage.getWidth(), half, false);
}
