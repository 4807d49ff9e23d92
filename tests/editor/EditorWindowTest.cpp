/*
 * Tests the editor window's size, its stored scale and its layout. The scale is the window's width
 * over 1920, kept as "sizeRatio" in the settings file that EditorTest points into a fresh folder,
 * and read when the next window opens. Tests write that value with storeSizeRatio, open and close
 * windows, and read the file back with storedSizeRatio. Others check constrained resizing, each
 * child's design rectangle and transform, the painted background, and that closing leaves no
 * framework assertion on stderr.
 */
#include "EditorFixture.h"
#include "editor/EmbeddedResources.h"

#include "StderrCapture.h"
#include "support/HangGuard.h"
#include "support/HostileEntry.h"

#include <cmath>
#include <limits>

namespace
{
struct OpeningCase
{
    const char* name;
    juce::var storedRatio;
    int width, height;
};

// gtest prints a parameter through PrintTo, so failures show the case's name instead of the
// struct's bytes.
void PrintTo (const OpeningCase& c, std::ostream* os) { *os << c.name; }

class OpeningSizeTest : public EditorTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P (OpeningSizeTest, OpensAtTheStoredScale)
{
    // A void ratio writes nothing, so the default-size case opens with no settings file in the
    // fresh folder.
    if (! GetParam().storedRatio.isVoid())
        storeSizeRatio (GetParam().storedRatio);

    auto& window = openEditor();

    EXPECT_EQ (window.getWidth(), GetParam().width);
    EXPECT_EQ (window.getHeight(), GetParam().height);
}

// Sizes are truncated, never rounded. The opening size bypasses the constrainer, so a stored scale outside
// the window's limits (480 x 270 to 2880 x 1620) opens at the nearest limit, and one that is not a number at
// the default.
INSTANTIATE_TEST_SUITE_P (StoredRatios, OpeningSizeTest, ::testing::Values (
    OpeningCase { "nothing_stored", {}, 960, 540 },
    OpeningCase { "three_quarters", 0.75, 1440, 810 },
    OpeningCase { "just_below_25_48", (double) (1000.0f / 1920.0f), 999, 562 },
    OpeningCase { "smallest", 0.25, 480, 270 },
    OpeningCase { "largest", 1.5, 2880, 1620 },
    OpeningCase { "twice", 2.0, 2880, 1620 },
    OpeningCase { "smaller_than_the_limits", 0.1, 480, 270 },
    OpeningCase { "zero", 0.0, 480, 270 },
    OpeningCase { "too_small_for_one_pixel", 0.0004, 480, 270 },
    OpeningCase { "minus_one", -1.0, 480, 270 },
    OpeningCase { "negative", -0.75, 480, 270 },
    OpeningCase { "not_a_number", std::numeric_limits<double>::quiet_NaN(), 960, 540 },
    OpeningCase { "infinite", std::numeric_limits<double>::infinity(), 2880, 1620 },
    OpeningCase { "beyond_any_screen", 1.0e300, 2880, 1620 },
    OpeningCase { "text", "large", 960, 540 },
    OpeningCase { "number_then_text", "0.75x", 960, 540 }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

struct HostResizeCase
{
    const char* name;
    int requestedWidth, requestedHeight;
    double storedRatio;
    int reopenedWidth, reopenedHeight;
};

void PrintTo (const HostResizeCase& c, std::ostream* os) { *os << c.name; }

class HostResizeTest : public EditorTest, public ::testing::WithParamInterface<HostResizeCase> {};

// A host's setSize passes no constrainer either: what the window stores stays within its limits.
TEST_P (HostResizeTest, TheNextWindowOpensWithinTheLimits)
{
    // A 1 × 1 request is stored as 0.25 and 10000 × 10000 as 1.5, the scales of the two limits,
    // 480 / 1920 and 2880 / 1920.
    openEditor().setSize (GetParam().requestedWidth, GetParam().requestedHeight);
    // Closing is what writes the scale here, before storedSizeRatio reads the file.
    closeEditor();

    EXPECT_EQ (storedSizeRatio(), juce::var (GetParam().storedRatio));

    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), GetParam().reopenedWidth);
    EXPECT_EQ (reopened.getHeight(), GetParam().reopenedHeight);
}

INSTANTIATE_TEST_SUITE_P (HostSizes, HostResizeTest, ::testing::Values (
    HostResizeCase { "one_by_one", 1, 1, 0.25, 480, 270 },
    HostResizeCase { "ten_thousand_square", 10000, 10000, 1.5, 2880, 1620 }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

struct HostileSettingsCase
{
    HostileEntry kind;
    bool scaleCanBeStored;
};

void PrintTo (const HostileSettingsCase& c, std::ostream* os) { *os << nameOf (c.kind); }

class HostileSettingsPathTest : public EditorTest, public ::testing::WithParamInterface<HostileSettingsCase> {};

// Here the user's and the machine-wide settings file share one path.
TEST_P (HostileSettingsPathTest, WindowOpensAtOnceAtTheDefaultSize)
{
    // The entry is made where the settings file would be, before any window opens.
    ASSERT_TRUE (makeHostileEntry (GetParam().kind, settingsFile()));

    {
        // Everything in this block, opening, resizing and closing on the hostile path, runs under
        // a HangGuard with a 10 second limit.
        const HangGuard guard (std::string ("Opening the window on a settings path with a ") + nameOf (GetParam().kind),
                               std::chrono::seconds (10));
        auto& window = openEditor();
        EXPECT_EQ (window.getWidth(), 960);
        EXPECT_EQ (window.getHeight(), 540);

        window.setSize (1440, 810);
        closeEditor();
    }

    auto& reopened = openEditor();
    // Only the folder case keeps the 1440 wide scale from being read back, so that window reopens
    // at the default 960.
    EXPECT_EQ (reopened.getWidth(), GetParam().scaleCanBeStored ? 1440 : 960);
}

INSTANTIATE_TEST_SUITE_P (Entries, HostileSettingsPathTest, ::testing::Values (
    HostileSettingsCase { HostileEntry::namedPipe, true },
    HostileSettingsCase { HostileEntry::linkToDevZero, true },
    HostileSettingsCase { HostileEntry::folder, false },
    HostileSettingsCase { HostileEntry::danglingLink, true }),
    [] (const auto& caseInfo) { return std::string (nameOf (caseInfo.param.kind)); });

TEST_F (EditorTest, NotANumberReallyReachesTheSettingsFileAsNotANumber)
{
    // Read with 0.5 as the fallback: a NaN result shows the file kept NaN rather than falling
    // back.
    storeSizeRatio (std::numeric_limits<double>::quiet_NaN());

    juce::PropertiesFile file (ReruderezAudioProcessorEditor::settingsOptions());
    EXPECT_TRUE (std::isnan (file.getDoubleValue ("sizeRatio", 0.5)));
}

TEST_F (EditorTest, KnobOneCoversItsScaledDesignRectangle)
{
    storeSizeRatio (0.75);
    auto& window = openEditor();

    auto* knob1 = child (0);
    // The knob's own bounds stay in design coordinates; its area in window coordinates comes
    // through the scale, e.g. 726 × 0.75 = 544.5 and 137 × 0.75 = 102.75.
    const auto onScreen = window.getLocalArea (knob1, knob1->getLocalBounds().toFloat());

    EXPECT_EQ (knob1->getBounds(), juce::Rectangle<int> (726, 452, 137, 138));
    EXPECT_FLOAT_EQ (onScreen.getX(), 544.5f);
    EXPECT_FLOAT_EQ (onScreen.getY(), 339.0f);
    EXPECT_FLOAT_EQ (onScreen.getWidth(), 102.75f);
    EXPECT_FLOAT_EQ (onScreen.getHeight(), 103.5f);
}

TEST_F (EditorTest, ResizeIsStoredInSinglePrecisionAndTheNextWindowTruncates)
{
    openEditor().setSize (1000, 562);
    closeEditor();

    // 1000 / 1920 is stored as its float value, and that value times 1920 and 1080 gives the
    // reopened 999 × 562.
    EXPECT_EQ (storedSizeRatio(), juce::var ((double) (1000.0f / 1920.0f)));

    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), 999);
    EXPECT_EQ (reopened.getHeight(), 562);
}

TEST_F (EditorTest, ClosingRightAfterAResizeStillSavesTheScale)
{
    openEditor().setSize (1200, 675);
    closeEditor();

    // 1200 / 1920 = 0.625.
    EXPECT_EQ (storedSizeRatio(), juce::var (0.625));
}

TEST_F (EditorTest, OpenWindowSavesItsScaleAfterTheSaveDelay)
{
    openEditor().setSize (1440, 810);

    // Polls every 50 ms for up to 6 seconds, so the save delay must be shorter than that.
    const auto deadline = juce::Time::getMillisecondCounter() + 6000;
    while (storedSizeRatio() != juce::var (0.75) && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (storedSizeRatio(), juce::var (0.75));
}

TEST_F (EditorTest, SettingsFileKeepsOnlyTheScaleInTheFrameworkXmlFormat)
{
    openEditor().setSize (1440, 810);
    closeEditor();

    auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    // Exactly one VALUE child is allowed, so nothing but the scale may be written.
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "VALUE");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "sizeRatio");
}

TEST_F (EditorTest, TheLastSavedScaleOfTwoWindowsWins)
{
    auto first = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    auto& second = openEditor();

    // Each window's scale is written when it closes; first closes first with 0.625 and the second
    // last with 0.75, which must remain.
    first->setSize (1200, 675);
    second.setSize (1440, 810);
    first.reset();
    closeEditor();

    EXPECT_EQ (storedSizeRatio(), juce::var (0.75));
}

TEST_F (EditorTest, ResizingKeepsTheAspectRatioWithinTheLimits)
{
    // A stored 2.0 already opens at the 2880 × 1620 limit.
    storeSizeRatio (2.0);
    auto& window = openEditor();

    EXPECT_TRUE (window.isResizable());

    // 4000 × 2000 is too large and not 16:9; the constrainer must bring it to 2880 × 1620, and 320
    // × 180 up to 480 × 270.
    window.setBoundsConstrained ({ 0, 0, 4000, 2000 });
    EXPECT_EQ (window.getBounds().getWidth(), 2880);
    EXPECT_EQ (window.getBounds().getHeight(), 1620);

    window.setBoundsConstrained ({ 0, 0, 320, 180 });
    EXPECT_EQ (window.getWidth(), 480);
    EXPECT_EQ (window.getHeight(), 270);
}

struct LayoutRow
{
    const char* name;
    juce::Rectangle<int> bounds;
};

// Every child in z-order with its design rectangle; knobs have no component name.
const LayoutRow designLayout[] {
    { "", { 726, 452, 137, 138 } }, { "", { 1013, 452, 137, 138 } }, { "", { 1299, 452, 137, 138 } },
    { "", { 1586, 452, 132, 132 } }, { "", { 717, 684, 149, 145 } }, { "", { 1004, 684, 149, 145 } },
    { "", { 1288, 684, 149, 145 } }, { "", { 1575, 684, 149, 145 } }, { "", { 734, 857, 113, 118 } },
    { "", { 1022, 857, 113, 118 } }, { "", { 1305, 857, 113, 118 } }, { "", { 1531, 920, 260, 47 } },
    { "", { 1341, 29, 59, 59 } }, { "", { 1414, 29, 59, 59 } }, { "", { 1490, 29, 59, 59 } },
    { "", { 409, 458, 143, 143 } },
    { "", { 210, 59, 439, 265 } },
    { "", { 675, 25, 390, 70 } },
    { "Save Button", { 1200, 31, 56, 112 } },
    { "Delete Button", { 1258, 31, 56, 112 } },
    { "Previous Preset Button", { 1074, 31, 56, 112 } },
    { "Next Preset Button", { 1122, 31, 56, 112 } },
    { "drivetype Button", { 437, 639, 94, 53 } },
    { "prePost Button", { 437, 700, 94, 53 } },
    { "poweR Button", { 146, 367, 154, 157 } },
    { "dswitcH Button", { 363, 393, 40, 40 } },
    { "lswitcH Button", { 701, 393, 40, 40 } },
    { "mswitcH Button", { 990, 393, 40, 40 } },
    { "hswitcH Button", { 1263, 393, 40, 40 } },
    { "aswitcH Button", { 1560, 393, 40, 40 } },
    { "lcutswitcH Button", { 1526, 876, 40, 40 } },
    { "", { 236, 29, 100, 60 } },
};

class LayoutTest : public EditorTest, public ::testing::WithParamInterface<double> {};

TEST_P (LayoutTest, EveryChildKeepsItsDesignRectangleUnderOneUniformScale)
{
    storeSizeRatio (GetParam());
    auto& window = openEditor();
    // The ratio comes from the opened width, e.g. a stored 0.75 opens 1440 wide and gives 1440 /
    // 1920 = 0.75.
    const auto ratio = (float) window.getWidth() / 1920.0f;
    const auto numLaidOut = (int) std::size (designLayout);

    // The 32 design rows plus one resize corner.
    ASSERT_EQ (window.getNumChildComponents(), numLaidOut + 1);

    for (int i = 0; i < numLaidOut; ++i)
    {
        auto* c = child (i);
        EXPECT_EQ (c->getName(), designLayout[i].name) << "z " << i + 1;
        // Bounds stay in design units at every scale and only the transform resizes the child, so
        // the same rectangle is expected at 0.5, 0.75 and 1.5.
        EXPECT_EQ (c->getBounds(), designLayout[i].bounds) << "z " << i + 1;
        EXPECT_TRUE (c->getTransform() == juce::AffineTransform::scale (ratio)) << "z " << i + 1;
        EXPECT_TRUE (c->isVisible()) << "z " << i + 1;
    }

    auto* corner = child (numLaidOut);
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (corner), nullptr);
    // The corner, the child after the laid-out ones, must carry no transform.
    EXPECT_FALSE (corner->isTransformed());
}

INSTANTIATE_TEST_SUITE_P (Scales, LayoutTest, ::testing::Values (0.5, 0.75, 1.5));

TEST_F (EditorTest, PaintStretchesTheBackgroundOverTheWindow)
{
    // A scale of 1.0 opens the window at 1920 × 1080.
    storeSizeRatio (1.0);
    auto& window = openEditor();

    juce::Image painted (juce::Image::ARGB, 1920, 1080, true);
    {
        juce::Graphics g (painted);
        window.paint (g);
    }

    juce::Image expected (juce::Image::ARGB, 1920, 1080, true);
    {
        juce::Graphics g (expected);
        // Filled first, then the picture drawn unscaled at the origin: the result the window's
        // paint must match.
        g.fillAll (juce::Colour (0xff323e44));
        g.drawImageAt (EmbeddedResources::backgroundImage(), 0, 0);
    }

    for (int y = 0; y < 1080; y += 37)
        for (int x = 0; x < 1920; x += 41)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}

// The fill colour alone would make the window opaque; the picture must also be shrunk to fit it whole.
TEST_F (EditorTest, PaintAtHalfScaleShrinksTheWholePictureOverTheWindow)
{
    // No stored scale, so the window opens at the default 960 × 540, half of 1920 × 1080.
    auto& window = openEditor();
    const auto background = EmbeddedResources::backgroundImage();

    juce::Image painted (juce::Image::ARGB, 960, 540, true);
    {
        juce::Graphics g (painted);
        window.paint (g);
    }

    // Each window pixel against the mean of the 2 x 2 picture pixels that it stands for.
    double totalError = 0.0;
    int samples = 0;
    for (int y = 0; y < 540; y += 9)
        for (int x = 0; x < 960; x += 11)
        {
            const auto pixel = painted.getPixelAt (x, y);
            ASSERT_EQ (pixel.getAlpha(), 255) << x << ", " << y;

            for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
            {
                double mean = 0.0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        mean += (background.getPixelAt (2 * x + dx, 2 * y + dy).*channel)() / 4.0;

                totalError += std::abs ((pixel.*channel)() - mean);
                ++samples;
            }
        }

    // The mean absolute error per channel must stay under 3 of 255.
    EXPECT_LT (totalError / samples, 3.0);
}

TEST_F (EditorTest, WholeWindowSnapshotRendersWithoutADisplay)
{
    auto& window = openEditor();

    // Rendered into an image rather than on screen; 960 × 540 is the default size.
    const auto snapshot = window.createComponentSnapshot (window.getLocalBounds());

    EXPECT_EQ (snapshot.getWidth(), 960);
    EXPECT_EQ (snapshot.getHeight(), 540);
}

TEST_F (EditorTest, NoControlCarriesATooltip)
{
    auto& window = openEditor();

    for (auto* c : window.getChildren())
    {
        // Only children that can carry a tooltip are checked; the rest are skipped.
        if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
        {
            EXPECT_TRUE (client->getTooltip().isEmpty()) << c->getName();
        }
    }
}

// A look destroyed while a component still uses it trips the framework's check in its destructor.
TEST_F (EditorTest, ClosingTheWindowLeavesNoLookInUse)
{
    // Standard error is captured across opening and closing so an assertion printed while closing
    // shows up in the text.
    StderrCapture capture;
    openEditor();
    closeEditor();

    EXPECT_FALSE (capture.text().contains ("JUCE Assertion")) << capture.text();
}
}
