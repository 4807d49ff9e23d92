// Four vacuum tubes behind glass, from cold to glowing hot.
#include "Drawing.h"
#include "Pictures.h"

namespace artwork
{
namespace
{
constexpr int tubesWidth = 439, tubesHeight = 265, tubesFrames = 20;

// Only this window is painted; the rest of each frame stays transparent so that the panel around
// it, and the oversampling display that overlaps its top corner, show through.
const juce::Rectangle<float> tubesWindow (12.0f, 44.0f, 415.0f, 209.0f);

void drawTube (juce::Graphics& g, juce::Rectangle<float> envelope, float heat)
{
    const auto cx = envelope.getCentreX();

    // Base with pins.
    const auto base = juce::Rectangle<float> (envelope.getWidth() * 0.9f, 26.0f)
                          .withCentre ({ cx, envelope.getBottom() + 8.0f });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a342e), base.getX(), base.getY(),
                                             juce::Colour (0xff0e0c0a), base.getX(), base.getBottom(), false));
    g.fillRoundedRectangle (base, 4.0f);

    // Internal structure: mica spacers, plate and grid rods.
    const auto plate = juce::Rectangle<float> (envelope.getWidth() * 0.5f, envelope.getHeight() * 0.42f)
                           .withCentre ({ cx, envelope.getY() + envelope.getHeight() * 0.52f });
    g.setColour (juce::Colour (0xff6b665e));
    for (const auto x : { plate.getX() - 5.0f, plate.getRight() + 5.0f })
        g.drawLine (x, plate.getY() - 14.0f, x, envelope.getBottom() - 2.0f, 1.6f);
    g.setColour (juce::Colour (0xffb3ab9d).withAlpha (0.55f));
    g.fillRect (plate.getX() - 9.0f, plate.getY() - 16.0f, plate.getWidth() + 18.0f, 3.0f);
    g.fillRect (plate.getX() - 9.0f, plate.getBottom() + 10.0f, plate.getWidth() + 18.0f, 3.0f);

    // The plate picks up the heater's colour as it warms.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4640).interpolatedWith (juce::Colour (0xff8a5030), heat * 0.5f),
                                             plate.getX(), plate.getY(),
                                             juce::Colour (0xff24211e).interpolatedWith (juce::Colour (0xff4a2410), heat * 0.5f),
                                             plate.getRight(), plate.getY(), false));
    g.fillRect (plate);

    // The heater shows through a slot in the plate: dull red when barely warm, orange-white when hot.
    const auto slot = juce::Rectangle<float> (plate.getWidth() * 0.28f, plate.getHeight() * 0.86f).withCentre (plate.getCentre());
    g.setColour (juce::Colour (0xff0b0908));
    g.fillRect (slot);
    if (heat > 0.0f)
    {
        const auto core = heat < 0.6f ? juce::Colour (0xff5a0e00).interpolatedWith (palette::amber, heat / 0.6f)
                                      : palette::amber.interpolatedWith (juce::Colour (0xfffff2c8), (heat - 0.6f) / 0.4f);
        const auto edge = juce::Colour (0xff2a0600).interpolatedWith (palette::amberDeep, heat);
        g.setGradientFill (juce::ColourGradient (core, slot.getCentreX(), slot.getCentreY(),
                                                 edge, slot.getRight(), slot.getCentreY(), false));
        g.fillRect (slot.reduced (1.0f, 2.0f));
        g.setColour (core.brighter (0.3f * heat));
        g.drawLine (slot.getCentreX(), slot.getY() + 3.0f, slot.getCentreX(), slot.getBottom() - 3.0f, 1.5f);
    }

    // Glow bloom around the heater, drawn before the glass so the glass sheen stays on top.
    if (heat > 0.0f)
    {
        const auto radius = envelope.getWidth() * (0.45f + 0.6f * heat);
        juce::ColourGradient bloom (palette::amberHot.withAlpha (0.7f * std::pow (heat, 1.4f)), cx, plate.getCentreY(),
                                    palette::amber.withAlpha (0.0f), cx + radius, plate.getCentreY(), true);
        bloom.addColour (0.35, palette::amber.withAlpha (0.35f * heat));
        g.setGradientFill (bloom);
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.6f).withCentre ({ cx, plate.getCentreY() }));
    }

    // Glass envelope: domed top, silvered getter at the crown, sheen along the left side.
    juce::Path glass;
    const auto r = envelope.getWidth() * 0.5f;
    glass.startNewSubPath (envelope.getX(), envelope.getBottom());
    glass.lineTo (envelope.getX(), envelope.getY() + r);
    glass.addArc (envelope.getX(), envelope.getY(), r * 2.0f, r * 2.0f, -juce::MathConstants<float>::halfPi,
                  juce::MathConstants<float>::halfPi);
    glass.lineTo (envelope.getRight(), envelope.getBottom());
    glass.closeSubPath();

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillPath (glass);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (glass);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d4cc).withAlpha (0.85f), cx, envelope.getY(),
                                                 juce::Colour (0xff3a3630).withAlpha (0.0f), cx, envelope.getY() + r * 1.1f, false));
        g.fillRect (envelope.withHeight (r * 1.1f));
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.28f), envelope.getX() + 5.0f, 0.0f,
                                                 juce::Colours::transparentWhite, envelope.getX() + r * 0.8f, 0.0f, false));
        g.fillRect (envelope);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (envelope.getRight() - 7.0f, envelope.getY() + r, 2.5f, envelope.getHeight() - r - 8.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.strokePath (glass, juce::PathStrokeType (1.2f));

    // Hot glass carries the glow over its outline.
    if (heat > 0.0f)
    {
        g.setColour (palette::amber.withAlpha (0.35f * heat));
        g.strokePath (glass, juce::PathStrokeType (1.6f));
    }
}
} // namespace

juce::Image makeTubesStrip()
{
    return makeStrip (tubesWidth, tubesHeight, tubesFrames, [] (juce::Graphics& g, int frame)
    {
        const auto heat = (float) frame / (float) (tubesFrames - 1);
        juce::Path window;
        window.addRoundedRectangle (tubesWindow, 10.0f);
        g.reduceClipRegion (window);

        // Back wall warms with the tubes.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0b0a), tubesWindow.getX(), tubesWindow.getY(),
                                                 juce::Colour (0xff14100d).interpolatedWith (juce::Colour (0xff4a2208), heat * 0.8f),
                                                 tubesWindow.getX(), tubesWindow.getBottom(), false));
        g.fillRect (tubesWindow);

        constexpr int tubes = 4;
        const auto pitch = tubesWindow.getWidth() / tubes;
        for (int i = 0; i < tubes; ++i)
        {
            const auto cx = tubesWindow.getX() + pitch * ((float) i + 0.5f);
            drawTube (g, { cx - 30.0f, tubesWindow.getY() + 14.0f, 60.0f, tubesWindow.getHeight() - 40.0f }, heat);
        }

        // Inner shadow of the window rim.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.8f), tubesWindow.getX(), tubesWindow.getY(),
                                                 juce::Colours::transparentBlack, tubesWindow.getX(), tubesWindow.getY() + 18.0f, false));
        g.fillRect (tubesWindow.withHeight (18.0f));
    });
}
} // namespace artwork
