// libFuzzer target: any bytes through setStateInformation of one long-lived processor.
#include "fuzz/StateBlobInvariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Created once and never deleted: tearing JUCE down from a static destructor at exit double-frees.
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
ReruderezAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor writes its default preset below Documents: keep that out of the real home.
    const char* tmp = std::getenv ("TMPDIR");
    static std::string pattern;
    pattern = std::string (tmp != nullptr ? tmp : "/tmp") + "/viviruz3-fuzz-home-XXXXXX";
    const char* home = mkdtemp (pattern.data());
    if (home == nullptr)
        std::abort();

    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");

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
