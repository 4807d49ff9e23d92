/*
 * Paints the strip frame nearest to the atomic 0..1 value each time it repaints; the timer
 * callback only asks for a repaint, so the frame follows the value at whatever rate the timer is
 * started with.
 */
#include "editor/FilmStripComponent.h"

#include "editor/FilmStripFrames.h"

FilmStripComponent::FilmStripComponent (std::atomic<float>& value, float opacityToUse)
    : valueRef (value), opacity (opacityToUse)
{
}

void FilmStripComponent::paint (juce::Graphics& g)
{
    g.setOpacity (opacity);

    const auto value = valueRef.load();

    if (numFrames == 0 || ! filmStrip.isValid())
        return;

    FilmStripFrames::drawFrameDivisionFirst (g, filmStrip, numFrames,
                                             FilmStripFrames::nearestFrame (value, numFrames), getLocalBounds());
}

void FilmStripComponent::timerCallback()
{
    repaint();
}
