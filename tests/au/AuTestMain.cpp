// The stand-in library builds a real processor, which writes its default preset under the
// home folder: point HOME and the XDG folders at a temporary one for the whole run.
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TemporaryHome home ("viviruz3-au-test-home");
    if (! home.exists())
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
