/*
 * Checks the two strip widgets that pick a frame from a value. FilmStripDisplay follows a
 * juce::Value through displayValue and maps it with displayRange. FilmStripComponent reads a
 * std::atomic<float> level between 0 and 1 and draws at the opacity given to its constructor. Both
 * widgets are given 6 x 4 frames cut from row-coded strips. drawnFrame turns the drawn pixels back
 * into a frame index, or -1 when nothing was drawn.
 */
#include "editor/FilmStripComponent.h"
#include "editor/FilmStripDisplay.h"
#include "RenderedPixels.h"
#include "RepaintSpy.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <limits>

using RenderedPixels::rowCodedStrip;
using RenderedPixels::snapshot;
using RenderedPixels::sourceRowAt;

namespace
{
constexpr int frameWidth = 6;
constexpr int frameHeight = 4;

// Takes the frame from the top-left pixel's source row divided by the frame height. The check on
// the bottom-right pixel ensures the whole frame was drawn, and was drawn unscaled.
int drawnFrame (juce::Component& component)
{
    const auto image = snapshot (component);
    const auto top = sourceRowAt (image, 0, 0);
    EXPECT_EQ (sourceRowAt (image, frameWidth - 1, frameHeight - 1), top < 0 ? -1 : top + frameHeight - 1);
    return top < 0 ? -1 : top / frameHeight;
}

struct ValueFrame
{
    double value;
    int expectedFrame;
};

class FilmStripDisplayTest : public ::testing::TestWithParam<ValueFrame>
{
protected:
    FilmStripDisplayTest() { display.setBounds (0, 0, frameWidth, frameHeight); }

    // 20 frames of 4 rows each: an 80-row strip.
    FilmStripDisplay display { rowCodedStrip (frameWidth, 20 * frameHeight), 20 };
};

TEST_P (FilmStripDisplayTest, FollowsTheValueThroughItsRange)
{
    juce::Value heat (1.0);
    // Over the range 1 to 2 with 20 frames, 1.25 gives 0.25 × 19 = 4.75, drawn as frame 5. Values
    // beyond either end are clamped to frame 0 or 19.
    display.displayRange = juce::NormalisableRange<float> (1.0f, 2.0f);
    display.displayValue.referTo (heat);

    heat = GetParam().value;

    EXPECT_EQ (drawnFrame (display), GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (HeatRange, FilmStripDisplayTest, ::testing::Values (
    ValueFrame { 1.0, 0 }, ValueFrame { 1.25, 5 }, ValueFrame { 1.5, 10 },
    ValueFrame { 2.0, 19 }, ValueFrame { 2.5, 19 }, ValueFrame { 0.5, 0 }));

// A host can send a value that is not a number; the display shows the first frame and trips no framework check.
TEST (FilmStripDisplayStateTest, ValueThatIsNotANumberShowsTheFirstFrame)
{
    FilmStripDisplay display (rowCodedStrip (frameWidth, 20 * frameHeight), 20);
    display.setBounds (0, 0, frameWidth, frameHeight);
    display.displayRange = juce::NormalisableRange<float> (1.0f, 2.0f);
    juce::Value heat (std::numeric_limits<double>::quiet_NaN());
    display.displayValue.referTo (heat);

    // Captures standard error so that a framework assertion message printed during drawing fails
    // the test.
    StderrCapture capture;
    const auto frame = drawnFrame (display);

    EXPECT_EQ (frame, 0);
    EXPECT_FALSE (capture.text().contains ("JUCE Assertion")) << capture.text();
}

TEST (FilmStripDisplayStateTest, ShowsFrameZeroBeforeItFollowsAnything)
{
    // No value has been referred to, so the display falls back to frame 0.
    FilmStripDisplay display (rowCodedStrip (frameWidth, 20 * frameHeight), 20);
    display.setBounds (0, 0, frameWidth, frameHeight);

    EXPECT_EQ (drawnFrame (display), 0);
}

TEST (FilmStripDisplayStateTest, DrawsNothingWithoutFramesOrPicture)
{
    FilmStripDisplay noFrames (rowCodedStrip (frameWidth, 20 * frameHeight), 0);
    // A null image with 20 frames, paired above with a real strip and zero frames.
    FilmStripDisplay noPicture ({}, 20);

    for (auto* display : { &noFrames, &noPicture })
    {
        display->setBounds (0, 0, frameWidth, frameHeight);
        EXPECT_TRUE (RenderedPixels::isBlank (snapshot (*display)));
    }
}

TEST (FilmStripDisplayStateTest, RepaintsWhenTheFollowedValueChanges)
{
    FilmStripDisplay display (rowCodedStrip (frameWidth, 20 * frameHeight), 20);
    display.setBounds (0, 0, frameWidth, frameHeight);
    display.setVisible (true);

    juce::Value heat (1.0);
    display.displayValue.referTo (heat);
    // Value listeners are called asynchronously, so the loop runs to let the initial update settle
    // before the spy starts counting.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    auto* spy = new RepaintSpy();
    display.setCachedComponentImage (spy);
    spy->requests = 0;

    heat = 1.7;
    // Gives the asynchronous change callback time to arrive and request a repaint.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_GE (spy->requests, 1);
}

// Strips a few rows taller than their frames tell frame k at k * (H / N) from one at (k * H) / N.
TEST (FilmStripDisplayStateTest, OddHeightStripFindsRowsDivisionFirst)
{
    // The strip is 83 rows tall. Frame 19 at 19 × (83 / 20) = 76 is expected, not 19 × 83 / 20 =
    // 78.
    FilmStripDisplay display (rowCodedStrip (frameWidth, 20 * frameHeight + 3), 20);
    display.setBounds (0, 0, frameWidth, frameHeight);
    juce::Value top (1.0);
    display.displayValue.referTo (top);

    EXPECT_EQ (sourceRowAt (snapshot (display), 0, 0), 19 * frameHeight);
}

TEST (FilmStripComponentStateTest, OddHeightStripFindsRowsDivisionFirst)
{
    std::atomic<float> level { 1.0f };
    FilmStripComponent strip (level, 1.0f);
    // The strip is 243 rows tall. Frame 59 is at 59 × (243 / 60) = 236, not 59 × 243 / 60 = 238.
    strip.filmStrip = rowCodedStrip (frameWidth, 60 * frameHeight + 3);
    strip.numFrames = 60;
    strip.setBounds (0, 0, frameWidth, frameHeight);

    EXPECT_EQ (sourceRowAt (snapshot (strip), 0, 0), 59 * frameHeight);
}

class FilmStripComponentTest : public ::testing::TestWithParam<ValueFrame>
{
protected:
    FilmStripComponentTest()
    {
        strip.filmStrip = rowCodedStrip (frameWidth, 60 * frameHeight);
        strip.numFrames = 60;
        strip.setBounds (0, 0, frameWidth, frameHeight);
    }

    std::atomic<float> level { 0.0f };
    // The second argument is the drawing opacity; 1.0 draws the frame fully opaque.
    FilmStripComponent strip { level, 1.0f };
};

TEST_P (FilmStripComponentTest, FollowsTheAtomicValue)
{
    level = (float) GetParam().value;

    EXPECT_EQ (drawnFrame (strip), GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (UnitRange, FilmStripComponentTest, ::testing::Values (
    ValueFrame { 0.25, 15 }, ValueFrame { 0.5, 30 }, ValueFrame { 1.2, 59 }, ValueFrame { -0.1, 0 }));

TEST (FilmStripComponentStateTest, DrawsAtItsOpacity)
{
    std::atomic<float> level { 0.5f };
    FilmStripComponent strip (level, 0.5f);
    strip.filmStrip = rowCodedStrip (frameWidth, 60 * frameHeight);
    strip.numFrames = 60;
    strip.setBounds (0, 0, frameWidth, frameHeight);

    const auto pixel = snapshot (strip).getPixelAt (0, 0);

    // An opacity of 0.5 halves the alpha to about 128, while the red channel still carries the
    // source row, 30 × 4 = 120.
    EXPECT_NEAR (pixel.getAlpha(), 128, 1);
    EXPECT_NEAR (pixel.getRed(), 30 * frameHeight, 1);
}

TEST (FilmStripComponentStateTest, DrawsNothingWithoutFramesOrPicture)
{
    std::atomic<float> level { 0.5f };

    FilmStripComponent noFrames (level, 1.0f);
    // numFrames is left unset here, and the other widget is given no picture.
    noFrames.filmStrip = rowCodedStrip (frameWidth, 60 * frameHeight);

    FilmStripComponent noPicture (level, 1.0f);
    noPicture.numFrames = 60;

    for (auto* strip : { &noFrames, &noPicture })
    {
        strip->setBounds (0, 0, frameWidth, frameHeight);
        EXPECT_TRUE (RenderedPixels::isBlank (snapshot (*strip)));
    }
}
}
