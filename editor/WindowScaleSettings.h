#pragma once

#include <JuceHeader.h>

// The window's scale (its width over the design width), shared by every instance on the machine through the
// framework's properties files: the machine-wide one when it can be written, else the user's, whose reads
// fall back to the machine-wide one. The files stay in the framework's XML format, but are read and written
// the way preset files are, since a pipe or a device in their place must not stall the window.
class WindowScaleSettings : private juce::Timer
{
public:
    struct Files
    {
        juce::File machineWide, user;

        // Where the framework keeps the two files for these options.
        static Files of (juce::PropertiesFile::Options options);
    };

    // The scales that the window accepts, and the one it opens at when nothing usable is stored.
    struct Limits
    {
        double smallest, largest, fallback;
    };

    // Reads both files, and learns whether the machine-wide one can be written by writing it, as the
    // framework does.
    WindowScaleSettings (const Files& files, Limits limits);

    // Writes a change that is still waiting.
    ~WindowScaleSettings() override;

    // The stored scale within the limits; the fallback when none is stored or it is not a number.
    double storedScale() const;

    // Keeps the scale within the limits; a change is written a few seconds after the last one, or when this
    // object goes.
    void storeScale (double scale);

    // Larger than a settings file can sensibly be; a larger one reads as holding nothing.
    static constexpr juce::int64 maxFileSize = 64 * 1024;

private:
    void timerCallback() override;
    void save();

    const Limits limits;
    juce::File file;
    juce::StringPairArray values, fallbackValues;
    bool changed = false;

    JUCE_DECLARE_NON_COPYABLE (WindowScaleSettings)
};
