/*
 * Adds the slider's value bubble to the top-level component when the mouse enters, fades it in
 * with the bubble's own ComponentAnimator, and on exit fades a snapshot out while the bubble
 * itself is hidden and detached at once. The bubble listens to its owning slider, so the number it
 * shows repaints on every value change while it is up.
 */
#include "editor/FadeinPopupSlider.h"

namespace
{
    constexpr int fadeMilliseconds = 200;
}

FadeinPopupSlider::FadeinPopupSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition)
    : juce::Slider (style, textBoxPosition)
{
}

void FadeinPopupSlider::mouseEnter (const juce::MouseEvent&)
{
    // Placed in the top-level component's coordinates, so the bubble keeps its size under a scaled window.
    auto* top = getTopLevelComponent();
    // The bubble is added before setPosition, since setPosition places it relative to the slider
    // within the bubble's current parent.
    top->addChildComponent (popup);
    popup.setPosition (this);

    // A bubble already fully shown is left as it is, instead of restarting its fade from zero.
    if (popup.isVisible() && juce::approximatelyEqual (popup.getAlpha(), 1.0f))
        return;

    popup.setAlpha (0.0f);
    popup.setVisible (true);
    // The target bounds equal the current ones, so only the alpha moves, from 0 to 1 over 200 ms.
    popup.animator.animateComponent (&popup, popup.getBounds(), 1.0f, fadeMilliseconds, false, 1.0, 1.0);
}

void FadeinPopupSlider::mouseExit (const juce::MouseEvent&)
{
    // A snapshot fades out in the bubble's place, so the bubble itself can go at once.
    if (popup.isShowing())
        popup.animator.animateComponent (&popup, popup.getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);

    // Because it ends hidden, the next entry fails the check above and starts a fresh fade from
    // alpha 0.
    popup.setVisible (false);
    getTopLevelComponent()->removeChildComponent (&popup);
}

FadeinPopupSlider::NumberPopup::NumberPopup (FadeinPopupSlider& ownerSlider) : owner (ownerSlider)
{
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::black);
    setColour (juce::BubbleComponent::outlineColourId, juce::Colours::darkorange);
    setAllowedPlacement (juce::BubbleComponent::right);
    owner.addListener (this);
}

FadeinPopupSlider::NumberPopup::~NumberPopup()
{
    owner.removeListener (this);
}

void FadeinPopupSlider::NumberPopup::getContentSize (int& width, int& height)
{
    // Fixed size whatever the text; drawFittedText squeezes longer values into it on one line.
    width = 50;
    height = 20;
}

void FadeinPopupSlider::NumberPopup::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::darkorange);
    g.drawFittedText (owner.getTextFromValue (owner.getValue()), 0, 0, width, height, juce::Justification::centred, 1);
}

void FadeinPopupSlider::NumberPopup::sliderValueChanged (juce::Slider*)
{
    repaint();
}
