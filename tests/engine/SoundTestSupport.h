/*
 * Helpers for tests that drive the processor's audio path: they set parameters in their own units,
 * prepare and run blocks, build sine and noise buffers, and read the filter coefficients a stage
 * actually runs with. Each static helper takes any processor, and its member overload forwards to
 * the fixture's `processor`. Switches and layout are set first, then prepare, then settleGains
 * before the signal under test is processed.
 */
#pragma once

#include "support/ProcessorFixture.h"

#include <array>
#include <cmath>
#include <vector>

// Helpers for tests that run audio through the processor.
class SoundTest : public ProcessorTest
{
protected:
    // The six stage on/off switch IDs, the same IDs as the toggle rows of the host parameter
    // table.
    static constexpr const char* stageSwitches[] = { "dswitcH power", "lcutswitcH power", "lswitcH power",
                                                     "mswitcH power", "hswitcH power", "aswitcH power" };

    // `id` must name an existing parameter; `value` is in the parameter's own units and is mapped
    // to 0..1 before the host-style set.
    static void setParam (ReruderezAudioProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.apvts->getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    static void setAllStages (ReruderezAudioProcessor& p, bool on)
    {
        // Each switch is a 0..1 toggle, so 1.0f turns it on and 0.0f turns it off.
        for (auto* id : stageSwitches)
            setParam (p, id, on ? 1.0f : 0.0f);
    }

    void setAllStages (bool on) { setAllStages (processor, on); }

    static void prepare (ReruderezAudioProcessor& p, double rate, int blockSize)
    {
        // Sets the rate and block size the processor reports before prepareToPlay runs, as a host
        // does.
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
    }

    static void process (ReruderezAudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        // processBlock needs a MIDI buffer; an empty one is passed.
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    // `choice` is the option's index in the parameter's own units.
    void setOversampling (int choice) { set ("os", static_cast<float> (choice)); }

    void useMono()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        // A refused layout fails the test and leaves this helper early.
        ASSERT_TRUE (processor.setBusesLayout (layout));
    }

    void prepare (double rate, int blockSize) { prepare (processor, rate, blockSize); }
    void process (juce::AudioBuffer<float>& buffer) { process (processor, buffer); }

    // Runs silence until the first-block gain ramps have finished.
    static void settleGains (ReruderezAudioProcessor& p)
    {
        // One block of 4096 samples, sized to the current output channel count so it fits the
        // layout in use.
        juce::AudioBuffer<float> silence (p.getTotalNumOutputChannels(), 4096);
        silence.clear();
        process (p, silence);
    }

    void settleGains() { settleGains (processor); }

    // Sample n is amplitude·sin(2π·f·n/rate + ch), so each channel is offset by ch radians. For f
    // = 1000 and rate = 48000, n = 12 on channel 0 gives sin(π/2), which is 0.5.
    static juce::AudioBuffer<float> sine (int channels, int length, double frequency, double rate, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> buffer (channels, length);

        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < length; ++n)
                buffer.setSample (ch, n, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / rate + ch));

        return buffer;
    }

    static juce::AudioBuffer<float> noise (int channels, int length, int seed, float amplitude = 0.5f)
    {
        // A fixed seed gives the same noise on every run. Values lie in [-amplitude, amplitude).
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (channels, length);

        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < length; ++n)
                buffer.setSample (ch, n, amplitude * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    using SectionValues = std::array<double, 5>;

    // b0, b1, b2, a1, a2 of a framework coefficient set, widened to double.
    template <typename Value>
    static SectionValues valuesOf (const juce::dsp::IIR::Coefficients<Value>& coefficients)
    {
        // Reads five values, so the set must be one second-order section.
        const auto* c = coefficients.getRawCoefficients();
        return { c[0], c[1], c[2], c[3], c[4] };
    }

    // The same values of the section that runs a stage in one channel: its float filter or its double twin.
    static SectionValues runningSection (ReruderezAudioProcessor& p, FilterDesign::Stage stage, int channel)
    {
        // Channel 0 reads the left stages; any other channel reads the right ones.
        auto stages = channel == 0 ? p.leftStages() : p.rightStages();

        // runsPrecise picks, per stage, whether the float filter or the double section is the one
        // in use.
        if (! p.runsPrecise[stage])
            return valuesOf (*stages.filters[stage]->coefficients);

        const auto& section = stages.precise[stage];
        return { section.b0, section.b1, section.b2, section.a1, section.a2 };
    }

    static bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        // Stops at the first NaN or infinity in any channel.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                if (! std::isfinite (buffer.getSample (ch, n)))
                    return false;

        return true;
    }
};
