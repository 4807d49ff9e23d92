/*
 * Checks how the two image buttons cut and place their two-state pictures, whose upper half is the
 * normal look and whose lower half is the other state. RetroCircuitSimpleButton scales the upper
 * half up by two into the top of its bounds and switches halves only while held down.
 * Retrotogglebutton draws a half unscaled and switches only on its toggle state. The pictures are
 * built so that every sampled pixel tells which half, and which point of that half, was drawn.
 */
#include "editor/ImageButtons.h"
#include "RenderedPixels.h"

#include <gtest/gtest.h>

using RenderedPixels::snapshot;

namespace
{
// A two-state picture whose halves are four flat quadrants each; quadrant colours differ between halves.
juce::Image quadrantPicture (int size, const std::array<juce::Colour, 8>& colours)
{
    // Quadrants are numbered left to right, then top to bottom, so colours 0 to 3 fill the upper
    // half and 4 to 7 the lower. At size 28, quadrant 5 sits at x 14, y 28.
    const auto quadrant = size / 2;
    return RenderedPixels::render (size, 2 * size, [&] (juce::Graphics& g)
    {
        for (int i = 0; i < 8; ++i)
        {
            g.setColour (colours[(size_t) i]);
            g.fillRect ((i % 2) * quadrant, (i / 2) * quadrant, quadrant, quadrant);
        }
    });
}

const std::array<juce::Colour, 8> quadrantColours {
    juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff), juce::Colour (0xffffff00),
    juce::Colour (0xff00ffff), juce::Colour (0xffff00ff), juce::Colour (0xff808080), juce::Colour (0xff204060)
};

class RetroCircuitSimpleButtonTest : public ::testing::Test
{
protected:
    RetroCircuitSimpleButtonTest()
    {
        // A 28 x 56 picture on a 56 x 112 button: the 28 x 28 upper half, doubled, fills the
        // button's top 56 x 56.
        button.buttonImage = quadrantPicture (28, quadrantColours);
        button.setBounds (0, 0, 56, 112);
    }

    // The four quadrant colours seen in the button's upper 56 x 56, sampled inside each doubled quadrant.
    std::array<juce::Colour, 4> upperQuadrants()
    {
        const auto image = snapshot (button);
        // Each point is the centre of one doubled 28 x 28 quadrant, so scaling edges cannot blur
        // the sample.
        return { image.getPixelAt (14, 14), image.getPixelAt (42, 14), image.getPixelAt (14, 42), image.getPixelAt (42, 42) };
    }

    RetroCircuitSimpleButton button { "Save Button" };
};

TEST_F (RetroCircuitSimpleButtonTest, ReleasedDrawsTheUpperHalfDoubledIntoTheTopOfTheButton)
{
    const auto seen = upperQuadrants();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (seen[i], quadrantColours[i]) << "quadrant " << i;

    const auto image = snapshot (button);
    // Below the drawn square, the button stays fully transparent.
    EXPECT_EQ (image.getPixelAt (28, 57).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (28, 111).getAlpha(), 0);
}

TEST_F (RetroCircuitSimpleButtonTest, HeldDownDrawsTheLowerHalf)
{
    button.setState (juce::Button::buttonDown);

    const auto seen = upperQuadrants();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (seen[i], quadrantColours[i + 4]) << "quadrant " << i;
}

TEST_F (RetroCircuitSimpleButtonTest, HoveringChangesNothing)
{
    const auto released = snapshot (button);
    button.setState (juce::Button::buttonOver);
    const auto hovered = snapshot (button);

    // Samples every seventh pixel in each direction over the whole button.
    for (int y = 0; y < 112; y += 7)
        for (int x = 0; x < 56; x += 7)
            EXPECT_EQ (hovered.getPixelAt (x, y), released.getPixelAt (x, y));
}

TEST_F (RetroCircuitSimpleButtonTest, EmptyLowerHalfStillTakesClicks)
{
    // getComponentAt finds only visible components, so the button is shown before the hit test in
    // its transparent part.
    button.setVisible (true);
    EXPECT_EQ (button.getComponentAt (28, 100), &button);
}

TEST (RetroCircuitSimpleButtonNameTest, KeepsItsName)
{
    EXPECT_EQ (RetroCircuitSimpleButton ("Delete Button").getName(), "Delete Button");
}

// A 41 x 82 lamp whose every pixel is distinct, drawn unscaled into a 40 x 40 switch.
class RetrotogglebuttonTest : public ::testing::Test
{
protected:
    RetrotogglebuttonTest()
    {
        picture = juce::Image (juce::Image::ARGB, 41, 82, true);
        for (int y = 0; y < 82; ++y)
            for (int x = 0; x < 41; ++x)
                picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 6), (juce::uint8) ((y % 41) * 6), (juce::uint8) (y < 41 ? 0 : 255)));

        button.buttonImage = picture;
        // The 40 x 40 bounds are one pixel smaller than a 41 x 41 half, so unscaled drawing cuts
        // off its last row and column.
        button.setBounds (0, 0, 40, 40);
    }

    void expectHalfShown (bool lowerHalf)
    {
        const auto image = snapshot (button);
        // The lower half starts 41 rows down in the picture.
        const auto offset = lowerHalf ? 41 : 0;

        for (const auto point : { juce::Point<int> (0, 0), juce::Point<int> (39, 39), juce::Point<int> (17, 5), juce::Point<int> (39, 0) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y), picture.getPixelAt (point.x, point.y + offset)) << point.toString();
    }

    juce::Image picture;
    Retrotogglebutton button { "lswitcH Button" };
};

TEST_F (RetrotogglebuttonTest, OffShowsTheUpperHalfUnscaled)
{
    expectHalfShown (false);
}

TEST_F (RetrotogglebuttonTest, OnShowsTheLowerHalf)
{
    button.setToggleState (true, juce::dontSendNotification);
    expectHalfShown (true);
}

TEST_F (RetrotogglebuttonTest, HoldingTheMouseDownChangesNothing)
{
    // Pressing without toggling keeps the upper half.
    button.setState (juce::Button::buttonDown);
    expectHalfShown (false);
}

TEST (ImageButtonPictureTest, DrawNothingWithoutAPicture)
{
    RetroCircuitSimpleButton push ("Next Preset Button");
    push.setBounds (0, 0, 56, 112);
    Retrotogglebutton toggle ("poweR Button");
    // Neither button has a picture, so both snapshots must be blank whatever their size.
    toggle.setBounds (0, 0, 154, 157);

    EXPECT_TRUE (RenderedPixels::isBlank (snapshot (push)));
    EXPECT_TRUE (RenderedPixels::isBlank (snapshot (toggle)));
}
}
