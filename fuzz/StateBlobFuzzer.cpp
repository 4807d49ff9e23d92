// libFuzzer target: any bytes through setStateInformation of one long-lived processor.
#include "fuzz/StateBlobInvariants.h"
#include "tests/support/TemporaryHome.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Created once and never deleted: tearing JUCE down from a static destructor at exit double-frees.
TemporaryHome* home = nullptr;
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
ReruderezAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor writes its default preset below Documents: keep that out of the real home.
    home = new TemporaryHome ("viviruz3-fuzz-home");
    if (! home->exists())
        std::abort();

    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    processor = new ReruderezAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    bool accepted = false;
    const auto fault = StateBlobInvariants::feed (*processor, data, size, accepted);

    if (! fault.empty())
    {
        std::fprintf (stderr, "state blob invariant broken: %s\n", fault.c_str());
        std::abort();
    }

    return 0;
}
