/*
 * Lets a host drive the plug-in's processor through the selector interface declared in
 * AudioUnitInterface.h. A factory call mallocs one block that holds the interface header followed
 * by uninitialised room for a StandInAudioUnit. The host's open call constructs the wrapper in
 * that room, and close destroys it and frees the whole block. In between, each selector looked up
 * through lookupSelector is a free function that finds the wrapper at a fixed offset from the
 * block and forwards to its member. The host must set formats and the frame limit before
 * initialize, and must initialize before render.
 */
#include "au-standin/StandInAudioUnit.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{
// Maps the host's channel count onto a single JUCE bus; for example 4 gives four discrete
// channels, while 1 and 2 get the named mono and stereo sets that processors usually test for.
juce::AudioChannelSet channelSetFor (std::uint32_t channels)
{
    if (channels == 1) return juce::AudioChannelSet::mono();
    if (channels == 2) return juce::AudioChannelSet::stereo();
    return juce::AudioChannelSet::discreteChannels ((int) channels);
}

// Shared size protocol for fixed-size properties: null data is a size query, and a real buffer
// must be at least sizeof (Value); on success *size is set to the exact size written.
template <typename Value>
AUStandInStatus writeValue (const Value& value, void* data, std::uint32_t* size)
{
    if (size == nullptr)
        return auStandInErrPropertySize;

    if (data == nullptr)
    {
        *size = sizeof (Value);
        return auStandInNoErr;
    }

    if (*size < sizeof (Value))
        return auStandInErrPropertySize;

    std::memcpy (data, &value, sizeof (Value));
    *size = sizeof (Value);
    return auStandInNoErr;
}

template <typename Value>
const Value* readValue (const void* data, std::uint32_t size)
{
    // Points straight into the host's data without copying, and gives null when the host passed
    // fewer bytes than the type needs.
    return data != nullptr && size >= sizeof (Value) ? static_cast<const Value*> (data) : nullptr;
}
} // namespace

StandInAudioUnit::StandInAudioUnit()
{
    // As the framework's own wrappers do, so that the processor knows which wrapper hosts it.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AudioUnit;
    // Makes the new processor report the Audio Unit wrapper type, then restores Undefined so that
    // any processor created later elsewhere in the process is not tagged as well.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AudioUnit);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}

StandInAudioUnit::~StandInAudioUnit()
{
    // Releases the processor's resources before the members are destroyed, so a host that closes
    // without uninitialising still gets the matching releaseResources.
    uninitialize();
}

AUStandInStatus StandInAudioUnit::initialize()
{
    // Calling initialize twice is harmless; the second call keeps the formats it was prepared
    // with.
    if (initialised)
        return auStandInNoErr;

    // The processor runs at one rate, so an input and output at different rates cannot both be
    // honoured.
    if (! juce::approximatelyEqual (inputFormat.sampleRate, outputFormat.sampleRate))
        return auStandInErrFormatNotSupported;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSetFor (inputFormat.channelsPerFrame));
    layout.outputBuses.add (channelSetFor (outputFormat.channelsPerFrame));

    // The processor may refuse the layout, for example a channel count it has no bus for; the unit
    // then stays uninitialised.
    if (! processor->setBusesLayout (layout))
        return auStandInErrFormatNotSupported;

    // The rate and block size are stored first so that the processor's getters already return them
    // inside prepareToPlay.
    processor->setRateAndBufferSizeDetails (outputFormat.sampleRate, (int) maximumFramesPerSlice);
    processor->prepareToPlay (outputFormat.sampleRate, (int) maximumFramesPerSlice);
    initialised = true;
    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::uninitialize()
{
    if (initialised)
    {
        processor->releaseResources();
        initialised = false;
    }

    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::reset()
{
    processor->reset();
    return auStandInNoErr;
}

// Maps a host parameter index onto the processor's parameter list; gives null when the index is
// past the end or the parameter has no range, so callers turn that into an error code.
juce::RangedAudioParameter* StandInAudioUnit::parameterAt (std::uint32_t index) const
{
    const auto& parameters = processor->getParameters();
    if (index >= (std::uint32_t) parameters.size())
        return nullptr;

    return dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) index]);
}

AUStandInStatus StandInAudioUnit::getProperty (std::uint32_t property, std::uint32_t scope, std::uint32_t element,
                                               void* data, std::uint32_t* size)
{
    if (size == nullptr)
        return auStandInErrPropertySize;

    switch (property)
    {
        case auStandInPropertyStreamFormat:
            if (element != 0)
                return auStandInErrInvalidElement;
            if (scope == auStandInScopeInput)  return writeValue (inputFormat, data, size);
            if (scope == auStandInScopeOutput) return writeValue (outputFormat, data, size);
            return auStandInErrInvalidScope;

        case auStandInPropertyMaximumFramesPerSlice:
            return writeValue (maximumFramesPerSlice, data, size);

        case auStandInPropertyLatency:
            // Converts latency from samples to seconds at the output rate, e.g. 441 samples at
            // 44100 Hz gives 0.01 s; setStreamFormat keeps the rate above zero.
            return writeValue ((double) processor->getLatencySamples() / outputFormat.sampleRate, data, size);

        case auStandInPropertyTailTime:
            return writeValue (processor->getTailLengthSeconds(), data, size);

        case auStandInPropertyName:
        {
            const auto name = processor->getName();
            // One more byte than the UTF-8 text, for the terminator.
            const auto needed = (std::uint32_t) name.getNumBytesAsUTF8() + 1;

            if (data != nullptr)
            {
                if (*size == 0)
                    return auStandInErrPropertySize;
                // Copies at most *size bytes, truncating long names, but *size is then set to the
                // full size needed, so a host can compare it with what it passed.
                name.copyToUTF8 (static_cast<char*> (data), *size);
            }

            *size = needed;
            return auStandInNoErr;
        }

        case auStandInPropertyClassInfo:
        {
            // A null buffer asks for the dictionary's size; otherwise the host's dictionary is
            // filled with one malloc'd entry that the host then owns and releases with
            // auStandInDictionaryClear.
            if (data == nullptr)
                return writeValue (AUStandInDictionary {}, nullptr, size);
            if (*size < sizeof (AUStandInDictionary))
                return auStandInErrPropertySize;
            *size = sizeof (AUStandInDictionary);
            return getClassInfo (*static_cast<AUStandInDictionary*> (data));
        }

        case auStandInPropertyParameterCount:
            return writeValue ((std::uint32_t) processor->getParameters().size(), data, size);

        case auStandInPropertyParameterInfo:
        {
            AUStandInParameterInfo info {};
            // The element selects the parameter; an out-of-range index fails before anything is
            // written.
            if (const auto status = getParameterInfo (element, info); status != auStandInNoErr)
                return status;
            return writeValue (info, data, size);
        }

        case auStandInPropertyParameterValueFromText:
        {
            auto* parameter = parameterAt (element);
            if (parameter == nullptr)
                return auStandInErrInvalidElement;
            if (data == nullptr)
                return writeValue (AUStandInParameterValueFromText {}, nullptr, size);
            if (*size < sizeof (AUStandInParameterValueFromText))
                return auStandInErrPropertySize;

            auto& request = *static_cast<AUStandInParameterValueFromText*> (data);
            // This property is a request that the host fills in: it passes the text, and the
            // wrapper writes the value back into the same struct in the parameter's units.
            if (request.text == nullptr)
                return auStandInErrInvalidValue;

            // Parses the text into a normalised value, then converts it back into the parameter's
            // range.
            request.value = parameter->convertFrom0to1 (parameter->getValueForText (juce::String::fromUTF8 (request.text)));
            return auStandInNoErr;
        }

        case auStandInPropertyParameterTextFromValue:
        {
            auto* parameter = parameterAt (element);
            if (parameter == nullptr)
                return auStandInErrInvalidElement;
            if (data == nullptr)
                return writeValue (AUStandInParameterTextFromValue {}, nullptr, size);
            if (*size < sizeof (AUStandInParameterTextFromValue))
                return auStandInErrPropertySize;

            auto& request = *static_cast<AUStandInParameterTextFromValue*> (data);
            // A NaN or infinite value has no position in the range, so it is rejected before
            // conversion.
            if (! std::isfinite (request.value))
                return auStandInErrInvalidValue;

            // Limits the text to 63 characters so that copyToUTF8 still has room for the
            // terminator in the 64-byte field.
            parameter->getText (parameter->convertTo0to1 (request.value), (int) sizeof (request.text) - 1)
                .copyToUTF8 (request.text, sizeof (request.text));
            return auStandInNoErr;
        }

        default:
            return auStandInErrInvalidProperty;
    }
}

AUStandInStatus StandInAudioUnit::setProperty (std::uint32_t property, std::uint32_t scope, std::uint32_t element,
                                               const void* data, std::uint32_t size)
{
    switch (property)
    {
        case auStandInPropertyStreamFormat:
        {
            if (element != 0)
                return auStandInErrInvalidElement;
            // The format is copied by setStreamFormat, so the host's buffer is needed only for
            // this call.
            const auto* format = readValue<AUStandInStreamFormat> (data, size);
            if (format == nullptr)
                return auStandInErrPropertySize;
            return setStreamFormat (scope, *format);
        }

        case auStandInPropertyMaximumFramesPerSlice:
        {
            const auto* frames = readValue<std::uint32_t> (data, size);
            if (frames == nullptr)
                return auStandInErrPropertySize;
            // The processor was prepared with the old limit, so the limit changes only while
            // uninitialised; a zero limit is refused.
            if (initialised)
                return auStandInErrInitialized;
            if (*frames == 0)
                return auStandInErrInvalidValue;
            maximumFramesPerSlice = *frames;
            return auStandInNoErr;
        }

        case auStandInPropertyClassInfo:
        {
            const auto* dictionary = readValue<AUStandInDictionary> (data, size);
            if (dictionary == nullptr)
                return auStandInErrPropertySize;
            // Only the state entry is read; the host keeps ownership of the dictionary's bytes.
            return setClassInfo (*dictionary);
        }

        default:
            return auStandInErrInvalidProperty;
    }
}

AUStandInStatus StandInAudioUnit::setStreamFormat (std::uint32_t scope, const AUStandInStreamFormat& format)
{
    if (scope != auStandInScopeInput && scope != auStandInScopeOutput)
        return auStandInErrInvalidScope;

    if (initialised)
        return auStandInErrInitialized;

    // The negated comparison also rejects a NaN rate; counts outside 1 to 8 channels are refused.
    if (! (format.sampleRate > 0.0) || format.channelsPerFrame == 0 || format.channelsPerFrame > 8)
        return auStandInErrFormatNotSupported;

    (scope == auStandInScopeInput ? inputFormat : outputFormat) = format;
    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::getParameterInfo (std::uint32_t index, AUStandInParameterInfo& info) const
{
    auto* parameter = parameterAt (index);
    if (parameter == nullptr)
        return auStandInErrInvalidElement;

    // Minimum and maximum come straight from the range in parameter units; the default is stored
    // normalised and converted back.
    const auto& range = parameter->getNormalisableRange();
    parameter->getParameterID().copyToUTF8 (info.identifier, sizeof (info.identifier));
    parameter->getName ((int) sizeof (info.name) - 1).copyToUTF8 (info.name, sizeof (info.name));
    parameter->getLabel().copyToUTF8 (info.unitLabel, sizeof (info.unitLabel));
    info.minValue = range.start;
    info.maxValue = range.end;
    info.defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
    // Continuous parameters report 0 steps, as the interface header asks.
    info.numSteps = parameter->isDiscrete() ? (std::uint32_t) parameter->getNumSteps() : 0;
    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::getClassInfo (AUStandInDictionary& dictionary)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // The dictionary is overwritten without freeing, so the host must pass one that holds no
    // entries it still owns.
    dictionary = {};
    // Fails when the copy cannot be allocated.
    if (! auStandInDictionaryAdd (dictionary, auStandInPluginStateKey, state.getData(), (std::uint32_t) state.getSize()))
        return auStandInErrInvalidValue;

    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::setClassInfo (const AUStandInDictionary& dictionary)
{
    const auto* entry = auStandInDictionaryFind (dictionary, auStandInPluginStateKey);
    // setStateInformation takes an int size, so anything larger than INT_MAX bytes is refused
    // rather than truncated.
    if (entry == nullptr || entry->bytes == nullptr || entry->size > (std::uint32_t) std::numeric_limits<int>::max())
        return auStandInErrInvalidValue;

    processor->setStateInformation (entry->bytes, (int) entry->size);
    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::getParameter (std::uint32_t index, std::uint32_t scope, float* value) const
{
    if (scope != auStandInScopeGlobal)
        return auStandInErrInvalidScope;

    auto* parameter = parameterAt (index);
    if (parameter == nullptr)
        return auStandInErrInvalidParameter;
    if (value == nullptr)
        return auStandInErrInvalidValue;

    *value = parameter->convertFrom0to1 (parameter->getValue());
    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::setParameter (std::uint32_t index, std::uint32_t scope, float value)
{
    if (scope != auStandInScopeGlobal)
        return auStandInErrInvalidScope;

    auto* parameter = parameterAt (index);
    if (parameter == nullptr)
        return auStandInErrInvalidParameter;
    if (! std::isfinite (value))
        return auStandInErrInvalidValue;

    // The host already knows the value it set, so only the processor's own listeners hear of it.
    const auto normalised = parameter->convertTo0to1 (value);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
    return auStandInNoErr;
}

AUStandInStatus StandInAudioUnit::render (std::uint32_t numberFrames, AUStandInBufferList* data)
{
    if (! initialised)
        return auStandInErrUninitialized;
    // The processor was prepared for at most maximumFramesPerSlice samples per block, so longer
    // slices are refused.
    if (numberFrames > maximumFramesPerSlice)
        return auStandInErrTooManyFrames;
    // One buffer per output channel is required, since processing happens in place in the host's
    // buffers.
    if (data == nullptr || data->buffers == nullptr || data->numberBuffers != outputFormat.channelsPerFrame)
        return auStandInErrFormatNotSupported;

    // Wraps the host's channel pointers without copying, so the processor reads the input and
    // writes the output in the same memory.
    hostBuffer.setDataToReferTo (data->buffers, (int) data->numberBuffers, (int) numberFrames);
    // Cleared every call so that events the processor added in the previous block are not fed back
    // to it.
    midiBuffer.clear();

    // Holding the callback lock keeps suspendProcessing and other lock holders from running in the
    // middle of a block.
    const juce::ScopedLock lock (processor->getCallbackLock());

    // A suspended processor must not run, so the host gets silence in place of its input.
    if (processor->isSuspended())
        hostBuffer.clear();
    else
        processor->processBlock (hostBuffer, midiBuffer);

    return auStandInNoErr;
}

//==============================================================================
namespace
{
// The wrapper lives right after the header, at an address any object can live at.
constexpr std::size_t storageOffset = (sizeof (AUStandInPlugInBlock) + alignof (std::max_align_t) - 1)
                                    / alignof (std::max_align_t) * alignof (std::max_align_t);
// Guarantees that rounding the offset to max_align_t also satisfies the wrapper's own alignment.
static_assert (alignof (StandInAudioUnit) <= alignof (std::max_align_t));

// A 70-byte header with 16-byte alignment, for example, gives (70 + 15) / 16 * 16 = 80, so the
// wrapper starts 80 bytes into the block.
void* storageOf (void* self)       { return static_cast<char*> (self) + storageOffset; }
StandInAudioUnit& unitOf (void* self) { return *static_cast<StandInAudioUnit*> (storageOf (self)); }

// The host's instance handle is only needed for notifications, which this stand-in does not send.
void* constructUnit (void* storage, AUStandInComponentInstance)
{
    // Placement new into the block's storage; nothing is allocated here, and the host's instance
    // handle is ignored.
    return new (storage) StandInAudioUnit();
}

void destructUnit (void* storage)
{
    // Runs only the destructor; the storage belongs to the malloc'd block, which closeUnit frees.
    static_cast<StandInAudioUnit*> (storage)->~StandInAudioUnit();
}

AUStandInStatus openUnit (void* self, AUStandInComponentInstance instance)
{
    // Self is the interface pointer, which is also the block's address because the interface is
    // the block's first member.
    static_cast<AUStandInPlugInBlock*> (self)->construct (storageOf (self), instance);
    return auStandInNoErr;
}

AUStandInStatus closeUnit (void* self)
{
    static_cast<AUStandInPlugInBlock*> (self)->destruct (storageOf (self));
    // Frees header and wrapper storage together, as they came from one malloc; the host must not
    // use self after close.
    std::free (self);
    return auStandInNoErr;
}

AUStandInStatus initializeUnit (void* self)   { return unitOf (self).initialize(); }
AUStandInStatus uninitializeUnit (void* self) { return unitOf (self).uninitialize(); }
AUStandInStatus resetUnit (void* self)        { return unitOf (self).reset(); }

AUStandInStatus getUnitProperty (void* self, std::uint32_t property, std::uint32_t scope, std::uint32_t element,
                                 void* data, std::uint32_t* size)
{
    return unitOf (self).getProperty (property, scope, element, data, size);
}

AUStandInStatus setUnitProperty (void* self, std::uint32_t property, std::uint32_t scope, std::uint32_t element,
                                 const void* data, std::uint32_t size)
{
    return unitOf (self).setProperty (property, scope, element, data, size);
}

// The element argument is ignored; only the index and scope matter.
AUStandInStatus getUnitParameter (void* self, std::uint32_t parameter, std::uint32_t scope, std::uint32_t, float* value)
{
    return unitOf (self).getParameter (parameter, scope, value);
}

AUStandInStatus setUnitParameter (void* self, std::uint32_t parameter, std::uint32_t scope, std::uint32_t,
                                  float value, std::uint32_t)
{
    return unitOf (self).setParameter (parameter, scope, value);
}

AUStandInStatus renderUnit (void* self, std::uint32_t*, double, std::uint32_t outputBus,
                            std::uint32_t numberFrames, AUStandInBufferList* data)
{
    // Only output bus 0 exists; the action flags and sample time are not used.
    if (outputBus != 0)
        return auStandInErrInvalidElement;

    return unitOf (self).render (numberFrames, data);
}

template <typename Function>
AUStandInMethod method (Function function)
{
    // The explicit template argument forces each function to convert to its selector's exact
    // pointer type first, so a signature mismatch fails to compile before the cast to the generic
    // type.
    return reinterpret_cast<AUStandInMethod> (function);
}

AUStandInMethod lookupSelector (std::int16_t selector)
{
    // The host must cast each result back to the type for its selector; unknown selectors give
    // null.
    switch (selector)
    {
        case auStandInSelectInitialize:   return method<AUStandInInitializeFunction> (initializeUnit);
        case auStandInSelectUninitialize: return method<AUStandInUninitializeFunction> (uninitializeUnit);
        case auStandInSelectGetProperty:  return method<AUStandInGetPropertyFunction> (getUnitProperty);
        case auStandInSelectSetProperty:  return method<AUStandInSetPropertyFunction> (setUnitProperty);
        case auStandInSelectGetParameter: return method<AUStandInGetParameterFunction> (getUnitParameter);
        case auStandInSelectSetParameter: return method<AUStandInSetParameterFunction> (setUnitParameter);
        case auStandInSelectReset:        return method<AUStandInResetFunction> (resetUnit);
        case auStandInSelectRender:       return method<AUStandInRenderFunction> (renderUnit);
        default:                          return nullptr;
    }
}
} // namespace

AUStandInPlugInInterface* StandInAudioUnit::createInterfaceBlock()
{
    // One allocation holds both the header and the not-yet-constructed wrapper; a failed
    // allocation gives the host null.
    auto* memory = std::malloc (storageOffset + sizeof (StandInAudioUnit));
    if (memory == nullptr)
        return nullptr;

    // Only the header is built here; the wrapper's constructor, and with it the processor, runs
    // later in openUnit.
    auto* block = new (memory) AUStandInPlugInBlock { { openUnit, closeUnit, lookupSelector, nullptr },
                                                      constructUnit, destructUnit, { nullptr, nullptr } };
    return &block->interface;
}

extern "C"
{
    // Both exported names give an identical new block; the component description is not read.
    __attribute__ ((visibility ("default")))
    AUStandInPlugInInterface* Viviruz3AUFactory (const AUStandInComponentDescription*)
    {
        return StandInAudioUnit::createInterfaceBlock();
    }

    __attribute__ ((visibility ("default")))
    AUStandInPlugInInterface* JuceAUFactory (const AUStandInComponentDescription*)
    {
        return StandInAudioUnit::createInterfaceBlock();
    }
}
