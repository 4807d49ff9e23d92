/*
 * Drives one plug-in instance from load to teardown. The constructor opens the library, calls the
 * named factory and opens the returned interface. Every later call looks up a function by selector
 * id, and a non-zero status becomes std::runtime_error. A session reads parameters() and calls
 * setParameter() first, then initialise() to fix the stream format and the block limit, then
 * render() repeatedly, which advances a running sample time.
 */
#include "tools/render/AudioUnitHost.h"

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>

namespace
{
// Any status other than auStandInNoErr becomes an exception that names the step and the numeric
// status, so callers check no return values.
void check (AUStandInStatus status, const std::string& what)
{
    if (status != auStandInNoErr)
        throw std::runtime_error (what + " failed with status " + std::to_string (status));
}
} // namespace

// Spreads the steps evenly over the range, lowest first: with minValue 0, maxValue 3 and numSteps
// 4, step 2 gives 0 + 2 * 3 / 3 = 2. The divisor is zero unless numSteps is above 1, which
// parameters() checks before calling.
float stepValue (const AUStandInParameterInfo& info, std::uint32_t step)
{
    return info.minValue + (float) step * (info.maxValue - info.minValue) / (float) (info.numSteps - 1);
}

AudioUnitHost::AudioUnitHost (const std::string& libraryPath, const char* factoryName)
{
    // Kept loaded until the process ends, as hosts do with plug-in libraries.
    auto* library = dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error ("cannot load " + libraryPath + ": " + dlerror());

    auto factory = reinterpret_cast<AUStandInFactoryFunction> (dlsym (library, factoryName));
    if (factory == nullptr)
        throw std::runtime_error (libraryPath + " exports no " + factoryName);

    // The factory does not read the description; a host passes the one it found the component by.
    const AUStandInComponentDescription description { 0x61756678 /* 'aufx' */, 0x56767a33 /* 'Vvz3' */,
                                                      0x516c6d68 /* 'Qlmh' */, 0, 0 };
    unit = factory (&description);
    if (unit == nullptr)
        throw std::runtime_error (std::string (factoryName) + " returned no interface");

    if (const auto status = unit->open (unit, this); status != auStandInNoErr)
    {
        unit = nullptr;
        check (status, "open");
    }
}

AudioUnitHost::~AudioUnitHost()
{
    if (unit == nullptr)
        return;

    // Uninitialising is optional: a plug-in that answers no function for this selector is simply
    // closed.
    if (auto uninitialise = reinterpret_cast<AUStandInUninitializeFunction> (unit->lookup (auStandInSelectUninitialize)))
        uninitialise (unit);

    unit->close (unit);
}

template <typename Function>
Function AudioUnitHost::selector (std::int16_t id) const
{
    // Selectors are looked up on every call, not cached, and a null lookup throws, so the returned
    // pointer is never null.
    auto function = reinterpret_cast<Function> (unit->lookup (id));
    if (function == nullptr)
        throw std::runtime_error ("the plug-in does not answer selector " + std::to_string (id));
    return function;
}

void AudioUnitHost::getProperty (std::uint32_t property, std::uint32_t scope, std::uint32_t element, void* data, std::uint32_t size)
{
    // The size goes by pointer and the plug-in may report one back, but that value is dropped.
    check (selector<AUStandInGetPropertyFunction> (auStandInSelectGetProperty) (unit, property, scope, element, data, &size),
           "reading property " + std::to_string (property));
}

void AudioUnitHost::setProperty (std::uint32_t property, std::uint32_t scope, const void* data, std::uint32_t size)
{
    check (selector<AUStandInSetPropertyFunction> (auStandInSelectSetProperty) (unit, property, scope, 0, data, size),
           "setting property " + std::to_string (property));
}

std::string AudioUnitHost::name()
{
    char text[256] = {};
    getProperty (auStandInPropertyName, auStandInScopeGlobal, 0, text, sizeof (text));
    return text;
}

std::vector<HostedParameter> AudioUnitHost::parameters()
{
    std::uint32_t count = 0;
    getProperty (auStandInPropertyParameterCount, auStandInScopeGlobal, 0, &count, sizeof (count));

    std::vector<HostedParameter> result;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        HostedParameter parameter { index, {}, {} };
        getProperty (auStandInPropertyParameterInfo, auStandInScopeGlobal, index, &parameter.info, sizeof (parameter.info));

        // Only switches and choices get step names, taken from the plug-in's text for each evenly
        // spaced step value. Continuous parameters keep an empty list.
        if (parameter.info.numSteps > 1)
            for (std::uint32_t step = 0; step < parameter.info.numSteps; ++step)
                parameter.stepNames.push_back (textFromValue (index, stepValue (parameter.info, step)));

        result.push_back (std::move (parameter));
    }

    return result;
}

void AudioUnitHost::setParameter (std::uint32_t index, float value)
{
    check (selector<AUStandInSetParameterFunction> (auStandInSelectSetParameter) (unit, index, auStandInScopeGlobal, 0, value, 0),
           "setting parameter " + std::to_string (index));
}

std::string AudioUnitHost::textFromValue (std::uint32_t index, float value)
{
    AUStandInParameterTextFromValue request { value, {} };
    getProperty (auStandInPropertyParameterTextFromValue, auStandInScopeGlobal, index, &request, sizeof (request));
    // Forcing the last byte to zero keeps the string conversion inside the buffer even when the
    // plug-in fills all of it.
    request.text[sizeof (request.text) - 1] = '\0';
    return request.text;
}

void AudioUnitHost::initialise (double sampleRate, std::uint32_t channels, std::uint32_t maximumFrames)
{
    const AUStandInStreamFormat format { sampleRate, channels };
    setProperty (auStandInPropertyStreamFormat, auStandInScopeInput, &format, sizeof (format));
    setProperty (auStandInPropertyStreamFormat, auStandInScopeOutput, &format, sizeof (format));
    setProperty (auStandInPropertyMaximumFramesPerSlice, auStandInScopeGlobal, &maximumFrames, sizeof (maximumFrames));
    // Both stream formats and the frame limit are set before the initialise selector runs.
    check (selector<AUStandInInitializeFunction> (auStandInSelectInitialize) (unit), "initialise");
    // Resets the sample time, so the first render after each initialise is stamped zero.
    renderedFrames = 0.0;
}

void AudioUnitHost::render (std::vector<float*>& channels, std::uint32_t frames)
{
    AUStandInBufferList buffers { (std::uint32_t) channels.size(), channels.data() };
    std::uint32_t flags = 0;
    check (selector<AUStandInRenderFunction> (auStandInSelectRender) (unit, &flags, renderedFrames, 0, frames, &buffers),
           "render");
    // Each call advances the timestamp by its frame count: blocks of 512 are stamped 0, 512, 1024
    // and so on.
    renderedFrames += frames;
}

int AudioUnitHost::latencySamples (double sampleRate)
{
    double seconds = 0.0;
    getProperty (auStandInPropertyLatency, auStandInScopeGlobal, 0, &seconds, sizeof (seconds));
    // The plug-in reports seconds, which are rounded to the nearest sample: 0.001 s at 48000 Hz
    // gives 48.
    return (int) std::lround (seconds * sampleRate);
}
