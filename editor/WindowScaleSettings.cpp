/*
 * Keeps the window scale as text under one key, in a string map read from the framework's XML
 * properties format. The constructor settles which file is written, and `storeScale` formats the
 * clamped scale, marks it changed and restarts a 3 s timer. The timer and the destructor both go
 * through `save`, which leaves `changed` set when the write fails.
 */
#include "editor/WindowScaleSettings.h"

#include "engine/AtomicFileWriter.h"
#include "engine/RegularFileReader.h"

#include <cmath>
#include <optional>

namespace
{
// The one key this class reads and writes; other keys in a file are kept and written back as they
// were read.
const juce::String scaleKey ("sizeRatio");
constexpr int millisecondsBeforeSaving = 3000;

// The framework's XML properties format: a "PROPERTIES" element holding one "VALUE" element per key, with
// the key in "name" and the value in "val". Anything else in the file's place holds no keys.
juce::StringPairArray readProperties (const juce::File& file)
{
    // False makes key comparison case-sensitive, so "sizeratio" is a different key.
    juce::StringPairArray properties (false);
    const auto bytes = RegularFile::read (file, WindowScaleSettings::maxFileSize);

    if (! bytes.has_value())
        return properties;

    const auto text = juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize());

    // Entries with an empty name are skipped; when a name repeats, the later entry's value wins.
    if (const auto xml = juce::parseXMLIfTagMatches (text, "PROPERTIES"))
        for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (const auto name = value->getStringAttribute ("name"); name.isNotEmpty())
                properties.set (name, value->getStringAttribute ("val"));

    return properties;
}

bool writeProperties (const juce::File& file, const juce::StringPairArray& properties)
{
    juce::XmlElement document ("PROPERTIES");

    for (int i = 0; i < properties.size(); ++i)
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", properties.getAllKeys()[i]);
        value->setAttribute ("val", properties.getAllValues()[i]);
    }

    const auto text = document.toString();

    // The folder is created first; if that fails, no write is tried and the result is false.
    return file.getParentDirectory().createDirectory().wasOk()
        && AtomicFile::replace (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// The whole text must be one number; "large" or "0.5x" is not a scale, whatever its leading digits say.
std::optional<double> numberIn (const juce::String& storedText)
{
    // Surrounding spaces are allowed: " 1.5 " gives 1.5, while "0.5x" leaves `end` on the x and
    // gives nothing.
    const auto text = storedText.trim();
    auto end = text.getCharPointer();
    const auto number = juce::CharacterFunctions::readDoubleValue (end);

    if (text.isEmpty() || end == text.getCharPointer() || ! end.isEmpty())
        return std::nullopt;

    return number;
}

double withinLimits (double scale, const WindowScaleSettings::Limits& limits)
{
    // NaN compares false against both limits, so it is caught here; with limits 0.5 to 2, a scale
    // of 3 becomes 2.
    return std::isnan (scale) ? limits.fallback : juce::jlimit (limits.smallest, limits.largest, scale);
}
} // namespace

WindowScaleSettings::Files WindowScaleSettings::Files::of (juce::PropertiesFile::Options options)
{
    // `options` is a copy, so flipping this flag leaves the caller's options alone.
    options.commonToAllUsers = true;
    const auto machineWide = options.getDefaultFile();

    options.commonToAllUsers = false;
    return { machineWide, options.getDefaultFile() };
}

WindowScaleSettings::WindowScaleSettings (const Files& files, Limits scaleLimits)
    : limits (scaleLimits)
{
    const auto machineWideValues = readProperties (files.machineWide);

    // Even a missing machine-wide file is written here, as an empty PROPERTIES element, when its
    // folder allows it.
    if (writeProperties (files.machineWide, machineWideValues))
    {
        file = files.machineWide;
        values = machineWideValues;
    }
    else
    {
        file = files.user;
        values = readProperties (files.user);
        // Filled only on this path; with the machine-wide file in use, there is nothing to fall
        // back to.
        fallbackValues = machineWideValues;
    }
}

WindowScaleSettings::~WindowScaleSettings()
{
    if (changed)
        save();
}

double WindowScaleSettings::storedScale() const
{
    // A key in `values` wins even when its text is not a number; the result is then the limits'
    // fallback, not the machine-wide value.
    const auto& source = values.containsKey (scaleKey) ? values : fallbackValues;

    if (const auto scale = numberIn (source[scaleKey]))
        return withinLimits (*scale, limits);

    return limits.fallback;
}

void WindowScaleSettings::storeScale (double scale)
{
    const auto text = juce::var (withinLimits (scale, limits)).toString();

    // The same text as stored means no write, and a running timer is not restarted.
    if (values.containsKey (scaleKey) && values[scaleKey] == text)
        return;

    values.set (scaleKey, text);
    changed = true;
    startTimer (millisecondsBeforeSaving);
}

void WindowScaleSettings::timerCallback()
{
    save();
}

// A write that fails is tried again with the next change, or when this object goes.
void WindowScaleSettings::save()
{
    // Stopping here also covers a call from the destructor, so a pending write is not repeated by
    // the timer.
    stopTimer();
    changed = ! writeProperties (file, values);
}
