// The panel behind every control: brushed metal, display windows, and all the window's text.
#include "Drawing.h"
#include "Pictures.h"

#include <stdexcept>
#include <tuple>
#include <vector>

namespace artwork
{
namespace
{
// All coordinates in this file are pixels on this panel.
constexpr int panelWidth = 1920, panelHeight = 1080;

// Where the editor puts its controls on the 1920 x 1080 grid; legends must stay clear of all of them.
using Area = juce::Rectangle<float>;
// The fourth frequency knob area is 132 x 132; the other three are 137 x 138.
const std::vector<Area> frequencyKnobs { { 726, 452, 137, 138 }, { 1013, 452, 137, 138 }, { 1299, 452, 137, 138 }, { 1586, 452, 132, 132 } };
const std::vector<Area> gainKnobs { { 717, 684, 149, 145 }, { 1004, 684, 149, 145 }, { 1288, 684, 149, 145 }, { 1575, 684, 149, 145 } };
const std::vector<Area> qKnobs { { 734, 857, 113, 118 }, { 1022, 857, 113, 118 }, { 1305, 857, 113, 118 } };
const Area heatKnob (409, 458, 143, 143);
const Area lowCutArea (1531, 920, 260, 47);
const Area presetArea (675, 25, 390, 70);
const Area oversamplingArea (236, 29, 100, 60);
// The whole tubes area counts as a control for the legend checks, while only the inset tubesGlass
// gets a window.
const Area tubesArea (210, 59, 439, 265);
const Area tubesGlass (222, 103, 415, 209); // the part of the tubes strip that is painted

// This list is used only for legend overlap checks.
const std::vector<Area> otherControls {
    { 1341, 29, 59, 59 }, { 1414, 29, 59, 59 }, { 1490, 29, 59, 59 },                                   // input, output, mix
    { 1200, 31, 56, 112 }, { 1258, 31, 56, 112 }, { 1074, 31, 56, 112 }, { 1122, 31, 56, 112 },         // preset buttons
    { 437, 639, 94, 53 }, { 437, 700, 94, 53 },                                                         // slide switches
    { 146, 367, 154, 157 },                                                                             // power
    { 363, 393, 40, 40 }, { 701, 393, 40, 40 }, { 990, 393, 40, 40 }, { 1263, 393, 40, 40 }, { 1560, 393, 40, 40 },
    { 1526, 876, 40, 40 },                                                                              // lamp switches
};

// Gathers every control rectangle into one list. It is rebuilt on each call, and checkLegend calls
// it once per legend.
std::vector<Area> controlAreas()
{
    std::vector<Area> areas { heatKnob, lowCutArea, presetArea, oversamplingArea, tubesArea };
    for (const auto* group : { &frequencyKnobs, &gainKnobs, &qKnobs, &otherControls })
        areas.insert (areas.end(), group->begin(), group->end());
    return areas;
}

// area is both the box the text is justified in and the rectangle checked against controls and
// against the text width. height is the font height.
struct Legend
{
    juce::String text;
    juce::Rectangle<float> area;
    float height;
    juce::Justification justification;
};

// The same legend centred under each knob of a row.
std::vector<Legend> legendsUnder (const juce::String& text, const std::vector<Area>& knobs, float y, float height)
{
    // Each box is 10 px wider on each side than the knob and 6 px taller than the text. A
    // frequency knob at x 726, width 137, with y 595 and height 17, gives a box from x 716 to 873
    // and y 595 to 618.
    std::vector<Legend> legends;
    for (const auto& knob : knobs)
        legends.push_back ({ text, { knob.getX() - 10.0f, y, knob.getWidth() + 20.0f, height + 6.0f }, height,
                             juce::Justification::centred });
    return legends;
}

std::vector<Legend> panelLegends()
{
    using J = juce::Justification;
    // Fixed legends with hand-placed boxes. Each box must miss every area in controlAreas, or
    // checkLegend throws.
    std::vector<Legend> legends {
        { "OVERSAMPLING", { 20, 31, 206, 26 }, 19.0f, J::centredRight },
        { "PRESETS", { 675, 100, 390, 26 }, 19.0f, J::centred },
        { "INPUT", { 1331, 93, 79, 22 }, 15.0f, J::centred },
        { "OUTPUT", { 1404, 93, 82, 22 }, 15.0f, J::centred },
        { "MIX", { 1480, 93, 79, 22 }, 15.0f, J::centred },
        { "POWER", { 136, 530, 174, 28 }, 21.0f, J::centred },
        { "DRIVE", { 414, 399, 160, 28 }, 21.0f, J::centredLeft },
        { "HEAT", { 399, 606, 163, 28 }, 21.0f, J::centred },
        { "DRIVE TYPE", { 215, 652, 212, 28 }, 19.0f, J::centredRight },
        { "PRE / POST", { 215, 713, 212, 28 }, 19.0f, J::centredRight },
        { "LOW", { 752, 399, 160, 28 }, 23.0f, J::centredLeft },
        { "MID", { 1041, 399, 160, 28 }, 23.0f, J::centredLeft },
        { "HIGH", { 1314, 399, 160, 28 }, 23.0f, J::centredLeft },
        { "AIR", { 1611, 399, 160, 28 }, 23.0f, J::centredLeft },
        { "LOW CUT", { 1577, 882, 200, 28 }, 19.0f, J::centredLeft },
    };

    // The row legends sit just below their knobs: frequency knobs end at y 590, gain at 829 and Q
    // at 975, against legend tops of 595, 831 and 979.
    for (auto&& row : { legendsUnder ("FREQ", frequencyKnobs, 595.0f, 17.0f),
                        legendsUnder ("GAIN", gainKnobs, 831.0f, 17.0f),
                        legendsUnder ("Q", qKnobs, 979.0f, 17.0f) })
        legends.insert (legends.end(), row.begin(), row.end());

    return legends;
}

// The values at both ends of a knob's scale, beside the bottom corners of its rectangle.
std::vector<Legend> scaleEnds (Area knob, const juce::String& low, const juce::String& high)
{
    // Boxes are 46 x 22 with their top 24 px above the knob's bottom, ending 4 px left of it or
    // starting 4 px right of it. The heat knob (409, 458, 143, 143) gives y 577, a low box at x
    // 359–405 and a high box at x 556–602.
    const auto y = knob.getBottom() - 24.0f;
    return { { low, { knob.getX() - 50.0f, y, 46.0f, 22.0f }, 15.0f, juce::Justification::centredRight },
             { high, { knob.getRight() + 4.0f, y, 46.0f, 22.0f }, 15.0f, juce::Justification::centredLeft } };
}

std::vector<Legend> scaleLegends()
{
    const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    // The low-cut end labels are fixed at y 970, 3 px below the bottom of lowCutArea at 967. Each
    // is justified toward its own end.
    std::vector<Legend> legends {
        { "30 Hz", { 1541, 970, 90, 22 }, 15.0f, juce::Justification::centredLeft },
        { "80 Hz", { 1691, 970, 90, 22 }, 15.0f, juce::Justification::centredRight },
    };
    // Each tuple holds a knob's area, the text for its low end and the text for its high end.
    const std::vector<std::tuple<Area, juce::String, juce::String>> knobs {
        { frequencyKnobs[0], "50", "200" }, { frequencyKnobs[1], "100", "820" },
        { frequencyKnobs[2], "600", "8k" }, { frequencyKnobs[3], "5k", "16k" },
        { gainKnobs[0], minus + "10", "+10" }, { gainKnobs[1], minus + "10", "+10" },
        { gainKnobs[2], minus + "10", "+10" }, { gainKnobs[3], minus + "10", "+10" },
        { qKnobs[0], "0.1", "2" }, { qKnobs[1], "0.1", "2" }, { qKnobs[2], "0.1", "2" },
        { heatKnob, "1", "2" },
    };
    for (const auto& [knob, low, high] : knobs)
        for (auto&& legend : scaleEnds (knob, low, high))
            legends.push_back (legend);
    return legends;
}

// tracking goes to setExtraKerningFactor, adding spacing in proportion to the font height. Panel
// legends keep the 0.14 default, scale legends use 0.05 and the title sets its own.
juce::Font legendFont (const juce::Typeface::Ptr& typeface, float height, float tracking = 0.14f)
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (tracking);
    return font;
}

// Refuses a legend that would sit under a control or not fit its box: the editor draws no text,
// so a hidden or clipped legend would be a silent fault in the picture.
void checkLegend (const Legend& legend, const juce::Font& font)
{
    // The overlap test covers every control, including the tubes and preset areas, not just the
    // knob a legend belongs to.
    for (const auto& control : controlAreas())
        if (legend.area.intersects (control))
            throw std::runtime_error ("legend \"" + legend.text.toStdString() + "\" overlaps a control");

    // The width is measured in the same font used to draw the legend. Only width is compared, so
    // vertical room comes from the box heights chosen above.
    if (font.getStringWidthFloat (legend.text) > legend.area.getWidth())
        throw std::runtime_error ("legend \"" + legend.text.toStdString() + "\" does not fit its box");
}

// Dark warm metal with fine horizontal brushing; a fixed seed keeps the picture the same on every run.
void drawBrushedMetal (juce::Image& image)
{
    // The picture also depends on the number and order of random draws per pixel; reordering them
    // changes every following pixel.
    juce::Random random (0x5eed);
    // Writes pixels directly. The BitmapData is released on return, before makeBackground creates
    // its Graphics.
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        // A per-row offset within ±3.5 gives each line its own tone.
        const auto rowTone = (random.nextFloat() - 0.5f) * 7.0f;
        // Darkens from 1.0 at the top row to about 0.82 at the bottom row.
        const auto vertical = 1.0f - 0.18f * (float) y / (float) image.getHeight();
        float streak = 0.0f;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // A leaky sum keeping 97% each pixel, so the noise drifts slowly along the row and
            // forms horizontal brush lines. It restarts at 0 on each row.
            streak = streak * 0.97f + (random.nextFloat() - 0.5f) * 1.4f;
            // Combines the row tone, the streak scaled by 2.5 and ±1.5 of per-pixel grain.
            const auto delta = rowTone + streak * 2.5f + (random.nextFloat() - 0.5f) * 3.0f;
            const auto base = palette::panel;
            // Each channel is scaled by vertical, then delta is added, and the result is clamped
            // to 0..255. A channel of 100 on the bottom row becomes about 82 plus delta. The
            // three-channel Colour is opaque, so every pixel is covered.
            auto channel = [&] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) c * vertical + delta)); };
            pixels.setPixelColour (x, y, juce::Colour (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue())));
        }
    }
}

void drawVignette (juce::Graphics& g)
{
    const auto bounds = juce::Rectangle<float> ((float) panelWidth, (float) panelHeight);
    // Radial gradient centred at (960, 432), above the middle, reaching 45% black at the top-left
    // corner about 1053 px away. The stop at 0.6 keeps the inner 60% of that radius clear.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, bounds.getCentreX(), bounds.getCentreY() * 0.8f,
                                   juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f, true);
    vignette.addColour (0.6, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (bounds);

    // Bevelled edge of the faceplate.
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawRect (bounds.reduced (2.0f), 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRect (bounds, 2.0f);
}

void drawSectionLines (juce::Graphics& g)
{
    // A vertical line at x 664 splits the left section from the right. Horizontal rules at y 152
    // and 380 cross the right side, and one at y 350 crosses the left.
    drawEngravedLine (g, { 664.0f, 18.0f, 664.0f, 1062.0f });
    drawEngravedLine (g, { 680.0f, 152.0f, 1900.0f, 152.0f });
    drawEngravedLine (g, { 680.0f, 380.0f, 1900.0f, 380.0f });
    // These dividers fall in the gaps between knob columns. For example, 932 lies between the
    // first frequency knob's right edge at 863 and the second's left edge at 1013.
    for (const auto x : { 932.0f, 1212.0f, 1494.0f })
        drawEngravedLine (g, { x, 392.0f, x, 1040.0f });
    drawEngravedLine (g, { 24.0f, 350.0f, 648.0f, 350.0f });
}

void drawWindows (juce::Graphics& g)
{
    // Windows go behind the preset display, the oversampling control and the painted part of the
    // tubes.
    drawRecessedWindow (g, presetArea, 8.0f);
    drawRecessedWindow (g, oversamplingArea, 6.0f);
    drawRecessedWindow (g, tubesGlass, 10.0f);

    // Groove under the low-cut fader, wider than the strip that the slider stretches over it.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Inset 2 px horizontally and 4 px vertically, giving x 1533–1789 and y 924–963. The highlight
    // outline sits 1 px lower.
    g.fillRoundedRectangle (lowCutArea.reduced (2.0f, 4.0f), 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (lowCutArea.reduced (2.0f, 4.0f).translated (0.0f, 1.0f), 6.0f, 1.0f);
}

// A 6 x 3 grid with 20 px gaps between columns. The 360 x 220 area gives slots about 106.7 wide
// and 12 tall, with rows 36.7 px apart.
void drawVents (juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr int rows = 6, columns = 3;
    const auto slotWidth = (area.getWidth() - 20.0f * (columns - 1)) / columns;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const juce::Rectangle<float> slot (area.getX() + (float) column * (slotWidth + 20.0f),
                                               area.getY() + (float) row * area.getHeight() / rows, slotWidth, 12.0f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            // A faint light copy 1.5 px lower is drawn first, so each dark slot shows a lit lower
            // lip.
            g.fillRoundedRectangle (slot.translated (0.0f, 1.5f), 6.0f);
            g.setColour (juce::Colour (0xff070605));
            g.fillRoundedRectangle (slot, 6.0f);
        }
}

juce::Path quillEmblem (juce::Point<float> tip, float length)
{
    // A feather leaning to the right, its shaft running down to the nib.
    juce::Path vane;
    // top is the feather's upper end. With the tip at (1536, 304) and length 84 it lands at
    // (1571.3, 220), inside the badge.
    const auto top = tip.translated (length * 0.42f, -length);
    vane.startNewSubPath (tip.translated (length * 0.05f, -length * 0.18f));
    vane.quadraticTo (tip.translated (-length * 0.2f, -length * 0.7f), top);
    vane.quadraticTo (tip.translated (length * 0.45f, -length * 0.45f), tip.translated (length * 0.12f, -length * 0.16f));
    vane.closeSubPath();

    juce::Path shaft;
    shaft.startNewSubPath (tip);
    shaft.quadraticTo (tip.translated (length * 0.12f, -length * 0.5f), top);
    juce::Path shaftStroke;
    // The shaft is converted into a filled outline 2.5% of the length wide (2.1 px here) and added
    // to the vane, so one fillPath draws the whole emblem.
    juce::PathStrokeType (length * 0.025f).createStrokedPath (shaftStroke, shaft);
    vane.addPath (shaftStroke);
    return vane;
}

void drawTitle (juce::Graphics& g, const juce::Typeface::Ptr& typeface)
{
    // Title and subtitle are drawn in the right section, below the rule at y 152.
    drawEngravedText (g, "Viviruz3", { 700, 172, 720, 140 }, legendFont (typeface, 132.0f, 0.02f),
                      juce::Justification::centredLeft);
    drawEngravedText (g, juce::String (juce::CharPointer_UTF8 ("EQUALISER  \xc2\xb7  SATURATION")), { 706, 312, 700, 34 }, legendFont (typeface, 22.0f, 0.3f),
                      juce::Justification::centredLeft, palette::creamDim);

    // Maker's badge: a screwed plate with the quill and the name.
    const juce::Rectangle<float> badge (1488, 196, 392, 136);
    juce::Path plate;
    plate.addRoundedRectangle (badge, 10.0f);
    // Plate shadow with a spread of 10 px, offset 4 px down.
    fillWithShadow (g, plate, juce::Colours::black.withAlpha (0.8f), 10, { 0, 4 });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d3833), badge.getX(), badge.getY(),
                                             juce::Colour (0xff1b1917), badge.getX(), badge.getBottom(), false));
    g.fillPath (plate);
    // An amber outline sits 6 px inside the plate edge.
    g.setColour (palette::amberDeep.withAlpha (0.7f));
    g.drawRoundedRectangle (badge.reduced (6.0f), 6.0f, 1.5f);
    // Four screws, each 18 px in from a corner of the plate.
    for (const auto corner : { badge.getTopLeft().translated (18, 18), badge.getTopRight().translated (-18, 18),
                               badge.getBottomLeft().translated (18, -18), badge.getBottomRight().translated (-18, -18) })
        drawScrew (g, corner, 6.0f, 0.9f);

    const auto emblem = quillEmblem ({ 1536.0f, 304.0f }, 84.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A dark copy 1.2 px higher goes under the amber one, leaving a dark edge along the top.
    g.fillPath (emblem, juce::AffineTransform::translation (0.0f, -1.2f));
    g.setColour (palette::amber);
    g.fillPath (emblem);

    drawEngravedText (g, "Quillmarsh", { 1590, 226, 270, 60 }, legendFont (typeface, 46.0f, 0.04f),
                      juce::Justification::centredLeft, palette::amber);
    drawEngravedText (g, "AUDIO WORKSHOP", { 1592, 282, 270, 24 }, legendFont (typeface, 15.0f, 0.42f),
                      juce::Justification::centredLeft, palette::creamDim);
}
} // namespace

juce::Image makeBackground (const juce::Typeface::Ptr& typeface)
{
    // Starts as a cleared ARGB image, which the brushed metal overwrites completely. Everything
    // after is layered on top in call order, ending with the title.
    juce::Image panel (juce::Image::ARGB, panelWidth, panelHeight, true);
    drawBrushedMetal (panel);

    juce::Graphics g (panel);
    drawVignette (g);
    drawSectionLines (g);
    drawWindows (g);
    drawVents (g, { 40, 800, 360, 220 });

    // Corner screws sit 22 px in from each edge.
    for (const auto corner : { juce::Point<float> (22, 22), { 1898, 22 }, { 22, 1058 }, { 1898, 1058 } })
        drawScrew (g, corner, 9.0f, 0.6f);

    for (const auto& legend : panelLegends())
    {
        const auto font = legendFont (typeface, legend.height);
        // Each legend is checked before it is drawn. A refusal throws out of makeBackground, so no
        // panel is returned.
        checkLegend (legend, font);
        drawEngravedText (g, legend.text, legend.area, font, legend.justification);
    }

    for (const auto& legend : scaleLegends())
    {
        // Scale legends use the tighter 0.05 tracking and the dimmer cream.
        const auto font = legendFont (typeface, legend.height, 0.05f);
        checkLegend (legend, font);
        drawEngravedText (g, legend.text, legend.area, font, legend.justification, palette::creamDim);
    }

    // The title and badge are drawn without checkLegend.
    drawTitle (g, typeface);
    return panel;
}
} // namespace artwork
