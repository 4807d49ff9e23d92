#include "support/ProcessorFixture.h"

using ProcessorHostFacts = ProcessorTest;

TEST_F (ProcessorHostFacts, FixedAnswers)
{
    EXPECT_EQ (processor.getName(), "Viviruz3");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}
