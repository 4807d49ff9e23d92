/*
 * Renders artwork into images and saves them as PNG. makeStrip stacks a number of equal frames in
 * one tall image, calling a callback per frame with the origin moved to that frame's top and the
 * clip limited to it; makeTwoState is a two-frame strip whose callback gets a bool. The other
 * helpers paint onto the Graphics they are given: engraved text and lines as offset dark and light
 * copies, a sunken window from layered gradients, a spun-metal disc shaded pixel by pixel, and a
 * screw head. writePng replaces any existing file at the target.
 */
#include "Drawing.h"

namespace artwork
{
juce::Image makeStrip (int width, int frameHeight, int frames, const std::function<void (juce::Graphics&, int)>& drawFrame)
{
    // Cleared to transparent, height frameHeight * frames: 101 frames of 64 px give a 6464 px
    // strip.
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true);
    juce::Graphics g (strip);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (int frame = 0; frame < frames; ++frame)
    {
        // Restores clip and origin after each frame; without it the clips would intersect to
        // nothing from frame 1 on and the origins would build on one another.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * frameHeight, width, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        drawFrame (g, frame);
    }
    return strip;
}

juce::Image makeTwoState (int width, int halfHeight, const std::function<void (juce::Graphics&, bool)>& drawState)
{
    // Frame 1 is the lower half, so it is the on state.
    return makeStrip (width, halfHeight, 2, [&] (juce::Graphics& g, int state) { drawState (g, state == 1); });
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       const juce::Font& font, juce::Justification justification, juce::Colour ink)
{
    g.setFont (font);
    const auto box = area.toNearestInt();

    // Dark copy one pixel up, light copy one pixel down, and the ink drawn last over both so only
    // the edges show.
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawText (text, box.translated (0, -1), justification, false);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawText (text, box.translated (0, 1), justification, false);
    g.setColour (ink);
    g.drawText (text, box, justification, false);
}

void drawEngravedLine (juce::Graphics& g, juce::Line<float> line, float thickness)
{
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawLine (line, thickness);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The highlight sits one thickness lower and is 80% as thick, peeking out below the dark line.
    g.drawLine ({ line.getStart().translated (0.0f, thickness), line.getEnd().translated (0.0f, thickness) }, thickness * 0.8f);
}

void drawRecessedWindow (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    // Rim: light lower edge, dark upper edge, so the window reads as cut into the panel.
    const auto rim = area.expanded (5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.85f), rim.getX(), rim.getY(),
                                             juce::Colour (0xff6a635a), rim.getX(), rim.getBottom(), false));
    // The rim is 5 px larger on each side, so its corner grows by 4 to stay close to the window's
    // curve.
    g.fillRoundedRectangle (rim, cornerSize + 4.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050404), area.getX(), area.getY(),
                                             juce::Colour (0xff1b1815), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, cornerSize);

    // Inner shadow along the top edge and a faint glass sheen.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path window;
    window.addRoundedRectangle (area, cornerSize);
    g.reduceClipRegion (window);
    // The shadow fades to nothing 14 px below the top edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.9f), area.getX(), area.getY(),
                                             juce::Colours::transparentBlack, area.getX(), area.getY() + 14.0f, false));
    g.fillRect (area);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), area.getX(), area.getY(),
                                             juce::Colours::transparentWhite, area.getCentreX(), area.getBottom(), false));
    // The sheen covers only the upper half.
    g.fillRect (area.withTrimmedBottom (area.getHeight() * 0.5f));
}

void fillSpunMetal (juce::Graphics& g, juce::Rectangle<float> disc, juce::Colour light, juce::Colour dark)
{
    // Shaded pixel by pixel: thin path wedges would leave seams that turn into moire near the centre.
    const auto size = juce::roundToInt (std::ceil (disc.getWidth())) + 2;
    // Rounded up and padded by 2 so the square always covers the disc: a width of 40.3 gives 43
    // px.
    juce::Image metal (juce::Image::ARGB, size, size, true);
    {
        // Seeded with the size, so the same disc size gets the same grain on every run.
        juce::Random random (size);
        juce::Image::BitmapData pixels (metal, juce::Image::BitmapData::writeOnly);
        const auto middle = (float) size * 0.5f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto angle = std::atan2 ((float) y + 0.5f - middle, (float) x + 0.5f - middle);
                // Two bright lobes facing the light from the top left, two dark ones across.
                const auto shine = 0.5f + 0.5f * std::cos (2.0f * (angle + 0.8f));
                const auto grain = (random.nextFloat() - 0.5f) * 0.06f;
                // The blend runs 0.3 to 1.0 plus up to ±0.03 of grain, clamped, so no pixel is
                // fully the dark colour.
                pixels.setPixelColour (x, y, dark.interpolatedWith (light, juce::jlimit (0.0f, 1.0f, 0.3f + 0.7f * shine + grain)));
            }
    }

    juce::Graphics::ScopedSaveState state (g);
    juce::Path outline;
    outline.addEllipse (disc);
    g.reduceClipRegion (outline);
    const auto centre = disc.getCentre();
    // Centres the square image on the disc; the elliptic clip hides its corners.
    g.drawImageTransformed (metal, juce::AffineTransform::translation (centre.x - (float) size * 0.5f, centre.y - (float) size * 0.5f));
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Shadow 1.5 px wider all round and 1.5 px lower.
    g.fillEllipse (head.expanded (1.5f).translated (0.0f, 1.5f));
    g.setGradientFill (juce::ColourGradient (palette::aluminiumLight, head.getX(), head.getY(),
                                             palette::aluminiumDark.darker (0.6f), head.getRight(), head.getBottom(), false));
    g.fillEllipse (head);

    // Slot ends lie at 80% of the radius on opposite sides of the centre.
    const auto a = polar (centre, radius * 0.8f, slotAngle);
    const auto b = polar (centre, radius * 0.8f, slotAngle + juce::MathConstants<float>::pi);
    g.setColour (juce::Colour (0xff2a2622));
    g.drawLine ({ a, b }, radius * 0.35f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawLine ({ a.translated (0.0f, radius * 0.2f), b.translated (0.0f, radius * 0.2f) }, radius * 0.1f);
}

void fillWithShadow (juce::Graphics& g, const juce::Path& path, juce::Colour shadow, int radius, juce::Point<int> offset)
{
    juce::DropShadow (shadow, radius, offset).drawForPath (g, path);
}

bool writePng (const juce::Image& image, const juce::File& target)
{
    target.getParentDirectory().createDirectory();
    // Deleted first: FileOutputStream writes after an existing file's contents rather than
    // replacing them.
    target.deleteFile();
    juce::FileOutputStream stream (target);
    // A folder that could not be created shows up here as a stream that did not open.
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace artwork
