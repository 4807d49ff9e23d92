#pragma once

#include <JuceHeader.h>

#include "au-standin/AudioUnitInterface.h"

#include <memory>

// Plays the part of the framework's Audio Unit wrapper on Linux: one object per opened instance,
// built inside the interface block by the host's open call. It owns the processor and turns the
// host's selector calls into the processor calls that the real wrapper makes.
class StandInAudioUnit
{
public:
    StandInAudioUnit();
    ~StandInAudioUnit();

    AUStandInStatus initialize();
    AUStandInStatus uninitialize();
    AUStandInStatus reset();

    // With null data, getProperty only reports the size that the property needs.
    AUStandInStatus getProperty (std::uint32_t property, std::uint32_t scope, std::uint32_t element,
                                 void* data, std::uint32_t* size);
    AUStandInStatus setProperty (std::uint32_t property, std::uint32_t scope, std::uint32_t element,
                                 const void* data, std::uint32_t size);

    AUStandInStatus getParameter (std::uint32_t index, std::uint32_t scope, float* value) const;
    AUStandInStatus setParameter (std::uint32_t index, std::uint32_t scope, float value);

    AUStandInStatus render (std::uint32_t numberFrames, AUStandInBufferList* data);

    // A new interface block for the factories; the wrapper is built later, by the host's open call.
    static AUStandInPlugInInterface* createInterfaceBlock();

private:
    juce::RangedAudioParameter* parameterAt (std::uint32_t index) const;

    AUStandInStatus getParameterInfo (std::uint32_t index, AUStandInParameterInfo& info) const;
    AUStandInStatus getClassInfo (AUStandInDictionary& dictionary);
    AUStandInStatus setClassInfo (const AUStandInDictionary& dictionary);
    AUStandInStatus setStreamFormat (std::uint32_t scope, const AUStandInStreamFormat& format);

    // The message manager must exist before the processor and go after it, as in a real host.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<juce::AudioProcessor> processor;

    AUStandInStreamFormat inputFormat { 44100.0, 2 };
    AUStandInStreamFormat outputFormat { 44100.0, 2 };
    std::uint32_t maximumFramesPerSlice = 1156;
    bool initialised = false;

    juce::AudioBuffer<float> hostBuffer;
    juce::MidiBuffer midiBuffer;

    JUCE_DECLARE_NON_COPYABLE (StandInAudioUnit)
};
