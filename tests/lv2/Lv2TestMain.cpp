// The plug-in writes its default preset below the home folder as soon as a host loads it: run against a
// temporary one. No framework here: the plug-in brings its own, as it does into any host.
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TemporaryHome home ("viviruz3-lv2-test-home");
    if (! home.exists())
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
