// Small knobs inside a ring of light, for input, output and mix.
#include "Drawing.h"
#include "Pictures.h"

namespace artwork
{
namespace
{
// With a ring radius of 27.5, half of the 7 px glow stroke reaches 31 px from centre, inside the
// 32 px half-frame.
constexpr int ringSize = 64;

// Lights the ring between two angles (either order) and draws a small knob pointing at pointerAngle.
void drawRingKnob (juce::Graphics& g, float litFrom, float litTo, float pointerAngle)
{
    const juce::Point<float> centre (ringSize * 0.5f, ringSize * 0.5f);
    const auto ringRadius = 27.5f;

    juce::Path track;
    // The full track runs from sweepStart to sweepEnd as a dark 5 px stroke with a 2.5 px brown
    // core.
    track.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, sweepStart, sweepEnd, true);
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.strokePath (track, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xff3a2a1a));
    g.strokePath (track, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The lit arc is skipped when both angles are within 0.001, as in bipolar frame 0 where both
    // are 0. jmin and jmax hand the arc its angles in ascending order.
    if (std::abs (litTo - litFrom) > 0.001f)
    {
        juce::Path lit;
        lit.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f,
                           juce::jmin (litFrom, litTo), juce::jmax (litFrom, litTo), true);
        // Three strokes, widest first: a faint 7 px glow, a 3 px amber body and a 1.2 px hot core.
        g.setColour (palette::amber.withAlpha (0.22f));
        g.strokePath (lit, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (palette::amber);
        g.strokePath (lit, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (palette::amberHot);
        g.strokePath (lit, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Centre mark at twelve o'clock.
    g.setColour (palette::cream);
    // The dot is centred 30.7 px above centre, at y ≈ 1.3, just inside the top edge.
    g.fillEllipse (juce::Rectangle<float> (2.0f, 2.0f).withCentre ({ centre.x, centre.y - ringRadius - 3.2f }));

    const auto knobRadius = 19.0f;
    const auto knob = juce::Rectangle<float> (knobRadius * 2.0f, knobRadius * 2.0f).withCentre (centre);
    juce::Path knobPath;
    knobPath.addEllipse (knob);
    fillWithShadow (g, knobPath, juce::Colours::black.withAlpha (0.9f), 4, { 0, 2 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff46413c), knob.getX(), knob.getY(),
                                             palette::bakelite, knob.getRight(), knob.getBottom(), false));
    g.fillPath (knobPath);

    // The cap has radius 13, inside the knob's 19.
    const auto cap = knob.reduced (6.0f);
    fillSpunMetal (g, cap, palette::aluminiumLight, palette::aluminiumDark);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.4f), cap.getX() + 4.0f, cap.getY() + 3.0f,
                                             juce::Colours::transparentWhite, centre.x, centre.y + 3.0f, true));
    g.fillEllipse (cap);

    g.setColour (palette::cream);
    // The cream line runs from radius 8 to 17.5, crossing the cap rim onto the skirt. The dark
    // line from 1 to 7 stays on the cap, short of the cream one.
    g.drawLine ({ polar (centre, 8.0f, pointerAngle), polar (centre, knobRadius - 1.5f, pointerAngle) }, 2.2f);
    g.setColour (juce::Colour (0xff1d1a17));
    g.drawLine ({ polar (centre, 1.0f, pointerAngle), polar (centre, 7.0f, pointerAngle) }, 1.6f);
}
} // namespace

juce::Image makeBipolarRingStrip()
{
    // The editor shows frame 64 at the minimum and 128 at the maximum; frame 129 repeats 128.
    constexpr int frames = 130, steps = 64;
    return makeStrip (ringSize, ringSize, frames, [] (juce::Graphics& g, int frame)
    {
        // Frames 0..128 are distinct; frame 129 is clamped to 128.
        const auto step = juce::jmin (frame, 128);
        // Step 0 gives reach 0. Steps 1..64 go negative down to -1, and 65..128 go positive from
        // 1/64 up to 1. Frame 32 gives -0.5 and frame 96 gives 0.5.
        const auto reach = step <= steps ? -(float) step / steps : (float) (step - steps) / steps;
        const auto angle = reach * sweepEnd;
        // Lights from angle 0 to the pointer, on whichever side the pointer is.
        drawRingKnob (g, 0.0f, angle, angle);
    });
}

juce::Image makeMixRingStrip()
{
    // Frame 58 is the full ring; frame 59 repeats it.
    return makeStrip (ringSize, ringSize, 60, [] (juce::Graphics& g, int frame)
    {
        // The proportion reaches 1 at frame 58; frame 29 gives 0.5.
        const auto angle = angleForProportion (juce::jmin (frame, 58) / 58.0f);
        // Lights from sweepStart up to the pointer.
        drawRingKnob (g, sweepStart, angle, angle);
    });
}

juce::Image makeReverseRingStrip()
{
    return makeStrip (ringSize, ringSize, 60, [] (juce::Graphics& g, int frame)
    {
        // Mirrors the mix strip: frame 0 has proportion 1, and the ring lights from sweepEnd back
        // to the pointer.
        const auto angle = angleForProportion (1.0f - juce::jmin (frame, 58) / 58.0f);
        drawRingKnob (g, sweepEnd, angle, angle);
    });
}
} // namespace artwork
