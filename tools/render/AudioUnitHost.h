#pragma once

// The host side of the Audio Unit stand-in: loads the library, makes and opens one instance
// through an exported factory and reaches it only through the selectors, as an AU host does.

#include "au-standin/AudioUnitInterface.h"

#include <string>
#include <vector>

struct HostedParameter
{
    std::uint32_t index;
    AUStandInParameterInfo info;
};

class AudioUnitHost
{
public:
    // Throws std::runtime_error when the library, the factory or the instance cannot be had.
    AudioUnitHost (const std::string& libraryPath, const char* factoryName);
    ~AudioUnitHost();

    AudioUnitHost (const AudioUnitHost&) = delete;
    AudioUnitHost& operator= (const AudioUnitHost&) = delete;

    std::string name();
    std::vector<HostedParameter> parameters();

    // Values in the parameter's own units; text is turned into such a value by the plug-in.
    void setParameter (std::uint32_t index, float value);
    float valueFromText (std::uint32_t index, const std::string& text);

    void initialise (double sampleRate, std::uint32_t channels, std::uint32_t maximumFrames);
    void render (std::vector<float*>& channels, std::uint32_t frames);
    int latencySamples (double sampleRate);

private:
    template <typename Function>
    Function selector (std::int16_t id) const;

    void getProperty (std::uint32_t property, std::uint32_t scope, std::uint32_t element, void* data, std::uint32_t size);
    void setProperty (std::uint32_t property, std::uint32_t scope, const void* data, std::uint32_t size);

    AUStandInPlugInInterface* unit = nullptr;
    double renderedFrames = 0.0;
};
