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
    std::vector<std::string> stepNames;  // for a switch or a choice, the plug-in's text for each step, lowest first
};

// Step "step" of a switch or a choice (numSteps > 1), in the parameter's own units.
float stepValue (const AUStandInParameterInfo& info, std::uint32_t step);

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

    // Values in the parameter's own units; the plug-in gives the text that it shows for such a value.
    void setParameter (std::uint32_t index, float value);
    std::string textFromValue (std::uint32_t index, float value);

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
