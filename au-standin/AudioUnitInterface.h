#pragma once

// Our own minimal Audio Unit (v2) host interface for Linux, where the real one does not exist.
// It has the shape that a host and the plug-in's factory agree on: a component description, a
// plug-in interface block whose first words are open, close and selector lookup, and selectors
// that work on properties, parameters and render calls. The numbers are ours, not the platform's.
// Host and plug-in side both include this file; nothing here needs JUCE.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

using AUStandInStatus = std::int32_t;

enum : AUStandInStatus
{
    auStandInNoErr                 = 0,
    auStandInErrInvalidProperty    = -1001,
    auStandInErrInvalidScope       = -1002,
    auStandInErrInvalidElement     = -1003,
    auStandInErrInvalidParameter   = -1004,
    auStandInErrInvalidValue       = -1005,
    auStandInErrPropertySize       = -1006,
    auStandInErrUninitialized      = -1007,
    auStandInErrInitialized        = -1008,
    auStandInErrTooManyFrames      = -1009,
    auStandInErrFormatNotSupported = -1010
};

// What the host looked up in its component registry; the factory does not read it.
struct AUStandInComponentDescription
{
    std::uint32_t componentType;
    std::uint32_t componentSubType;
    std::uint32_t componentManufacturer;
    std::uint32_t componentFlags;
    std::uint32_t componentFlagsMask;
};

// The host's opaque handle for one opened instance.
using AUStandInComponentInstance = void*;

// Selector functions have different signatures: lookup returns a plain function pointer and
// the host casts it to the type that belongs to the selector (the types below).
using AUStandInMethod = void (*)();

struct AUStandInPlugInInterface
{
    AUStandInStatus (*open) (void* self, AUStandInComponentInstance instance);
    AUStandInStatus (*close) (void* self);
    AUStandInMethod (*lookup) (std::int16_t selector);
    void* reserved;
};

// The block that the factory allocates with malloc. "open" constructs the wrapper in the storage
// after the header through "construct"; "close" runs "destruct" and frees the whole block.
struct AUStandInPlugInBlock
{
    AUStandInPlugInInterface interface;
    void* (*construct) (void* storage, AUStandInComponentInstance instance);
    void (*destruct) (void* storage);
    void* zero[2];
};

using AUStandInFactoryFunction = AUStandInPlugInInterface* (*) (const AUStandInComponentDescription*);

enum : std::int16_t
{
    auStandInSelectInitialize   = 1,
    auStandInSelectUninitialize = 2,
    auStandInSelectGetProperty  = 3,
    auStandInSelectSetProperty  = 4,
    auStandInSelectGetParameter = 5,
    auStandInSelectSetParameter = 6,
    auStandInSelectReset        = 7,
    auStandInSelectRender       = 8
};

enum : std::uint32_t
{
    auStandInScopeGlobal = 0,
    auStandInScopeInput  = 1,
    auStandInScopeOutput = 2
};

// Property IDs, with the data type each one carries.
enum : std::uint32_t
{
    auStandInPropertyStreamFormat          = 1,  // AUStandInStreamFormat, input or output scope, element 0
    auStandInPropertyMaximumFramesPerSlice = 2,  // std::uint32_t
    auStandInPropertyLatency               = 3,  // double, seconds (read only)
    auStandInPropertyTailTime              = 4,  // double, seconds (read only)
    auStandInPropertyName                  = 5,  // char[], zero-terminated (read only)
    auStandInPropertyClassInfo             = 6,  // AUStandInDictionary
    auStandInPropertyParameterCount        = 7,  // std::uint32_t (read only)
    auStandInPropertyParameterInfo         = 8,  // AUStandInParameterInfo, element = parameter index (read only)
    auStandInPropertyParameterValueFromText = 9, // AUStandInParameterValueFromText, element = parameter index
    auStandInPropertyParameterTextFromValue = 10 // AUStandInParameterTextFromValue, element = parameter index
};

struct AUStandInStreamFormat
{
    double sampleRate;
    std::uint32_t channelsPerFrame;  // non-interleaved 32-bit float, one buffer per channel
};

// Parameter values travel in the parameter's own units (dB, Hz, percent, 0/1, choice index).
struct AUStandInParameterInfo
{
    char identifier[64];
    char name[64];
    char unitLabel[64];
    float minValue;
    float maxValue;
    float defaultValue;
    std::uint32_t numSteps;  // 0 for a continuous parameter
};

struct AUStandInParameterValueFromText
{
    const char* text;  // in
    float value;       // out
};

// The text the plug-in shows for a value, such as the name of a switch state or of a choice.
struct AUStandInParameterTextFromValue
{
    float value;    // in
    char text[64];  // out, zero-terminated
};

// Non-interleaved buffers, processed in place: the host puts the input in them before Render.
struct AUStandInBufferList
{
    std::uint32_t numberBuffers;
    float* const* buffers;
};

using AUStandInInitializeFunction   = AUStandInStatus (*) (void* self);
using AUStandInUninitializeFunction = AUStandInStatus (*) (void* self);
using AUStandInResetFunction        = AUStandInStatus (*) (void* self);
using AUStandInGetPropertyFunction  = AUStandInStatus (*) (void* self, std::uint32_t property, std::uint32_t scope,
                                                           std::uint32_t element, void* data, std::uint32_t* size);
using AUStandInSetPropertyFunction  = AUStandInStatus (*) (void* self, std::uint32_t property, std::uint32_t scope,
                                                           std::uint32_t element, const void* data, std::uint32_t size);
using AUStandInGetParameterFunction = AUStandInStatus (*) (void* self, std::uint32_t parameter, std::uint32_t scope,
                                                           std::uint32_t element, float* value);
using AUStandInSetParameterFunction = AUStandInStatus (*) (void* self, std::uint32_t parameter, std::uint32_t scope,
                                                           std::uint32_t element, float value, std::uint32_t bufferOffset);
using AUStandInRenderFunction       = AUStandInStatus (*) (void* self, std::uint32_t* actionFlags, double sampleTime,
                                                           std::uint32_t outputBus, std::uint32_t numberFrames,
                                                           AUStandInBufferList* data);

//==============================================================================
// A tiny dictionary for the class-info state: byte values under short keys. Whoever fills one
// owns its values (malloc'd) and releases them with auStandInDictionaryClear.
inline constexpr const char* auStandInPluginStateKey = "jucePluginState";

struct AUStandInDictionaryEntry
{
    char key[32];
    void* bytes;
    std::uint32_t size;
};

struct AUStandInDictionary
{
    std::uint32_t count;
    AUStandInDictionaryEntry entries[8];
};

inline const AUStandInDictionaryEntry* auStandInDictionaryFind (const AUStandInDictionary& dictionary, const char* key)
{
    for (std::uint32_t i = 0; i < dictionary.count && i < std::size (dictionary.entries); ++i)
        if (std::strncmp (dictionary.entries[i].key, key, sizeof (dictionary.entries[i].key)) == 0)
            return dictionary.entries + i;

    return nullptr;
}

inline void auStandInDictionaryClear (AUStandInDictionary& dictionary)
{
    for (std::uint32_t i = 0; i < dictionary.count && i < std::size (dictionary.entries); ++i)
        std::free (dictionary.entries[i].bytes);

    dictionary = {};
}

// Adds a copy of the bytes under a new key; false when the key is too long or the dictionary is full.
inline bool auStandInDictionaryAdd (AUStandInDictionary& dictionary, const char* key, const void* bytes, std::uint32_t size)
{
    if (dictionary.count >= std::size (dictionary.entries) || std::strlen (key) >= sizeof (AUStandInDictionaryEntry::key))
        return false;

    auto* copy = std::malloc (size > 0 ? size : 1);
    if (copy == nullptr)
        return false;

    if (size > 0)
        std::memcpy (copy, bytes, size);

    auto& entry = dictionary.entries[dictionary.count++];
    std::strcpy (entry.key, key);
    entry.bytes = copy;
    entry.size = size;
    return true;
}

//==============================================================================
// The exported factories: both return a new interface block and ignore the description.
extern "C"
{
    AUStandInPlugInInterface* Viviruz3AUFactory (const AUStandInComponentDescription* description);
    AUStandInPlugInInterface* JuceAUFactory (const AUStandInComponentDescription* description);
}
