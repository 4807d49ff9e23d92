#pragma once

#include <JuceHeader.h>

// A slider that shows its value in a bubble beside it while the mouse is over it, fading in and out.
class FadeinPopupSlider : public juce::Slider
{
public:
    FadeinPopupSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition);
    ~FadeinPopupSlider() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The value bubble; it lives on the slider's top-level component while it is shown.
    class NumberPopup : public juce::BubbleComponent,
                        public juce::Slider::Listener
    {
    public:
        explicit NumberPopup (FadeinPopupSlider& ownerSlider);
        ~NumberPopup() override;

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics&, int width, int height) override;
        void sliderValueChanged (juce::Slider*) override;

        juce::ComponentAnimator animator;

    private:
        FadeinPopupSlider& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberPopup)
    };

private:
    NumberPopup popup { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FadeinPopupSlider)
};
