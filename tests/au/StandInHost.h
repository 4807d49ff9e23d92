#pragma once

// The host side of the Audio Unit stand-in, as small as the tests need: load the library once,
// make and open an instance through a factory, and reach the selectors with their own types.

#include "au-standin/AudioUnitInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

inline void* standInLibrary()
{
    // Loaded once and never unloaded, as hosts keep plug-in libraries for their whole run.
    static void* handle = dlopen (VIVIRUZ3_AU_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

inline AUStandInFactoryFunction standInFactory (const char* name)
{
    auto* library = standInLibrary();
    return library != nullptr ? reinterpret_cast<AUStandInFactoryFunction> (dlsym (library, name)) : nullptr;
}

class StandInUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (standInLibrary(), nullptr) << dlerror();
        auto factory = standInFactory ("Viviruz3AUFactory");
        ASSERT_NE (factory, nullptr);
        unit = factory (nullptr);
        ASSERT_NE (unit, nullptr);
        // The unit gets the address of hostHandle as the host's handle; as a member it stays valid
        // for the fixture's whole life.
        ASSERT_EQ (unit->open (unit, &hostHandle), auStandInNoErr);
        // Set only after open succeeds, so TearDown closes nothing when an ASSERT above ended
        // SetUp early.
        opened = true;
    }

    void TearDown() override
    {
        if (opened)
        {
            // Uninitialize runs whether or not the test initialized the unit, and is expected to
            // succeed either way.
            EXPECT_EQ (call<AUStandInUninitializeFunction> (auStandInSelectUninitialize), auStandInNoErr);
            EXPECT_EQ (unit->close (unit), auStandInNoErr);
        }
    }

    template <typename Function, typename... Args>
    AUStandInStatus call (std::int16_t selector, Args... args)
    {
        // lookup gives an untyped pointer, so Function must be the type that belongs to selector;
        // nothing here checks the match.
        auto function = reinterpret_cast<Function> (unit->lookup (selector));
        return function != nullptr ? function (unit, args...) : auStandInErrInvalidProperty;
    }

    template <typename Value>
    AUStandInStatus getProperty (std::uint32_t property, Value& value, std::uint32_t element = 0,
                                 std::uint32_t scope = auStandInScopeGlobal)
    {
        std::uint32_t size = sizeof (Value);
        return call<AUStandInGetPropertyFunction> (auStandInSelectGetProperty, property, scope, element,
                                                   static_cast<void*> (&value), &size);
    }

    template <typename Value>
    AUStandInStatus setProperty (std::uint32_t property, const Value& value, std::uint32_t scope = auStandInScopeGlobal)
    {
        return call<AUStandInSetPropertyFunction> (auStandInSelectSetProperty, property, scope, 0u,
                                                   static_cast<const void*> (&value), (std::uint32_t) sizeof (Value));
    }

    AUStandInStatus setFormats (double sampleRate, std::uint32_t inputChannels, std::uint32_t outputChannels)
    {
        const auto inputStatus = setProperty (auStandInPropertyStreamFormat, AUStandInStreamFormat { sampleRate, inputChannels },
                                              auStandInScopeInput);
        const auto outputStatus = setProperty (auStandInPropertyStreamFormat, AUStandInStreamFormat { sampleRate, outputChannels },
                                               auStandInScopeOutput);
        // Both formats are set even when the first fails; the input status wins, so an output
        // error shows only when input succeeded.
        return inputStatus != auStandInNoErr ? inputStatus : outputStatus;
    }

    AUStandInStatus initialize (double sampleRate, std::uint32_t channels, std::uint32_t maximumFrames)
    {
        // Input and output get the same channel count, and the steps run as formats, maximum
        // frames, then Initialize, returning the first failing status.
        if (const auto status = setFormats (sampleRate, channels, channels); status != auStandInNoErr)
            return status;
        if (const auto status = setProperty (auStandInPropertyMaximumFramesPerSlice, maximumFrames); status != auStandInNoErr)
            return status;
        return call<AUStandInInitializeFunction> (auStandInSelectInitialize);
    }

    // The parameter's index, found by its ID through the info property; -1 when there is none.
    int indexOf (const std::string& id)
    {
        std::uint32_t count = 0;
        getProperty (auStandInPropertyParameterCount, count);

        for (std::uint32_t index = 0; index < count; ++index)
        {
            AUStandInParameterInfo info {};
            // A failed info read skips that index rather than ending the search, and the first
            // matching ID wins.
            if (getProperty (auStandInPropertyParameterInfo, info, index) == auStandInNoErr && id == info.identifier)
                return (int) index;
        }

        return -1;
    }

    AUStandInStatus setParameter (const std::string& id, float value)
    {
        const auto index = indexOf (id);
        if (index < 0)
            return auStandInErrInvalidParameter;
        return call<AUStandInSetParameterFunction> (auStandInSelectSetParameter, (std::uint32_t) index,
                                                    auStandInScopeGlobal, 0u, value, 0u);
    }

    float parameter (const std::string& id)
    {
        // -1000 stays as the result when the get fails, so a later comparison shows the failure,
        // not a plausible value.
        float value = -1000.0f;
        const auto index = indexOf (id);
        EXPECT_GE (index, 0) << id;
        EXPECT_EQ (call<AUStandInGetParameterFunction> (auStandInSelectGetParameter, (std::uint32_t) index,
                                                        auStandInScopeGlobal, 0u, &value),
                   auStandInNoErr);
        return value;
    }

    AUStandInStatus render (std::vector<std::vector<float>>& channels)
    {
        std::vector<float*> pointers;
        for (auto& channel : channels)
            pointers.push_back (channel.data());

        AUStandInBufferList list { (std::uint32_t) pointers.size(), pointers.data() };
        std::uint32_t flags = 0;
        // The frame count is taken from the first channel, so channels must not be empty and no
        // channel may be shorter.
        return call<AUStandInRenderFunction> (auStandInSelectRender, &flags, renderedFrames, 0u,
                                              (std::uint32_t) channels.front().size(), &list);
    }

    int latencySamples (double sampleRate)
    {
        double seconds = -1.0;
        EXPECT_EQ (getProperty (auStandInPropertyLatency, seconds), auStandInNoErr);
        // Latency is read in seconds and rounded to whole samples, e.g. 0.001 s at 48000 Hz gives
        // 48.
        return (int) std::lround (seconds * sampleRate);
    }

    AUStandInPlugInInterface* unit = nullptr;
    bool opened = false;
    double renderedFrames = 0.0;
    int hostHandle = 0;
};
