#pragma once

#include <JuceHeader.h>

#include <atomic>

#include "engine/NonFiniteGuard.h"

// A host can hand a parameter NaN or infinity (a VST3 normalised value, an LV2 control); the framework's
// parameters store NaN, and a switch infinity, as it comes, and from there it would reach the chain and every
// saved state. Every way in (host wrappers, the state object, attachments) stores the value and calls
// valueChanged before any listener hears of it, so the value is mended here: NaN gives way to the last finite
// value, infinity to that end of the range. The framework already ends infinity there for the knobs and the
// choice (and takes NaN on the choice as its first entry), as do the LV2 wrapper and a VST3 host's edit
// controller for every parameter; the switches follow suit here.
template <typename Parameter, typename Value>
class FiniteParameter final : public Parameter
{
public:
    using Parameter::Parameter;

protected:
    void valueChanged (Value) override
    {
        const auto normalised = base().getValue();

        // Storing the mended value calls this again, with a finite value, and tells no listener.
        if (! NonFiniteGuard::isNonFinite (normalised))
            lastFiniteValue = normalised;
        else if (normalised > 0.0f)
            base().setValue (1.0f);
        else if (normalised < 0.0f)
            base().setValue (0.0f);
        else
            base().setValue (lastFiniteValue.load());
    }

private:
    // The framework's parameter classes make getValue and setValue private; their base has them public.
    juce::AudioProcessorParameter& base() { return *this; }

    // setValue comes from the host's audio thread as well as from the message thread.
    std::atomic<float> lastFiniteValue { base().getDefaultValue() };
};

using FiniteFloatParameter = FiniteParameter<juce::AudioParameterFloat, float>;
using FiniteBoolParameter = FiniteParameter<juce::AudioParameterBool, bool>;
using FiniteChoiceParameter = FiniteParameter<juce::AudioParameterChoice, int>;
