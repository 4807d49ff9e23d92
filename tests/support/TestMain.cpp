// Every test program runs against a temporary home, so presets and settings never touch the real one.
#include "TemporaryHome.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TemporaryHome home ("viviruz3-test-home");
    if (! home.exists())
        return 2;

    ::testing::InitGoogleTest (&argc, argv);

    // The framework goes before the home folder does.
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
