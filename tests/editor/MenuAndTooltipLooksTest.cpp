/*
 * Pixel and layout tests for the preset menu look-and-feel and the tooltip look-and-feel. Most
 * tests pass one drawing call to RenderedPixels::render and then check colours, alpha or the span
 * of drawn columns in the image it returns. The menu-item tests share one PresetLookAndFeel and
 * draw one popup item from an Item description, and parameterised suites vary separator height and
 * item width. The tooltip-bounds tests ask one CustomLookAndFeelTT for boxes on a fixed 1920x1080
 * screen, with the mouse at (300, 400) unless a test gives another point.
 */
#include "editor/EmbeddedResources.h"
#include "editor/PresetLookAndFeel.h"
#include "editor/TooltipLookAndFeel.h"
#include "RenderedPixels.h"

#include <gtest/gtest.h>

#include <cmath>

using RenderedPixels::render;

namespace
{
// Expected fill of the whole popup-menu background.
const juce::Colour menuBrown (0xff706145);
// Expected fill of the highlight band behind an active, highlighted item.
const juce::Colour highlightBrown (0xff3c3325);

// A pixel counts as drawn whenever its alpha is not zero, so the tests depend on untouched pixels
// reading back fully transparent.
bool drawnAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() != 0; }

// Edge anti-aliasing of a filled path may leave a channel a step or two short.
void expectColourNear (juce::Colour seen, juce::Colour expected)
{
    // Each channel may differ by up to 3 steps before the check fails.
    EXPECT_NEAR (seen.getAlpha(), expected.getAlpha(), 3);
    EXPECT_NEAR (seen.getRed(), expected.getRed(), 3);
    EXPECT_NEAR (seen.getGreen(), expected.getGreen(), 3);
    EXPECT_NEAR (seen.getBlue(), expected.getBlue(), 3);
}

// First and one-past-last column holding any drawn pixel at or after `fromX`.
juce::Range<int> drawnColumns (const juce::Image& image, int fromX = 0)
{
    // -1 marks that no drawn column has been found yet.
    int first = -1, last = -1;
    // Columns are scanned left to right, and each column top to bottom until its first drawn
    // pixel; one hit is enough to mark the column.
    for (int x = fromX; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (drawnAt (image, x, y))
            {
                if (first < 0)
                    first = x;
                // `last` only moves forward, so empty columns between drawn ones still fall inside
                // the range. For example, drawn columns 5 and 94 give (5, 95).
                last = x;
                break;
            }

    // An image with nothing drawn gives an empty range.
    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

class PresetMenuItemTest : public ::testing::Test
{
protected:
    // The default item is a 300x30 active, unhighlighted item that shows "Default", with no icon,
    // tick or sub-menu.
    struct Item
    {
        int width = 300, height = 30;
        bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
        juce::String text = "Default";
        const juce::Drawable* icon = nullptr;
    };

    juce::Image draw (const Item& item)
    {
        return render (item.width, item.height, [&] (juce::Graphics& g)
        {
            // The item fills the whole image from the origin, with no shortcut text and no
            // text-colour override.
            look.drawPopupMenuItem (g, { 0, 0, item.width, item.height }, item.separator, item.active, item.highlighted,
                                    item.ticked, item.subMenu, item.text, {}, item.icon, nullptr);
        });
    }

    PresetLookAndFeel look;
};

TEST_F (PresetMenuItemTest, BackgroundFillsTheWholeMenu)
{
    // The odd 37x23 size checks that both corners and the centre are filled, not only an
    // even-sized area.
    const auto image = render (37, 23, [&] (juce::Graphics& g) { look.drawPopupMenuBackground (g, 37, 23); });

    for (const auto point : { juce::Point<int> (0, 0), juce::Point<int> (36, 22), juce::Point<int> (18, 11) })
        expectColourNear (image.getPixelAt (point.x, point.y), menuBrown);
}

// Item height, and the one row in which the separator line must appear.
struct SeparatorCase
{
    int height;
    int lineY;
};

class SeparatorTest : public PresetMenuItemTest, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P (SeparatorTest, OnePixelLineFivePixelsInFromBothSides)
{
    Item item;
    item.width = 100;
    item.height = GetParam().height;
    item.separator = true;
    const auto image = draw (item);

    for (int y = 0; y < item.height; ++y)
    {
        // At the centre column, only the expected row may be drawn; every other row must stay
        // empty.
        const auto expectLine = y == GetParam().lineY;
        EXPECT_EQ (drawnAt (image, 50, y), expectLine) << "row " << y;
    }

    const auto line = image.getPixelAt (50, GetParam().lineY);
    // The line has an exact alpha and a near-white red channel.
    EXPECT_EQ (line.getAlpha(), 0x4c);
    EXPECT_NEAR (line.getRed(), 255, 3);
    // With width 100, the line covers columns 5 to 94, which leaves 5 px clear on each side.
    EXPECT_EQ (drawnColumns (image), juce::Range<int> (5, 95));
}

// round (h / 2 - 1/2), halves to the even row.
INSTANTIATE_TEST_SUITE_P (Heights, SeparatorTest, ::testing::Values (
    SeparatorCase { 7, 3 }, SeparatorCase { 8, 4 }, SeparatorCase { 20, 10 }, SeparatorCase { 21, 10 }, SeparatorCase { 1, 0 }));

// At width 10, the 5 px insets on both sides leave 10 - 2*5 = 0 px of line, so nothing is drawn.
TEST_F (PresetMenuItemTest, NarrowSeparatorDrawsNothing)
{
    Item item;
    item.width = 10;
    item.height = 8;
    item.separator = true;

    EXPECT_TRUE (RenderedPixels::isBlank (draw (item)));
}

TEST_F (PresetMenuItemTest, HighlightedActiveItemGetsABandOnePixelInside)
{
    Item item;
    item.highlighted = true;
    item.text = {};
    const auto image = draw (item);

    // The band runs from (1, 1) to (298, 28) and leaves a 1 px ring around the 300x30 item empty.
    expectColourNear (image.getPixelAt (1, 1), highlightBrown);
    expectColourNear (image.getPixelAt (298, 28), highlightBrown);
    EXPECT_FALSE (drawnAt (image, 0, 0));
    EXPECT_FALSE (drawnAt (image, 299, 29));
    EXPECT_FALSE (drawnAt (image, 150, 0));
}

TEST_F (PresetMenuItemTest, HighlightedInactiveItemGetsNoBand)
{
    Item item;
    item.highlighted = true;
    item.active = false;
    item.text = {};

    EXPECT_TRUE (RenderedPixels::isBlank (draw (item)));
}

// At width 2, insetting 1 px from each side leaves no band. The test also expects the item's text
// to draw nothing.
TEST_F (PresetMenuItemTest, TinyItemGetsAnEmptyHighlight)
{
    Item item;
    item.width = 2;
    item.highlighted = true;

    EXPECT_TRUE (RenderedPixels::isBlank (draw (item)));
}

TEST_F (PresetMenuItemTest, InactiveTextIsAsWhiteAsActiveText)
{
    Item item;
    const auto active = draw (item);
    item.active = false;
    const auto inactive = draw (item);

    for (int y = 0; y < item.height; ++y)
        for (int x = 0; x < item.width; ++x)
            ASSERT_EQ (inactive.getPixelAt (x, y), active.getPixelAt (x, y));
}

// Item width, whether an 8x8 icon is passed, and the expected first and one-past-last text
// columns.
struct TextSpanCase
{
    int width;
    bool withIcon;
    int textStart;
    int textEnd;
};

class MenuTextSpanTest : public PresetMenuItemTest, public ::testing::WithParamInterface<TextSpanCase> {};

// Text too long for the item is squeezed or shortened to fill exactly the space left for it.
TEST_P (MenuTextSpanTest, TextFillsTheSpaceBetweenTheMargins)
{
    const auto& c = GetParam();
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 8, 8)));
    icon.setFill (juce::Colours::white);

    Item item;
    item.width = c.width;
    item.text = juce::String::repeatedString ("HH", 60);
    item.icon = c.withIcon ? &icon : nullptr;
    const auto image = draw (item);

    // The scan starts past the icon column: 1 + min(width/20, 5) + 15. Width 300 gives 1 + 5 + 15
    // = 21, and width 80 gives 1 + 4 + 15 = 20.
    const auto text = drawnColumns (image, 1 + juce::jmin (c.width / 20, 5) + 15);
    // The first text column may fall up to 2 px after the margin, and the last may stop up to 4 px
    // short of it.
    EXPECT_GE (text.getStart(), c.textStart);
    EXPECT_LE (text.getStart(), c.textStart + 2);
    EXPECT_LE (text.getEnd(), c.textEnd);
    EXPECT_GE (text.getEnd(), c.textEnd - 4);
}

// Left margin is 1 + inset + 15, plus 6 more when an icon is shown; right margin is 1 + inset + 3.
INSTANTIATE_TEST_SUITE_P (Widths, MenuTextSpanTest, ::testing::Values (
    TextSpanCase { 300, false, 1 + 5 + 15, 300 - (1 + 5 + 3) },
    TextSpanCase { 300, true, 1 + 5 + 15 + 6, 300 - (1 + 5 + 3) },
    TextSpanCase { 80, false, 1 + 4 + 15, 80 - (1 + 4 + 3) }));

TEST_F (PresetMenuItemTest, TickFillsTheIconColumnOnlyWhenTicked)
{
    Item item;
    item.text = {};
    // With no text and no tick, the item draws nothing at all.
    EXPECT_TRUE (RenderedPixels::isBlank (draw (item)));

    item.ticked = true;
    const auto image = draw (item);
    const auto tick = drawnColumns (image);
    // The tick must lie inside columns 6 to 20 and must not be empty.
    EXPECT_GE (tick.getStart(), 6);
    EXPECT_LE (tick.getEnd(), 6 + 15);
    EXPECT_FALSE (tick.isEmpty());
}

TEST_F (PresetMenuItemTest, SubMenuArrowSitsAtTheRightEndAndTheTextStopsBeforeIt)
{
    Item item;
    item.subMenu = true;
    item.text = juce::String::repeatedString ("HH", 60);
    const auto image = draw (item);

    // The arrow strip is as wide as 0.6 of the font ascent and ends 6 px from the right. If the
    // ascent were 10, the strip would start at 300 - 6 - 6 = 288, and the text would have to end
    // by 285.
    const auto arrowHeight = 0.6f * look.getPopupMenuFont().getAscent();
    const auto stripX = 300 - 6 - (int) arrowHeight;
    const auto textEnd = stripX - 3;

    // Columns textEnd and textEnd + 1 are checked empty below, so a scan from textEnd + 1 finds
    // only the arrow.
    const auto arrow = drawnColumns (image, textEnd + 1);
    EXPECT_NEAR (arrow.getStart(), stripX, 1);
    EXPECT_LE (arrow.getEnd(), 300 - 5);

    // Column 21 is where text starts when there is no icon.
    const auto text = drawnColumns (image, 21);
    EXPECT_LT (text.getStart(), textEnd);
    for (int y = 0; y < 30; ++y)
    {
        EXPECT_FALSE (drawnAt (image, textEnd, y));
        EXPECT_FALSE (drawnAt (image, textEnd + 1, y));
    }
}

TEST (PresetLookAndFeelTest, ComboBoxTextUsesTheEmbeddedTypefaceAtHeightThirty)
{
    PresetLookAndFeel look;
    juce::ComboBox box;
    const auto fontData = EmbeddedResources::menuTypeface();
    const auto embedded = juce::Typeface::createSystemTypefaceFor (fontData.data, fontData.size);

    const auto font = look.getComboBoxFont (box);

    EXPECT_FLOAT_EQ (font.getHeight(), 30.0f);
    // The name must match a typeface built from the embedded data, and the next check rules out a
    // match that only comes from both being the default font.
    EXPECT_EQ (font.getTypefaceName(), embedded->getName());
    EXPECT_NE (font.getTypefaceName(), juce::Font().getTypefacePtr()->getName());
}

TEST (PresetLookAndFeelTest, MenuItemsUseTheEmbeddedTypefaceAtItsDefaultHeight)
{
    PresetLookAndFeel look;
    juce::Font seen;

    render (200, 30, [&] (juce::Graphics& g)
    {
        look.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, false, "x", {}, nullptr, nullptr);
        // Reads the font the context holds after drawing, which is the one the item's text was
        // drawn with.
        seen = g.getCurrentFont();
    });

    EXPECT_FLOAT_EQ (seen.getHeight(), 14.0f);
    // getComboBoxFont needs a ComboBox reference, so a temporary box is created just for the call.
    EXPECT_EQ (seen.getTypefaceName(), look.getComboBoxFont (*std::make_unique<juce::ComboBox>()).getTypefaceName());
}

TEST (PresetLookAndFeelTest, ComboBoxIsTransparentOverThePanel)
{
    PresetLookAndFeel look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 100, 60);

    const auto image = RenderedPixels::snapshot (box);
    box.setLookAndFeel (nullptr);

    // Corner, centre and bottom-left pixels all stay transparent, so the panel behind the box
    // shows through.
    EXPECT_FALSE (drawnAt (image, 2, 2));
    EXPECT_FALSE (drawnAt (image, 50, 30));
    EXPECT_FALSE (drawnAt (image, 0, 59));
}

TEST (PresetLookAndFeelTest, ComboPopupIsWideAndBesideTheBoxText)
{
    PresetLookAndFeel look;
    juce::Component parent;
    parent.setBounds (0, 0, 400, 300);
    juce::ComboBox box;
    juce::Label label;
    parent.addAndMakeVisible (label);
    label.setBounds (40, 70, 120, 30);

    // The label lies inside a parent, so its screen bounds include the parent's position.
    const auto screen = label.getScreenBounds();
    const auto options = look.getOptionsForComboBoxPopupMenu (box, label);

    EXPECT_EQ (options.getMinimumWidth(), 800);
    // The target area is shifted 50 px right of the label and is 500 px wide, with the label's own
    // top and height.
    EXPECT_EQ (options.getTargetScreenArea(), juce::Rectangle<int> (screen.getX() + 50, screen.getY(), 500, screen.getHeight()));
    EXPECT_EQ (options.getTargetComponent(), nullptr);
    EXPECT_EQ (options.getStandardItemHeight(), 0);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
}

class TooltipBoundsTest : public ::testing::Test
{
protected:
    juce::Rectangle<int> boundsFor (const juce::String& text, juce::Point<int> mouse = { 300, 400 })
    {
        // The screen area passed in is fixed at 1920x1080.
        return look.getTooltipBounds (text, mouse, { 0, 0, 1920, 1080 });
    }

    // A text whose width at height 20 rounds up to exactly `roundedWidth`.
    static juce::String textOfRoundedWidth (int roundedWidth)
    {
        // Tries up to 59 "W" followed by up to 59 "i" at height 20 until the rounded-up width
        // matches. It returns empty if no mix matches, which the callers guard with ASSERT.
        const juce::Font font (20.0f);
        for (int wide = 0; wide < 60; ++wide)
            for (int narrow = 0; narrow < 60; ++narrow)
            {
                const auto text = juce::String::repeatedString ("W", wide) + juce::String::repeatedString ("i", narrow);
                if ((int) std::ceil (font.getStringWidthFloat (text)) == roundedWidth)
                    return text;
            }

        return {};
    }

    CustomLookAndFeelTT look;
};

TEST_F (TooltipBoundsTest, EmptyTextGivesTheBareMarginsBelowLeftOfTheMouse)
{
    // With no text, the box is placed 50 px left of and 50 px below the mouse, at (250, 450), and
    // has a size of 20x40.
    EXPECT_EQ (boundsFor ({}), juce::Rectangle<int> (250, 450, 20, 40));
}

TEST_F (TooltipBoundsTest, WidthJustBelowTheWrapLimitStaysOnOneLine)
{
    const auto text = textOfRoundedWidth (254);
    ASSERT_TRUE (text.isNotEmpty());

    // The text width of 254 plus 20 gives a width of 274, and the box stays one line tall.
    EXPECT_EQ (boundsFor (text), juce::Rectangle<int> (250, 450, 274, 40));
}

TEST_F (TooltipBoundsTest, WidthRoundingUpToTheLimitTakesTheWrappedBox)
{
    // A fractional width that rounds up to 255 reaches the limit and switches to the fixed
    // 275-wide wrapped layout.
    const auto text = textOfRoundedWidth (255);
    ASSERT_TRUE (text.isNotEmpty());

    const auto bounds = boundsFor (text);
    EXPECT_EQ (bounds.getWidth(), 275);
    EXPECT_GT (bounds.getHeight(), 20);
    EXPECT_LE (bounds.getHeight(), 200);
}

TEST_F (TooltipBoundsTest, WrappedTextHeightIsCappedAtOneHundredEighty)
{
    const auto bounds = boundsFor (juce::String::repeatedString ("Heat warms the tubes. ", 40));

    // Forty repeats far exceed the cap, so the height stops at 200.
    EXPECT_EQ (bounds, juce::Rectangle<int> (250, 450, 275, 200));
}

TEST_F (TooltipBoundsTest, IsNotMovedBackOntoTheScreen)
{
    // Placed from a mouse at (1910, 1075), the box reaches below the 1080-high screen and is left
    // there.
    EXPECT_EQ (boundsFor ({}, { 1910, 1075 }), juce::Rectangle<int> (1860, 1125, 20, 40));
}

TEST (TooltipLookTest, DrawsANearlyOpaqueBlackBoxWithAFaintOutline)
{
    CustomLookAndFeelTT look;
    const auto image = render (120, 40, [&] (juce::Graphics& g) { look.drawTooltip (g, {}, 120, 40); });

    const auto inside = image.getPixelAt (60, 20);
    // The inside is black with the exact alpha 0xe6.
    EXPECT_EQ (inside.getAlpha(), 0xe6);
    EXPECT_EQ (inside.getRed(), 0);

    const auto edge = image.getPixelAt (60, 0);
    // The top-edge pixel is brighter than the inside, which shows the outline. The corner keeps
    // the same alpha as the inside.
    EXPECT_GT (edge.getRed(), 0x10);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0xe6);
}

TEST (TooltipLookTest, DrawsTheTextInWhite)
{
    CustomLookAndFeelTT look;
    const auto image = render (200, 40, [&] (juce::Graphics& g) { look.drawTooltip (g, "MMMM", 200, 40); });

    int brightest = 0;
    // Along the middle row, some pixel of the "MMMM" text must reach a red value above 200.
    for (int x = 5; x < 195; ++x)
        brightest = juce::jmax (brightest, (int) image.getPixelAt (x, 20).getRed());

    EXPECT_GT (brightest, 200);
}
}
