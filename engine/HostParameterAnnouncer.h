#pragma once

#include <JuceHeader.h>

// The framework's LV2 wrapper sends a parameter's value to the host only after hearing that it changed,
// so a host's own controls would show nothing for the values we start with or that a restored state keeps.
// Telling the processor's listeners every current value makes the wrapper flag them all in its lock-free
// cache; its next run() writes them to the notification port from the audio thread.
namespace HostParameterAnnouncer
{
    // Call after the wrapper has been built around the processor (preparation) and after a state restore,
    // never from the audio thread: the listener calls take the parameters' listener locks. Other wrappers
    // would turn these calls into host edits and automation, so only the LV2 one hears them.
    void announceCurrentValues (juce::AudioProcessor& processor);
}
