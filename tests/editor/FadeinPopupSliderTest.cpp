/*
 * Checks the hover bubble of FadeinPopupSlider by calling mouseEnter and mouseExit directly and
 * running the message loop so the fade can advance. On enter, the bubble is added to the knob's
 * parent, or to the knob itself when the knob has no parent. It starts nearly transparent and
 * reaches full opacity. On exit, it is removed again. The fixture, the lone-slider test and the
 * editor test place the knob in three different parents.
 */
#include "editor/FadeinPopupSlider.h"
#include "EditorFixture.h"
#include "RenderedPixels.h"
#include "RepaintSpy.h"

#include <gtest/gtest.h>

namespace
{
// The event is not read by the slider; any mouse event will do.
juce::MouseEvent anyMouseEvent (juce::Component& component)
{
    // Builds an event at position zero with no modifiers, one click and no drag, with the
    // component as both target and originator.
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, {}, now, 1, false };
}

// Runs the dispatch loop for the given time so that timers and animations fire; the tests use 400
// ms to let the fade reach full opacity.
void letAnimationsRun (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

class FadeinPopupSliderTest : public ::testing::Test
{
protected:
    FadeinPopupSliderTest()
    {
        // The knob sits at x 100 to 160 inside a 400 x 300 parent, so its right edge is 160, and
        // the bubble has room beside it.
        window.setBounds (0, 0, 400, 300);
        window.addAndMakeVisible (knob);
        knob.setBounds (100, 100, 60, 60);
        // A step of 0.5 keeps 7.5 an exact value of the range.
        knob.setRange (0.0, 10.0, 0.5);
        knob.setValue (7.5, juce::dontSendNotification);
    }

    // Looks for the bubble among the window's children, because the bubble is attached to the
    // knob's parent, not to the knob; returns null when no bubble is attached.
    juce::BubbleComponent* popup()
    {
        for (auto* c : window.getChildren())
            if (auto* bubble = dynamic_cast<juce::BubbleComponent*> (c))
                return bubble;

        return nullptr;
    }

    juce::Component window;
    FadeinPopupSlider knob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F (FadeinPopupSliderTest, EnteringShowsABubbleRightOfTheKnobThatFadesIn)
{
    knob.mouseEnter (anyMouseEvent (knob));

    auto* bubble = popup();
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->isVisible());
    // The last child is the frontmost one, so the bubble is drawn above the knob.
    EXPECT_EQ (window.getChildren().getLast(), bubble);
    EXPECT_GT (bubble->getBounds().getCentreX(), knob.getRight());
    // 80 pixels: a 50-pixel body plus 15 on each side.
    EXPECT_EQ (bubble->getWidth(), 50 + 2 * 15);
    // Right after entering, the fade has only begun, so the bubble is still more transparent than
    // not.
    EXPECT_LT (bubble->getAlpha(), 0.5f);

    letAnimationsRun (400);
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 1.0f);
}

TEST_F (FadeinPopupSliderTest, BubbleShowsTheValueTextInDarkOrangeOnBlack)
{
    knob.mouseEnter (anyMouseEvent (knob));
    letAnimationsRun (400);
    auto* bubble = popup();
    ASSERT_NE (bubble, nullptr);

    const auto image = RenderedPixels::snapshot (*bubble);
    int orange = 0, black = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Exact colour matches count only solid text and background pixels; anti-aliased edge
            // pixels are left out.
            orange += pixel == juce::Colours::darkorange ? 1 : 0;
            black += pixel == juce::Colours::black ? 1 : 0;
        }

    EXPECT_GT (orange, 10);
    EXPECT_GT (black, 200);
}

TEST_F (FadeinPopupSliderTest, EnteringAgainWhileFullyShownDoesNotRestartTheFade)
{
    knob.mouseEnter (anyMouseEvent (knob));
    letAnimationsRun (400);

    knob.mouseEnter (anyMouseEvent (knob));

    EXPECT_FLOAT_EQ (popup()->getAlpha(), 1.0f);
}

TEST_F (FadeinPopupSliderTest, LeavingHidesAndDetachesTheBubble)
{
    knob.mouseEnter (anyMouseEvent (knob));
    // Leaving 50 ms in tests an exit while the fade is still running.
    letAnimationsRun (50);

    knob.mouseExit (anyMouseEvent (knob));

    EXPECT_EQ (popup(), nullptr);
    // Only the knob remains, so exit removes the bubble from the window rather than just hiding
    // it.
    EXPECT_EQ (window.getNumChildComponents(), 1);
}

TEST_F (FadeinPopupSliderTest, ValueChangesRepaintTheShownBubble)
{
    knob.mouseEnter (anyMouseEvent (knob));
    letAnimationsRun (400);
    auto* spy = new RepaintSpy();
    popup()->setCachedComponentImage (spy);
    // Clears any count made while the spy was being installed, so only the value change below is
    // measured.
    spy->requests = 0;

    // A synchronous notification makes the slider's listeners run before the assertion.
    knob.setValue (2.0, juce::sendNotificationSync);

    EXPECT_GE (spy->requests, 1);
}

TEST (FadeinPopupSliderAloneTest, SliderWithoutParentCarriesItsOwnBubble)
{
    FadeinPopupSlider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setBounds (0, 0, 60, 60);

    knob.mouseEnter (anyMouseEvent (knob));
    EXPECT_EQ (knob.getNumChildComponents(), 1);

    knob.mouseExit (anyMouseEvent (knob));
    // Exit removes the bubble from the knob itself as well.
    EXPECT_EQ (knob.getNumChildComponents(), 0);
}

TEST_F (EditorTest, KnobBubbleKeepsItsNaturalSizeInAScaledWindow)
{
    auto& window = openEditor();
    auto* knob1 = dynamic_cast<FadeinPopupSlider*> (child (0));
    ASSERT_NE (knob1, nullptr);
    const auto childrenBefore = window.getNumChildComponents();

    knob1->mouseEnter (anyMouseEvent (*knob1));
    juce::Component* bubble = nullptr;
    for (auto* c : window.getChildren())
        if (dynamic_cast<juce::BubbleComponent*> (c) != nullptr)
            bubble = c;
    ASSERT_NE (bubble, nullptr);

    EXPECT_EQ (window.getNumChildComponents(), childrenBefore + 1);
    EXPECT_FALSE (bubble->isTransformed());
    EXPECT_EQ (bubble->getWidth(), 50 + 2 * 15);
    // The limit is (726 + 137) * 0.5 = 431.5, truncated to 431. The bubble's centre lies right of
    // x 431 and its left edge lies left of it, so the bubble straddles that line.
    EXPECT_GT (bubble->getBounds().getCentreX(), (int) ((726 + 137) * 0.5f));
    EXPECT_LT (bubble->getX(), (int) ((726 + 137) * 0.5f));

    knob1->mouseExit (anyMouseEvent (*knob1));
    EXPECT_EQ (window.getNumChildComponents(), childrenBefore);
}
}
