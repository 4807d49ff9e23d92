// Rotary knobs and the low-cut fader.
#include "Drawing.h"
#include "Pictures.h"

namespace artwork
{
namespace
{
// Every knob strip and the low-cut fader strip have this many frames. Frame f is drawn at
// proportion f / 59, so frame 0 is exactly 0 and frame 59 is exactly 1.
constexpr int knobFrames = 60;

// Per-knob look. The four knob factories below differ only in this style and in their frame size.
struct KnobStyle
{
    juce::Colour capLight, capDark; // the turned metal cap
    // Needs at least 2, because drawScale divides by ticks - 1.
    int ticks;                      // engraved scale marks around the skirt
    bool centreMark;                // a longer mark at twelve o'clock, for knobs centred on zero
};

// Tick i sits at proportion i / (ticks - 1), the same 0..1 value that drawKnob passes to
// angleForProportion for its pointer. With 11 ticks the marks fall at 0, 0.1, ... 1.0.
void drawScale (juce::Graphics& g, juce::Point<float> centre, float inner, float outer, const KnobStyle& style)
{
    for (int i = 0; i < style.ticks; ++i)
    {
        const auto proportion = (float) i / (float) (style.ticks - 1);
        const auto angle = angleForProportion (proportion);
        // The end ticks are always major, and with centreMark the middle one is too. ticks / 2
        // lands exactly on proportion 0.5 only for an odd count: 13 ticks gives i = 6 and 6 / 12 =
        // 0.5.
        const bool major = i == 0 || i == style.ticks - 1 || (style.centreMark && i == style.ticks / 2);
        // Major ticks start 2 px further in, so they are longer than the minor ones.
        const auto start = polar (centre, major ? inner - 2.0f : inner, angle);
        const auto end = polar (centre, outer, angle);
        // A darker, wider copy is drawn 0.8 px higher first, and the cream line goes over it,
        // leaving a dark edge along the top of each mark.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine ({ start.translated (0.0f, -0.8f), end.translated (0.0f, -0.8f) }, major ? 2.6f : 1.8f);
        g.setColour (major ? palette::cream : palette::creamDim);
        g.drawLine ({ start, end }, major ? 2.2f : 1.4f);
    }
}

// A black skirt with a knurled rim under a turned metal cap; the pointer is a cream line on the skirt
// and a groove across the cap.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> frame, float proportion, const KnobStyle& style)
{
    // Uses the shorter side so the knob stays round and inside a non-square frame. For the 137 x
    // 138 frequency frame, size is 137 and the scale runs from radius 58.9 to 66.4, inside the
    // 68.5 half-width.
    const auto size = juce::jmin (frame.getWidth(), frame.getHeight());
    const auto centre = frame.getCentre();
    const auto angle = angleForProportion (proportion);

    drawScale (g, centre, size * 0.43f, size * 0.485f, style);

    const auto skirtRadius = size * 0.36f;
    const auto skirt = juce::Rectangle<float> (skirtRadius * 2.0f, skirtRadius * 2.0f).withCentre (centre);
    juce::Path skirtPath;
    skirtPath.addEllipse (skirt);
    // Shadow spread and offset scale with size: for 137 these are roundToInt (9.59) = 10 and
    // roundToInt (4.8) = 5 px down.
    fillWithShadow (g, skirtPath, juce::Colours::black.withAlpha (0.85f), juce::roundToInt (size * 0.07f),
                    { 0, juce::roundToInt (size * 0.035f) });

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3734), skirt.getX(), skirt.getY(),
                                             palette::bakelite, skirt.getRight(), skirt.getBottom(), false));
    g.fillEllipse (skirt);

    // Knurling turns with the knob, so the rim reads as rotating too.
    for (int i = 0; i < 48; ++i)
    {
        // Each line's position turns with the knob angle, but its brightness comes from the cosine
        // of that absolute direction. The lit side of the rim therefore stays put while the lines
        // travel past it, with alpha between 0.04 and 0.14.
        const auto a = angle + (float) i * juce::MathConstants<float>::twoPi / 48.0f;
        const auto shade = 0.5f + 0.5f * std::cos (a + 0.8f);
        g.setColour (juce::Colours::white.withAlpha (0.04f + 0.1f * shade));
        g.drawLine ({ polar (centre, skirtRadius * 0.86f, a), polar (centre, skirtRadius * 0.99f, a) }, 1.0f);
    }
    g.setColour (juce::Colours::black);
    g.drawEllipse (skirt, 1.0f);

    // Skirt pointer.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A wider dark line (0.045 of size) sits under a narrower cream one (0.028) and reaches
    // slightly further at both ends, outlining the pointer. It starts at 0.7 of the skirt radius,
    // outside the cap's 0.66, so it never shows on the cap.
    g.drawLine ({ polar (centre, skirtRadius * 0.7f, angle), polar (centre, skirtRadius * 0.97f, angle) }, size * 0.045f);
    g.setColour (palette::cream);
    g.drawLine ({ polar (centre, skirtRadius * 0.72f, angle), polar (centre, skirtRadius * 0.95f, angle) }, size * 0.028f);

    // Cap: spun metal lit from the top left, with a soft highlight.
    const auto capRadius = skirtRadius * 0.66f;
    // The cap radius is 0.66 of the skirt's, about 32.5 px for size 137.
    const auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark disc 1.5 px larger and 1 px lower than the cap acts as its drop shadow.
    g.fillEllipse (cap.expanded (1.5f).translated (0.0f, 1.0f));
    fillSpunMetal (g, cap, style.capLight, style.capDark);
    // Radial sheen centred up and left of the middle. Its radius is the distance to the second
    // point, about 0.74 of the cap radius, so it fades out just below centre.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.3f), centre.x - capRadius * 0.35f, centre.y - capRadius * 0.45f,
                                juce::Colours::transparentWhite, centre.x, centre.y + capRadius * 0.2f, true);
    g.setGradientFill (sheen);
    g.fillEllipse (cap);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cap, 0.8f);

    // Cap groove: dark cut with a bright lower edge.
    const auto grooveStart = polar (centre, capRadius * 0.15f, angle);
    // The groove runs from 0.15 to 0.92 of the cap radius, starting just off centre and stopping
    // short of the cap rim.
    const auto grooveEnd = polar (centre, capRadius * 0.92f, angle);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // A bright copy shifted 0.6 px right and 0.8 px down is drawn first. The dark line covers most
    // of it, leaving a light lip on the lower-right side.
    g.drawLine ({ grooveStart.translated (0.6f, 0.8f), grooveEnd.translated (0.6f, 0.8f) }, size * 0.022f);
    g.setColour (juce::Colour (0xff1d1a17));
    g.drawLine ({ grooveStart, grooveEnd }, size * 0.022f);
}

// Each frame is drawn into a rectangle at origin 0,0 of the full frame size; where frames land in
// the strip is left to makeStrip.
juce::Image makeKnobStrip (int width, int frameHeight, const KnobStyle& style)
{
    return makeStrip (width, frameHeight, knobFrames, [&] (juce::Graphics& g, int frame)
    {
        // Frame 30 gives 30 / 59 ≈ 0.508, just past the middle.
        const auto proportion = (float) frame / (float) (knobFrames - 1);
        drawKnob (g, juce::Rectangle<float> ((float) width, (float) frameHeight), proportion, style);
    });
}

// Used only by the frequency knob; the other styles are built inline.
const KnobStyle aluminiumKnob { palette::aluminiumLight, palette::aluminiumDark, 11, false };
} // namespace

// Frame sizes match the editor areas in Panel.cpp: 137 x 138 for the frequency knobs, 149 x 145
// for gain, 113 x 118 for Q and 143 x 143 for heat.
juce::Image makeFrequencyKnobStrip() { return makeKnobStrip (137, 138, aluminiumKnob); }

juce::Image makeGainKnobStrip()
{
    // 13 ticks with a centre mark put marks every 1/12, with major ones at 0, 0.5 and 1.
    return makeKnobStrip (149, 145, { palette::aluminiumLight, palette::aluminiumDark, 13, true });
}

// 9 ticks put marks every 0.125, with major ones only at the two ends.
juce::Image makeQKnobStrip() { return makeKnobStrip (113, 118, { palette::aluminiumLight, palette::aluminiumDark, 9, false }); }

// Same 11-tick scale as the frequency knob, with its own cap colours.
juce::Image makeHeatKnobStrip()
{
    // Copper cap: the one knob that drives the tubes.
    return makeKnobStrip (143, 143, { juce::Colour (0xffe0a070), juce::Colour (0xff5a2a10), 11, false });
}

juce::Image makeLowCutBarStrip()
{
    // Uses the knob frame count, so the fader position follows the same frame / 59 proportion.
    constexpr int width = 240, height = 47;
    return makeStrip (width, height, knobFrames, [] (juce::Graphics& g, int frame)
    {
        const auto proportion = (float) frame / (float) (knobFrames - 1);
        // The slot runs from x 14 to 226 (212 wide) and from y 19 to 28. Its centre y of 23.5 is
        // where the fader cap is centred.
        const juce::Rectangle<float> slot (14.0f, 19.0f, (float) width - 28.0f, 9.0f);

        // Scale marks below the slot.
        for (int i = 0; i <= 10; ++i)
        {
            // 11 marks 21.2 px apart. i = 0, 5 and 10 (both ends and the middle) are major and
            // longer.
            const auto x = slot.getX() + slot.getWidth() * (float) i / 10.0f;
            const bool major = i % 5 == 0;
            g.setColour (major ? palette::cream : palette::creamDim);
            g.drawLine (x, 35.0f, x, major ? 45.0f : 41.0f, major ? 1.8f : 1.2f);
        }

        // Sunken slot, lit amber up to the fader.
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (slot.expanded (1.5f), 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.drawLine (slot.getX(), slot.getBottom() + 2.0f, slot.getRight(), slot.getBottom() + 2.0f, 1.0f);

        // Frame 0 puts the cap at x 14 and frame 59 at 226. The 20 px cap therefore spans 4 to 236
        // at most, inside the 240 px frame.
        const auto capX = slot.getX() + slot.getWidth() * proportion;
        // The lit part runs from the slot start to the cap and is trimmed 2 px at top and bottom.
        const auto lit = slot.withRight (capX).reduced (0.0f, 2.0f);
        // At frame 0 the lit width is 0, so both the glow and the fill are skipped.
        if (lit.getWidth() > 0.0f)
        {
            g.setColour (palette::amber.withAlpha (0.25f));
            g.fillRoundedRectangle (lit.expanded (1.5f, 2.5f), 4.0f);
            // A horizontal gradient from deep amber at the left end to hot amber at the cap, so
            // the light brightens toward the fader.
            g.setGradientFill (juce::ColourGradient (palette::amberDeep, lit.getX(), 0.0f, palette::amberHot, lit.getRight(), 0.0f, false));
            g.fillRoundedRectangle (lit, 2.0f);
        }

        // Fader cap: ribbed metal block with a dark index line.
        const auto cap = juce::Rectangle<float> (20.0f, 33.0f).withCentre ({ capX, 23.5f });
        juce::Path capPath;
        capPath.addRoundedRectangle (cap, 3.0f);
        fillWithShadow (g, capPath, juce::Colours::black.withAlpha (0.8f), 5, { 0, 2 });
        g.setGradientFill (juce::ColourGradient (palette::aluminiumLight, cap.getX(), cap.getY(),
                                                 palette::aluminiumDark.darker (0.3f), cap.getX(), cap.getBottom(), false));
        g.fillPath (capPath);
        for (float y = cap.getY() + 5.0f; y < cap.getBottom() - 4.0f; y += 4.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawLine (cap.getX() + 3.0f, y, cap.getRight() - 3.0f, y, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.drawLine (cap.getX() + 3.0f, y + 1.0f, cap.getRight() - 3.0f, y + 1.0f, 0.8f);
        }
        // The index line sits exactly at capX, the fader's position.
        g.setColour (juce::Colour (0xff1d1a17));
        g.drawLine (capX, cap.getY() + 2.0f, capX, cap.getBottom() - 2.0f, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawRoundedRectangle (cap, 3.0f, 1.0f);
    });
}
} // namespace artwork
