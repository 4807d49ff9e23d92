// Shared palette and drawing helpers of the artwork generator.
#pragma once

#include <JuceHeader.h>

#include <functional>

namespace artwork
{
namespace palette
{
    const juce::Colour panel { 0xff2b2825 };
    const juce::Colour cream { 0xffe9dcbc };
    const juce::Colour creamDim { 0xffb9ab8c };
    const juce::Colour amber { 0xffffa630 };
    const juce::Colour amberHot { 0xffffd27a };
    const juce::Colour amberDeep { 0xffc45a0c };
    const juce::Colour bakelite { 0xff161413 };
    const juce::Colour aluminiumLight { 0xffe4dfd4 };
    const juce::Colour aluminiumDark { 0xff6f6a62 };
}

// Knob pointers sweep 300 degrees: from 150 degrees left of twelve o'clock to 150 degrees right.
constexpr float sweepStart = -150.0f * juce::MathConstants<float>::pi / 180.0f;
constexpr float sweepEnd = 150.0f * juce::MathConstants<float>::pi / 180.0f;

inline float angleForProportion (float proportion) { return sweepStart + proportion * (sweepEnd - sweepStart); }

// Point at a distance from the centre, angle measured clockwise from twelve o'clock.
inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// Film strips stack their frames from frame 0 at the top; each frame is drawn with its own origin and clip.
juce::Image makeStrip (int width, int frameHeight, int frames, const std::function<void (juce::Graphics&, int)>& drawFrame);

// Two-state pictures: normal (off, released) above on (pressed).
juce::Image makeTwoState (int width, int halfHeight, const std::function<void (juce::Graphics&, bool)>& drawState);

// Text cut into the panel: a dark edge above, a light edge below, cream in the groove.
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const juce::Font& font, juce::Justification justification,
                       juce::Colour ink = palette::cream);

// A line cut into the panel.
void drawEngravedLine (juce::Graphics& g, juce::Line<float> line, float thickness = 1.5f);

// A dark sunken window with a bevelled rim, as behind a display.
void drawRecessedWindow (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// A turned metal disc: light and dark sectors as on spun aluminium, lit from the top left.
void fillSpunMetal (juce::Graphics& g, juce::Rectangle<float> disc, juce::Colour light, juce::Colour dark);

// A slotted screw head.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

void fillWithShadow (juce::Graphics& g, const juce::Path& path, juce::Colour shadow, int radius, juce::Point<int> offset);

bool writePng (const juce::Image& image, const juce::File& target);
} // namespace artwork
