/*
 * Checks which film strip frame each look draws for a knob's value. Every test strip is row-coded,
 * so sourceRowAt recovers the strip row a drawn pixel came from, and -1 means nothing from the
 * strip was drawn there. FilmStripLookAndFeel is given its strip and frame count directly. The
 * three ring looks load an embedded strip, which ringLookWith replaces. Odd strip heights tell
 * apart two ways of finding a frame's top row: dividing the height by the frame count before
 * multiplying by the frame index, or multiplying first.
 */
#include "editor/FilmStripLooks.h"
#include "RenderedPixels.h"

#include <gtest/gtest.h>

#include <limits>

using RenderedPixels::rowCodedStrip;
using RenderedPixels::snapshot;
using RenderedPixels::sourceRowAt;

namespace
{
enum class Look { filmStrip, bipolarRing, mixRing, reverseRing };

// A ring look that draws from the given strip instead of its embedded one.
template <typename RingLook>
std::unique_ptr<juce::LookAndFeel> ringLookWith (const juce::Image& strip)
{
    // The constructor has already loaded the look's embedded strip, so assigning afterwards
    // replaces it with the test strip.
    auto look = std::make_unique<RingLook>();
    look->filmStrip = strip;
    return look;
}

// The look under test with a row-coded strip of `frames` frames of frameSize x frameSize pixels.
std::unique_ptr<juce::LookAndFeel> makeLook (Look kind, int frames, int frameSize, int extraRows = 0)
{
    // The strip is frameSize wide and frames * frameSize + extraRows tall, so without extra rows
    // each frame is an exact square.
    auto strip = rowCodedStrip (frameSize, frames * frameSize + extraRows);

    switch (kind)
    {
        case Look::filmStrip:
        {
            auto look = std::make_unique<FilmStripLookAndFeel>();
            look->filmStrip = strip;
            look->numFrames = frames;
            return look;
        }
        case Look::bipolarRing: return ringLookWith<CustomLookAndFeelBI> (strip);
        case Look::mixRing:     return ringLookWith<CustomLookAndFeelKn> (strip);
        case Look::reverseRing: return ringLookWith<CustomLookAndFeelREV> (strip);
    }

    // Reached only for a value outside the four enumerators; it returns an empty pointer.
    return {};
}

// A rotary knob exactly one frame in size, so the look copies its frame pixel for pixel.
struct Knob
{
    Knob (juce::LookAndFeel& look, int size, double minimum, double maximum, double value, double skew = 1.0)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (minimum, maximum);
        slider.setSkewFactor (skew);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (0, 0, size, size);
        slider.setLookAndFeel (&look);
    }

    // Clears the slider's look-and-feel pointer, so the slider does not point at the look once the
    // test ends.
    ~Knob() { slider.setLookAndFeel (nullptr); }

    juce::Slider slider;
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

struct FrameCase
{
    const char* name;
    Look look;
    int frames;
    double minimum, maximum, value;
    int expectedFrame;
    int extraRows = 0;  // rows below the last frame; an odd strip height keeps wrapped arithmetic off the right row
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo (const FrameCase& c, std::ostream* os) { *os << c.name; }

class KnobFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P (KnobFrameTest, DrawsTheWholeExpectedFrame)
{
    const auto& c = GetParam();
    constexpr int frameSize = 8;
    auto look = makeLook (c.look, c.frames, frameSize, c.extraRows);
    Knob knob (*look, frameSize, c.minimum, c.maximum, c.value);

    const auto image = snapshot (knob.slider);

    // The top-left pixel must be the first row of the expected frame, and the bottom-right pixel
    // must be that frame's last row, so the whole frame is copied at one-to-one scale.
    EXPECT_EQ (sourceRowAt (image, 0, 0), c.expectedFrame * frameSize);
    EXPECT_EQ (sourceRowAt (image, frameSize - 1, frameSize - 1), c.expectedFrame * frameSize + frameSize - 1);
}

// In the film strip rows, the frame is (value − min) / (max − min) × (frames − 1), rounded to the
// nearest frame with ties to even. For example, 50 of 100 over 60 frames gives 29.5, which becomes
// 30, and 0.5 over 6 frames gives 2.5, which becomes 2. Bipolar rows show frame 0 at and just
// below the centre, count up to 64 at the minimum, and run from 65 to 128 above the centre. Mix
// and reverse rows leave frame 0 for any value above the minimum, and they stop at frame 58.
INSTANTIATE_TEST_SUITE_P (FrameTables, KnobFrameTest, ::testing::Values (
    FrameCase { "strip_0",          Look::filmStrip, 60, 0, 100, 0,      0 },
    FrameCase { "strip_0_9",        Look::filmStrip, 60, 0, 100, 0.9,    1 },
    FrameCase { "strip_49_999",     Look::filmStrip, 60, 0, 100, 49.999, 29 },
    FrameCase { "strip_50",         Look::filmStrip, 60, 0, 100, 50,     30 },
    FrameCase { "strip_100",        Look::filmStrip, 60, 0, 100, 100,    59 },
    FrameCase { "strip_half_even",  Look::filmStrip, 6,  0, 1,   0.5,    2 },
    FrameCase { "bipolar_min",      Look::bipolarRing, 130, -12, 12, -12,  64 },
    FrameCase { "bipolar_m0_2",     Look::bipolarRing, 130, -12, 12, -0.2, 1 },
    FrameCase { "bipolar_m0_1",     Look::bipolarRing, 130, -12, 12, -0.1, 0 },
    FrameCase { "bipolar_centre",   Look::bipolarRing, 130, -12, 12, 0,    0 },
    FrameCase { "bipolar_0_1",      Look::bipolarRing, 130, -12, 12, 0.1,  65 },
    FrameCase { "bipolar_0_2",      Look::bipolarRing, 130, -12, 12, 0.2,  66 },
    FrameCase { "bipolar_max",      Look::bipolarRing, 130, -12, 12, 12,   128 },
    FrameCase { "mix_0",            Look::mixRing, 60, 0, 100, 0,    0 },
    FrameCase { "mix_0_1",          Look::mixRing, 60, 0, 100, 0.1,  1 },
    FrameCase { "mix_50",           Look::mixRing, 60, 0, 100, 50,   29 },
    FrameCase { "mix_99_9",         Look::mixRing, 60, 0, 100, 99.9, 58 },
    FrameCase { "mix_100",          Look::mixRing, 60, 0, 100, 100,  58 },
    FrameCase { "reverse_0",        Look::reverseRing, 60, 0, 100, 0,    0 },
    FrameCase { "reverse_0_1",      Look::reverseRing, 60, 0, 100, 0.1,  1 },
    FrameCase { "reverse_50",       Look::reverseRing, 60, 0, 100, 50,   29 },
    FrameCase { "reverse_100",      Look::reverseRing, 60, 0, 100, 100,  58 },
    // A host can send a value that is not a number; every look then shows the frame of its minimum.
    FrameCase { "strip_nan",        Look::filmStrip, 60, 0, 100, notANumber, 0, 1 },
    FrameCase { "bipolar_nan",      Look::bipolarRing, 130, -12, 12, notANumber, 64, 1 },
    FrameCase { "mix_nan",          Look::mixRing, 60, 0, 100, notANumber, 0, 1 },
    FrameCase { "reverse_nan",      Look::reverseRing, 60, 0, 100, notANumber, 0, 1 }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// Strips whose height is not a multiple of the frame count tell the two row formulas apart.
TEST (FilmStripLookAndFeelTest, OddHeightStripFindsRowsDivisionFirst)
{
    // The strip is 630 rows tall for 60 frames. Dividing first gives frame 59 at 59 × (630 / 60) =
    // 590. Multiplying first would give 37170 / 60 = 619.
    auto look = makeLook (Look::filmStrip, 60, 10, 30);
    Knob knob (*look, 10, 0, 100, 100);

    EXPECT_EQ (sourceRowAt (snapshot (knob.slider), 0, 0), 59 * 10);
}

TEST (RingLookTest, OddHeightStripFindsRowsProductFirst)
{
    auto bipolar = makeLook (Look::bipolarRing, 130, 64, 65);
    Knob bipolarKnob (*bipolar, 64, -12, 12, 12);
    // The strip is 8385 rows tall. Multiplying first gives 128 × 8385 / 130 = 8256 for the top
    // frame, where dividing first would give 8192. For the mix strip, 58 × 3899 / 60 = 3769,
    // against 3712.
    EXPECT_EQ (sourceRowAt (snapshot (bipolarKnob.slider), 0, 0), (128 * (130 * 64 + 65)) / 130);

    auto mix = makeLook (Look::mixRing, 60, 64, 59);
    Knob mixKnob (*mix, 64, 0, 100, 100);
    EXPECT_EQ (sourceRowAt (snapshot (mixKnob.slider), 0, 0), (58 * (60 * 64 + 59)) / 60);
}

TEST (RingLookTest, DrawsFromTheKnobOriginWhateverTheSliderArea)
{
    auto look = makeLook (Look::mixRing, 60, 16);
    Knob knob (*look, 16, 0, 100, 100);
    // A 6-pixel text box on the right leaves a 16 x 16 knob area in a 22-pixel-wide slider, and
    // the frame must still start at the slider's top-left pixel.
    knob.slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 6, 16);
    knob.slider.setBounds (0, 0, 22, 16);

    const auto image = snapshot (knob.slider);

    EXPECT_EQ (sourceRowAt (image, 0, 0), 58 * 16);
}

TEST (RingLookTest, LoadsItsEmbeddedStrip)
{
    // Each embedded strip is 64 wide. The bipolar strip is 130 × 64 = 8320 rows tall, and the
    // other two are 60 × 64 = 3840 rows tall, one square frame per step.
    EXPECT_EQ (CustomLookAndFeelBI().filmStrip.getBounds(), juce::Rectangle<int> (0, 0, 64, 8320));
    EXPECT_EQ (CustomLookAndFeelKn().filmStrip.getBounds(), juce::Rectangle<int> (0, 0, 64, 3840));
    EXPECT_EQ (CustomLookAndFeelREV().filmStrip.getBounds(), juce::Rectangle<int> (0, 0, 64, 3840));
}

TEST (FilmStripLookAndFeelTest, DrawsNothingWithoutFramesOrPicture)
{
    FilmStripLookAndFeel noFrames;
    // A picture with no frame count set, and below, a frame count with no picture; both must leave
    // the knob blank.
    noFrames.filmStrip = rowCodedStrip (8, 480);
    Knob first (noFrames, 8, 0, 100, 50);
    EXPECT_TRUE (RenderedPixels::isBlank (snapshot (first.slider)));

    FilmStripLookAndFeel noPicture;
    noPicture.numFrames = 60;
    Knob second (noPicture, 8, 0, 100, 50);
    EXPECT_TRUE (RenderedPixels::isBlank (snapshot (second.slider)));
}

TEST (FilmStripLookAndFeelTest, LinearSliderStretchesTheFrameOverTheSliderArea)
{
    FilmStripLookAndFeel look;
    // The frames are 240 x 47, wider than the slider area, so matching the first and last drawn
    // columns shows the frame is stretched to fit that area.
    look.filmStrip = rowCodedStrip (240, 60 * 47);
    look.numFrames = 60;

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0, 100);
    slider.setValue (50, juce::dontSendNotification);
    slider.setBounds (0, 0, 260, 47);
    slider.setLookAndFeel (&look);

    const auto area = look.getSliderLayout (slider).sliderBounds;
    const auto image = snapshot (slider);
    slider.setLookAndFeel (nullptr);

    // A value of 50 over 60 frames gives frame 30, whose first row is 30 × 47 = 1410.
    EXPECT_EQ (sourceRowAt (image, area.getX(), 0), 30 * 47);
    EXPECT_EQ (sourceRowAt (image, area.getRight() - 1, 46), 30 * 47 + 46);
    if (area.getX() > 0)
    {
        // Pixels outside the layout's slider area must stay untouched by the strip.
        EXPECT_EQ (sourceRowAt (image, area.getX() - 1, 0), -1);
    }
    if (area.getRight() < 260)
    {
        EXPECT_EQ (sourceRowAt (image, area.getRight(), 0), -1);
    }
}
}
