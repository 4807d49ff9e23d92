/*
 * Tests the clip lamps of MeterComponent, each built over a left and a right Level. Tests set rms
 * and peak, then either call timerCallback directly or run the message loop so the component's own
 * timer fires, and check which lamp is visible.
 */
#include "editor/MeterComponent.h"

#include <gtest/gtest.h>

namespace
{
struct ClipCase
{
    float rms, peak;
    bool lampShown;
};

class MeterClipTest : public ::testing::TestWithParam<ClipCase>
{
protected:
    ReruderezAudioProcessor::Level left, right;
    MeterComponent meter { left, right };
};

TEST_P (MeterClipTest, LampShowsOnlyAboveFullScale)
{
    left.rms = GetParam().rms;
    left.peak = GetParam().peak;

    // A direct call reads the levels at once, without waiting for the timer.
    meter.timerCallback();

    EXPECT_EQ (meter.leftClipImage.isVisible(), GetParam().lampShown);
    EXPECT_FALSE (meter.rightClipImage.isVisible());
}

// Exactly 1.0 keeps the lamp off, while rms or peak just above 1.0 turns it on.
INSTANTIATE_TEST_SUITE_P (Levels, MeterClipTest, ::testing::Values (
    ClipCase { 0.0f, 0.0f, false },
    ClipCase { 1.0f, 1.0f, false },
    ClipCase { 1.0001f, 0.0f, true },
    ClipCase { 0.0f, 1.0001f, true },
    ClipCase { 2.0f, 2.0f, true }));

TEST (MeterTest, LampGoesOutOnTheFirstTickBackAtFullScale)
{
    ReruderezAudioProcessor::Level left, right;
    MeterComponent meter (left, right);

    right.peak = 1.5f;
    meter.timerCallback();
    EXPECT_TRUE (meter.rightClipImage.isVisible());

    // The lamp turns off on the next tick once the level is back at 1.0.
    right.peak = 1.0f;
    meter.timerCallback();
    EXPECT_FALSE (meter.rightClipImage.isVisible());
}

TEST (MeterTest, TicksEveryThirtyThreeMillisecondsAndShowsNothing)
{
    ReruderezAudioProcessor::Level left, right;
    MeterComponent meter (left, right);

    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 33);
    EXPECT_EQ (meter.getNumChildComponents(), 0);

    left.peak = 3.0f;
    // Running the loop for 120 ms gives the 33 ms timer several chances to fire.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
    EXPECT_TRUE (meter.leftClipImage.isVisible());
}
}
