#include "editor/FilmStripDisplay.h"

#include "editor/FilmStripFrames.h"

#include <cmath>

FilmStripDisplay::FilmStripDisplay (juce::Image strip, int frames)
    : filmStrip (std::move (strip)), numFrames (frames)
{
    displayValue.addListener (this);
}

void FilmStripDisplay::paint (juce::Graphics& g)
{
    const auto value = (float) (double) displayValue.getValue();
    // Clamped before mapping, as the mapping would clamp too but asserts in debug builds on the way;
    // a value that is not a number (a host can send one) has no place in the range and shows the first frame.
    const auto proportion = std::isnan (value) ? 0.0f
                                               : displayRange.convertTo0to1 (displayRange.getRange().clipValue (value));

    if (numFrames == 0 || ! filmStrip.isValid())
        return;

    FilmStripFrames::drawFrameDivisionFirst (g, filmStrip, numFrames,
                                             FilmStripFrames::nearestFrame (proportion, numFrames), getLocalBounds());
}

void FilmStripDisplay::valueChanged (juce::Value&)
{
    repaint();
}
