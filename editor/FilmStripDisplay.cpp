#include "editor/FilmStripDisplay.h"

#include "editor/FilmStripFrames.h"

FilmStripDisplay::FilmStripDisplay (juce::Image strip, int frames)
    : filmStrip (std::move (strip)), numFrames (frames)
{
    displayValue.addListener (this);
}

void FilmStripDisplay::paint (juce::Graphics& g)
{
    const auto value = (float) (double) displayValue.getValue();
    // Clamped before mapping, as the mapping would clamp too but asserts in debug builds on the way.
    const auto proportion = displayRange.convertTo0to1 (displayRange.getRange().clipValue (value));

    if (numFrames == 0 || ! filmStrip.isValid())
        return;

    FilmStripFrames::drawFrameDivisionFirst (g, filmStrip, numFrames,
                                             FilmStripFrames::nearestFrame (proportion, numFrames), getLocalBounds());
}

void FilmStripDisplay::valueChanged (juce::Value&)
{
    repaint();
}
