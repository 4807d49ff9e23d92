#pragma once

#include <JuceHeader.h>

// Frame arithmetic shared by the film-strip classes: strips stack equal frames from the top.
namespace FilmStripFrames
{
    // Nearest frame to a 0..1 proportion, computed in single precision; halves go to the even frame.
    inline int nearestFrame (float proportion, int numFrames)
    {
        return juce::jlimit (0, numFrames - 1, juce::roundToInt (proportion * (float) (numFrames - 1)));
    }

    // Draws frame k, found as k * (H / N), stretched over the destination.
    inline void drawFrameDivisionFirst (juce::Graphics& g, const juce::Image& strip, int numFrames, int frame,
                                        juce::Rectangle<int> destination)
    {
        const auto frameHeight = strip.getHeight() / numFrames;
        g.drawImage (strip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     0, frame * frameHeight, strip.getWidth(), frameHeight, false);
    }

    // Draws frame k, found as (k * H) / N, stretched over the destination.
    inline void drawFrameProductFirst (juce::Graphics& g, const juce::Image& strip, int numFrames, int frame,
                                       juce::Rectangle<int> destination)
    {
        g.drawImage (strip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     0, (frame * strip.getHeight()) / numFrames, strip.getWidth(), strip.getHeight() / numFrames, false);
    }
}
