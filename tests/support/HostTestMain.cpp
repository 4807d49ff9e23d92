// For test programs that load the built plug-in as a host does, without a framework of their own: the plug-in
// writes its default preset below the home folder as soon as it is loaded, so the run gets a temporary one.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TemporaryHome home ("viviruz3-host-test-home");
    if (! home.exists())
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
