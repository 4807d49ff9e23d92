// Lamps, the slide switch and the preset icons: each off or released above on or pressed.
#include "Drawing.h"
#include "Pictures.h"

namespace artwork
{
namespace
{
// A jewel lamp in a chrome bezel; lit, it glows amber past its rim.
void drawJewelLamp (juce::Graphics& g, juce::Point<float> centre, float bezelRadius, bool on)
{
    // The jewel radius is 74% of the bezel's, leaving the remaining rim for the chrome.
    const auto bezel = juce::Rectangle<float> (bezelRadius * 2.0f, bezelRadius * 2.0f).withCentre (centre);
    const auto jewelRadius = bezelRadius * 0.74f;
    const auto jewel = juce::Rectangle<float> (jewelRadius * 2.0f, jewelRadius * 2.0f).withCentre (centre);

    if (on)
    {
        // The glow is 1.22 × the bezel radius and is drawn before the bezel, so only the part past
        // the rim shows. For the power lamp that is 68.3 px from centre 77, leaving an 8.7 px
        // margin.
        const auto glowRadius = bezelRadius * 1.22f;
        g.setGradientFill (juce::ColourGradient (palette::amber.withAlpha (0.45f), centre.x, centre.y,
                                                 palette::amber.withAlpha (0.0f), centre.x + glowRadius, centre.y, true));
        g.fillEllipse (juce::Rectangle<float> (glowRadius * 2.0f, glowRadius * 2.0f).withCentre (centre));
    }

    juce::Path bezelPath;
    bezelPath.addEllipse (bezel);
    // Shadow spread is 25% and offset 10% of the bezel radius: 14 and 6 px for the power lamp.
    fillWithShadow (g, bezelPath, juce::Colours::black.withAlpha (0.85f), juce::roundToInt (bezelRadius * 0.25f),
                    { 0, juce::roundToInt (bezelRadius * 0.1f) });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeeeae2), bezel.getX(), bezel.getY(),
                                             juce::Colour (0xff3e3a35), bezel.getRight(), bezel.getBottom(), false));
    g.fillPath (bezelPath);
    // The inner ring is 10% smaller, with its gradient running the opposite way to the outer one,
    // so the bezel reads as a bevel.
    const auto inner = bezel.reduced (bezelRadius * 0.1f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2926), inner.getX(), inner.getY(),
                                             juce::Colour (0xffb8b2a8), inner.getRight(), inner.getBottom(), false));
    g.fillEllipse (inner);

    // Glass: dark smoked amber when off, bright from the middle outwards when on.
    if (on)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff4d0), centre.x, centre.y - jewelRadius * 0.1f,
                                                 palette::amberDeep, centre.x + jewelRadius, centre.y, true));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3412), centre.x, centre.y,
                                                 juce::Colour (0xff1c0f06), centre.x + jewelRadius, centre.y, true));
    // The glass gradient is radial, spreading out from the centre to the jewel rim.
    g.fillEllipse (jewel);
    if (on)
    {
        // Over the glass when on: transparent at the centre, faint hot amber at 0.45 and 90% amber
        // at the rim, so the edge glows strongest.
        juce::ColourGradient core (palette::amber.withAlpha (0.0f), centre.x, centre.y, palette::amber.withAlpha (0.9f),
                                   centre.x + jewelRadius, centre.y, true);
        core.addColour (0.45, palette::amberHot.withAlpha (0.2f));
        g.setGradientFill (core);
        g.fillEllipse (jewel);
    }

    // Facets: a ring of faint wedges catching the light.
    for (int i = 0; i < 12; ++i)
    {
        // 12 facet lines, 30° apart, running from 35% to 95% of the jewel radius. They are twice
        // as bright when on.
        const auto a = (float) i * juce::MathConstants<float>::twoPi / 12.0f;
        g.setColour (juce::Colours::white.withAlpha (on ? 0.12f : 0.06f));
        g.drawLine ({ polar (centre, jewelRadius * 0.35f, a), polar (centre, jewelRadius * 0.95f, a) }, 0.8f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (jewel, 1.0f);

    // Specular highlight.
    const auto spot = juce::Rectangle<float> (jewelRadius * 0.7f, jewelRadius * 0.45f)
                          .withCentre ({ centre.x - jewelRadius * 0.3f, centre.y - jewelRadius * 0.45f });
    // The highlight sits up and left of centre and is brighter when on.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (on ? 0.75f : 0.45f), spot.getCentreX(), spot.getCentreY(),
                                             juce::Colours::transparentWhite, spot.getRight(), spot.getCentreY(), true));
    g.fillEllipse (spot);
}

enum class Glyph { save, remove, previous, next };

// Coordinates are in the 28 x 28 icon frame around (14, 14), inside the 20 px button spanning 4 to
// 24.
juce::Path glyphPath (Glyph glyph)
{
    juce::Path p;
    switch (glyph)
    {
        case Glyph::save:
            // Arrow down into a tray.
            p.addArrow ({ 14.0f, 7.0f, 14.0f, 16.5f }, 2.2f, 6.5f, 4.5f);
            // The tray bar is 11 wide, spanning y 18.5 to 20.3, just under the arrow tip at 16.5.
            p.addRectangle (8.5f, 18.5f, 11.0f, 1.8f);
            break;
        case Glyph::remove:
            // Two 2.2 px segments that cross at (14, 14).
            p.addLineSegment ({ 10.0f, 10.0f, 18.0f, 18.0f }, 2.2f);
            p.addLineSegment ({ 18.0f, 10.0f, 10.0f, 18.0f }, 2.2f);
            break;
        case Glyph::previous:
            // The two triangles mirror each other about x = 14: previous spans 9–17.5 and next
            // spans 10.5–19, each 10 tall.
            p.addTriangle (9.0f, 14.0f, 17.5f, 9.0f, 17.5f, 19.0f);
            break;
        case Glyph::next:
            p.addTriangle (19.0f, 14.0f, 10.5f, 9.0f, 10.5f, 19.0f);
            break;
    }
    return p;
}

// A round metal push button, 20 pixels across, so that neighbouring buttons placed closer than
// their frames never overlap; pressed, it sinks and its glyph lights.
juce::Image makeIcon (Glyph glyph)
{
    // glyph is captured by value, and each state is drawn into a 28 x 28 frame.
    return makeTwoState (28, 28, [glyph] (juce::Graphics& g, bool pressed)
    {
        const juce::Point<float> centre (14.0f, 14.0f);
        const auto button = juce::Rectangle<float> (20.0f, 20.0f).withCentre (centre);

        g.setColour (juce::Colours::black.withAlpha (0.8f));
        // The shadow sits 1.2 px below when released and 0.3 px when pressed, so the button
        // appears to sink.
        g.fillEllipse (button.expanded (0.8f).translated (0.0f, pressed ? 0.3f : 1.2f));
        // Released, the face runs light at top to dark at bottom; pressed, the gradient is
        // reversed, making the face look concave.
        g.setGradientFill (juce::ColourGradient (pressed ? juce::Colour (0xff26231f) : juce::Colour (0xff5b5650),
                                                 button.getX(), button.getY(),
                                                 pressed ? juce::Colour (0xff3a3530) : juce::Colour (0xff1e1c19),
                                                 button.getX(), button.getBottom(), false));
        g.fillEllipse (button);
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.08f : 0.22f));
        g.drawEllipse (button.reduced (0.6f), 0.8f);

        auto path = glyphPath (glyph);
        if (pressed)
        {
            // Pressed: the glyph moves 0.5 px down and gets a 2 px amber halo stroke before the
            // hot amber fill.
            path.applyTransform (juce::AffineTransform::translation (0.0f, 0.5f));
            g.setColour (palette::amber.withAlpha (0.35f));
            g.strokePath (path, juce::PathStrokeType (2.0f));
            g.setColour (palette::amberHot);
        }
        else
        {
            // Released: a dark copy 0.6 px higher goes under the cream fill.
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillPath (path, juce::AffineTransform::translation (0.0f, -0.6f));
            g.setColour (palette::cream);
        }
        g.fillPath (path);
    });
}
} // namespace

juce::Image makePowerLamp()
{
    // The 154 x 157 frame matches the power area in Panel.cpp. The lamp is centred at (77, 77),
    // leaving 3 extra rows at the bottom.
    return makeTwoState (154, 157, [] (juce::Graphics& g, bool on) { drawJewelLamp (g, { 77.0f, 77.0f }, 56.0f, on); });
}

// The glow reaches 15 × 1.22 = 18.3 px from (20, 20), spanning 1.7 to 38.3 on both axes.
juce::Image makeLampSwitch()
{
    // The editor clips this picture to 40 x 40, so the lamp keeps clear of the last row and column.
    return makeTwoState (41, 41, [] (juce::Graphics& g, bool on) { drawJewelLamp (g, { 20.0f, 20.0f }, 15.0f, on); });
}

juce::Image makeSlideSwitch()
{
    // The 94 x 53 frame matches the slide switch areas in Panel.cpp.
    return makeTwoState (94, 53, [] (juce::Graphics& g, bool on)
    {
        const juce::Rectangle<float> plate (3.0f, 4.0f, 88.0f, 44.0f);
        juce::Path platePath;
        platePath.addRoundedRectangle (plate, 6.0f);
        fillWithShadow (g, platePath, juce::Colours::black.withAlpha (0.8f), 4, { 0, 2 });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d877e), plate.getX(), plate.getY(),
                                                 juce::Colour (0xff3b3732), plate.getX(), plate.getBottom(), false));
        g.fillPath (platePath);
        // Screws sit at x 10 and 84, near the ends of the 88 px plate, at its centre y of 26.
        for (const auto x : { 10.0f, 84.0f })
            drawScrew (g, { x, plate.getCentreY() }, 3.2f, 0.7f);

        // The slot spans x 18–76 and y 15–37; its centre y of 26 lines up with the plate's.
        const juce::Rectangle<float> slot (18.0f, 15.0f, 58.0f, 22.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (slot, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.drawLine (slot.getX() + 3.0f, slot.getBottom() + 0.8f, slot.getRight() - 3.0f, slot.getBottom() + 0.8f, 1.0f);

        // Amber tell-tale in the free end of the slot shows which way the switch is thrown.
        const auto tell = juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ on ? slot.getX() + 9.0f : slot.getRight() - 9.0f, slot.getCentreY() });
        // The tell-tale always sits at the end away from the lever. On, the lever spans x 47–75
        // and the tell-tale is at 27; off, the lever spans 19–47 and the tell-tale is at 67.
        g.setColour (palette::amberDeep.withAlpha (0.5f));
        g.fillEllipse (tell);

        // The lever is 30 tall, spanning y 11–41, so it stands out past the 22 px slot.
        const auto lever = juce::Rectangle<float> (28.0f, 30.0f).withCentre ({ on ? slot.getRight() - 15.0f : slot.getX() + 15.0f, slot.getCentreY() });
        juce::Path leverPath;
        leverPath.addRoundedRectangle (lever, 4.0f);
        fillWithShadow (g, leverPath, juce::Colours::black.withAlpha (0.9f), 5, { 0, 3 });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2e8d2), lever.getX(), lever.getY(),
                                                 juce::Colour (0xff8f8470), lever.getX(), lever.getBottom(), false));
        g.fillPath (leverPath);
        for (float x = lever.getX() + 7.0f; x < lever.getRight() - 5.0f; x += 4.5f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.drawLine (x, lever.getY() + 5.0f, x, lever.getBottom() - 5.0f, 1.2f);
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.drawLine (x + 1.2f, lever.getY() + 5.0f, x + 1.2f, lever.getBottom() - 5.0f, 0.8f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (lever, 4.0f, 1.0f);
    });
}

juce::Image makeSaveIcon() { return makeIcon (Glyph::save); }
juce::Image makeDeleteIcon() { return makeIcon (Glyph::remove); }
juce::Image makePreviousIcon() { return makeIcon (Glyph::previous); }
juce::Image makeNextIcon() { return makeIcon (Glyph::next); }
} // namespace artwork
