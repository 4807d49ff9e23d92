/*
 * Three ways to draw a slider as one frame of a vertical film strip. FilmStripLookAndFeel maps the
 * value linearly onto a frame count its owner sets and picks the nearest frame. The ring looks
 * load fixed strips with fixed frame counts, step the value up with a ceiling and find the frame's
 * rows with the product-first formula. The bipolar look folds its steps so the centre of the range
 * is dark.
 */
#include "editor/FilmStripLooks.h"

#include "editor/EmbeddedResources.h"
#include "editor/FilmStripFrames.h"

#include <cmath>

void FilmStripLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    drawFrame (g, { x, y, width, height }, slider);
}

void FilmStripLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float, float, float, juce::Slider& slider)
{
    drawFrame (g, { x, y, width, height }, slider);
}

void FilmStripLookAndFeel::drawFrame (juce::Graphics& g, juce::Rectangle<int> area, juce::Slider& slider) const
{
    if (numFrames == 0)
        return;

    const auto value = slider.getValue();

    if (! filmStrip.isValid())
        return;

    // Linear in the value on purpose: a skewed range shapes dragging, not the picture.
    const auto range = slider.getRange();
    // Example: a 20..20000 range at 10010 gives 0.5, and with 60 frames nearestFrame gives
    // round(29.5), which goes to the even frame, 30.
    const auto proportion = (value - range.getStart()) / (range.getEnd() - range.getStart());

    FilmStripFrames::drawFrameDivisionFirst (g, filmStrip, numFrames,
                                             FilmStripFrames::nearestFrame ((float) proportion, numFrames), area);
}

namespace
{
    // Ring looks step up as soon as the value passes a boundary, hence the ceiling.
    int ceilingStep (const juce::Slider& slider, double steps)
    {
        // Example: a -12..12 range at 0.1 gives about 0.504, and with 128 steps ceil(64.53) is
        // step 65.
        const auto proportion = (slider.getValue() - slider.getMinimum()) / (slider.getMaximum() - slider.getMinimum());

        // A host can send a value that is not a number; it has no step, so it shows the minimum's.
        if (! std::isfinite (proportion))
            return 0;

        return (int) std::ceil (proportion * steps);
    }

    constexpr int bipolarFrames = 130;
    constexpr int ringFrames = 60;

    void drawSixtyFrameRing (juce::Graphics& g, const juce::Image& strip, int width, int height, const juce::Slider& slider)
    {
        if (! strip.isValid())
            return;

        // 58 steps on a 60-frame strip: the minimum shows frame 0 and the maximum frame 58.
        FilmStripFrames::drawFrameProductFirst (g, strip, ringFrames, ceilingStep (slider, 58.0), { 0, 0, width, height });
    }
}

// The strip is decoded once per look object, when it is built.
CustomLookAndFeelBI::CustomLookAndFeelBI() : filmStrip (EmbeddedResources::bipolarRingStrip()) {}

void CustomLookAndFeelBI::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                            float, float, float, juce::Slider& slider)
{
    if (! filmStrip.isValid())
        return;

    // Frames 0..64 light the left half outwards from the centre, 65..128 the right half.
    const auto step = ceilingStep (slider, 128.0);
    // Traced: the minimum gives step 0 and frame 64, the exact centre step 64 and frame 0, just
    // past the centre step 65 and frame 65, and the maximum step 128 and frame 128.
    const auto frame = step >= 65 ? step : 64 - step;

    // The source row is (frame * H) / 130 in integer arithmetic, so the rows spread over the full
    // height even when H is not a multiple of 130.
    FilmStripFrames::drawFrameProductFirst (g, filmStrip, bipolarFrames, frame, { 0, 0, width, height });
}

CustomLookAndFeelKn::CustomLookAndFeelKn() : filmStrip (EmbeddedResources::mixRingStrip()) {}

void CustomLookAndFeelKn::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                            float, float, float, juce::Slider& slider)
{
    drawSixtyFrameRing (g, filmStrip, width, height, slider);
}

CustomLookAndFeelREV::CustomLookAndFeelREV() : filmStrip (EmbeddedResources::reverseRingStrip()) {}

void CustomLookAndFeelREV::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                             float, float, float, juce::Slider& slider)
{
    // The same drawing as the Kn look; the two differ only in the strip their constructors load.
    drawSixtyFrameRing (g, filmStrip, width, height, slider);
}
