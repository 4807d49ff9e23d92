/*
 * A table of each parameter as a host should list it: ID, shown name, kind, range and defaults.
 * Rows are in index order. Tests compare a hosted instance row by row. They use valueTexts to
 * check that a switch or choice shows each text at the normalised position index / (count − 1): 0
 * and 1 for a toggle, and 0, 1/3, 2/3 and 1 for the four choices.
 */
#pragma once

#include <ostream>
#include <vector>

// The host's view of the parameter table, in index order, in the parameters' own units.
namespace HostParameters
{
// A knob has a continuous range, a toggle the two values 0 and 1, and a choice the options 0 to 3.
enum class Kind { knob, toggle, choice };

struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    // The bounds and the default, all in the parameter's own units.
    float start, end, defaultValue;
    float normalisedDefault;  // on the parameter's own, possibly skewed, range
};

// The gain knobs are skewed, so their normalised default is not linear. Input Gain has range
// −12..12 and default 0, which would be 0.5 if linear but is 0.287. HBandFreq's 0.054 is linear:
// (1000 − 600) / 7400.
inline const Row parameterTable[] = {
    { "knob13",           "Input Gain",       Kind::knob,   -12.0f,    12.0f,     0.0f, 0.287f },
    { "knob14",           "Output Gain",      Kind::knob,   -12.0f,    12.0f,     0.0f, 0.287f },
    { "knob15",           "Dry/Wet",          Kind::knob,     0.0f,   100.0f,   100.0f, 1.0f },
    { "knob1",            "LBandFreq",        Kind::knob,    50.0f,   200.0f,    50.0f, 0.0f },
    { "knob2",            "MBandFreq",        Kind::knob,   100.0f,   820.0f,   100.0f, 0.0f },
    { "knob3",            "HBandFreq",        Kind::knob,   600.0f,  8000.0f,  1000.0f, 0.054f },
    { "knob4",            "AirBandFreq",      Kind::knob,  5000.0f, 16000.0f,  8000.0f, 0.273f },
    { "knob5",            "LBandGain",        Kind::knob,   -10.0f,    10.0f,     0.0f, 0.5f },
    { "knob6",            "MBandGain",        Kind::knob,   -10.0f,    10.0f,     0.0f, 0.5f },
    { "knob7",            "HBandGain",        Kind::knob,   -10.0f,    10.0f,     0.0f, 0.5f },
    { "knob8",            "AirBandGain",      Kind::knob,   -10.0f,    10.0f,     0.0f, 0.5f },
    { "knob9",            "LBandQ",           Kind::knob,     0.1f,     2.0f,     0.1f, 0.0f },
    { "knob10",           "MBandQ",           Kind::knob,     0.1f,     2.0f,     0.1f, 0.0f },
    { "knob11",           "HBandQ",           Kind::knob,     0.1f,     2.0f,     0.1f, 0.0f },
    { "knob12",           "LoFreq Cut",       Kind::knob,    30.0f,    80.0f,    30.0f, 0.0f },
    { "knob16",           "Heat",             Kind::knob,     1.0f,     2.0f,     1.0f, 0.0f },
    { "poweR power",      "poweR  Power",     Kind::toggle,   0.0f,     1.0f,     1.0f, 1.0f },
    { "driveType power",  "driveType Power",  Kind::toggle,   0.0f,     1.0f,     0.0f, 0.0f },
    { "prePost power",    "prePost Power",    Kind::toggle,   0.0f,     1.0f,     1.0f, 1.0f },
    { "dswitcH power",    "dswitcH Power",    Kind::toggle,   0.0f,     1.0f,     0.0f, 0.0f },
    { "lcutswitcH power", "lcutswitcH Power", Kind::toggle,   0.0f,     1.0f,     0.0f, 0.0f },
    { "lswitcH power",    "lwitcH Power",     Kind::toggle,   0.0f,     1.0f,     1.0f, 1.0f },
    { "mswitcH power",    "mswitcH Power",    Kind::toggle,   0.0f,     1.0f,     1.0f, 1.0f },
    { "hswitcH power",    "hswitcH Power",    Kind::toggle,   0.0f,     1.0f,     1.0f, 1.0f },
    { "aswitcH power",    "aswitcH Power",    Kind::toggle,   0.0f,     1.0f,     1.0f, 1.0f },
    { "os",               "OverSampling",     Kind::choice,   0.0f,     3.0f,     0.0f, 0.0f },
};

// Makes gtest print a row as its ID in test names and failure messages.
inline void PrintTo (const Row& row, std::ostream* stream) { *stream << row.id; }

// The texts a host shows for the values 0, 1, ... of a switch or a choice; none for a knob.
inline std::vector<const char*> valueTexts (Kind kind)
{
    switch (kind)
    {
        case Kind::toggle: return { "Off", "On" };
        // The four texts match the choice's range 0 to 3, in index order.
        case Kind::choice: return { "off", "2x", "4x", "8x" };
        case Kind::knob:   break;
    }

    // A knob has no value texts; callers skip a row when the list is empty.
    return {};
}
} // namespace HostParameters
