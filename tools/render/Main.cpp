// viviruz3_render: runs a WAV file (or a demo signal) through Viviruz3 the way an Audio Unit host
// does, loading the stand-in library and going through its exported factory and selectors.

#include "tools/render/AudioUnitHost.h"
#include "tools/render/DemoSignal.h"
#include "tools/render/ParameterText.h"
#include "tools/render/RegularFile.h"
#include "tools/render/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The file name looked for beside the running program when no --plugin is given.
constexpr const char* libraryName = "libViviruz3AU.so";

const char* const usage =
    "Usage: viviruz3_render [options] [ID=VALUE ...]\n"
    "\n"
    "Renders audio through Viviruz3, loaded from its Audio Unit stand-in library through the exported\n"
    "factory as a host loads it, writes the result and prints the latency and the output peak.\n"
    "\n"
    "Options:\n"
    "  -i, --input FILE    WAV file to process: 16- or 24-bit PCM or 32-bit float, mono or stereo,\n"
    "                      at 1 kHz to 768 kHz.\n"
    "                      Without it, a 4-second demo signal is used (a chord with drum-like hits,\n"
    "                      48 kHz stereo).\n"
    "  -o, --output FILE   where to write the result, as 32-bit float WAV (default: viviruz3-render.wav)\n"
    "  -p, --plugin FILE   the stand-in library (default: libViviruz3AU.so next to this program,\n"
    "                      else the one in the build tree)\n"
    "  -b, --block N       frames per render call, as a host's buffer size (default: 512)\n"
    "  -e, --entry NAME    factory to call: Viviruz3AUFactory (default) or JuceAUFactory\n"
    "  -l, --list          print the parameters (index, ID, name, range, default) and exit\n"
    "  -h, --help          print this text and exit\n"
    "\n"
    "Parameters are set by ID before the plug-in is initialised: ID=VALUE, a number within the\n"
    "parameter's range in its own units (dB, Hz, percent, 0 or 1 for a switch, 0 to 3 for \"os\"),\n"
    "or the plug-in's own name for a switch or choice value, in any letter case (os=4x,\n"
    "\"dswitcH power=on\"). Any other value is refused. Quote IDs that contain a space. Example:\n"
    "  viviruz3_render --output out.wav knob6=4.5 knob16=1.5 \"dswitcH power=1\" os=2\n";

struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Options
{
    // The values set here are what run() uses for any flag that is absent.
    std::string input, output = "viviruz3-render.wav", plugin, entry = "Viviruz3AUFactory";
    std::uint32_t blockSize = 512;
    bool list = false, help = false;
    // Pairs of ID and value text in command-line order. They stay unchecked until resolveSettings
    // matches them against the plug-in's parameters.
    std::vector<std::pair<std::string, std::string>> parameters;
};

Options parseCommandLine (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Takes the next argument as this flag's value and moves i past it, so the loop never
        // reads that value as a flag. A flag in last place throws.
        const auto value = [&]() -> std::string
        {
            if (i + 1 >= argc)
                throw UsageError (argument + " needs a value");
            return argv[++i];
        };

        if (argument == "-h" || argument == "--help")            options.help = true;
        else if (argument == "-l" || argument == "--list")       options.list = true;
        else if (argument == "-i" || argument == "--input")      options.input = value();
        else if (argument == "-o" || argument == "--output")     options.output = value();
        else if (argument == "-p" || argument == "--plugin")     options.plugin = value();
        else if (argument == "-e" || argument == "--entry")      options.entry = value();
        else if (argument == "-b" || argument == "--block")
        {
            const auto text = value();
            char* end = nullptr;
            const auto frames = std::strtol (text.c_str(), &end, 10);
            // The whole text must parse: "512k" stops at k and an empty text stops at once, so
            // both are refused. Anything outside 1 to 65536 is also refused, including the value
            // strtol clamps to on overflow.
            if (end == text.c_str() || *end != '\0' || frames < 1 || frames > 65536)
                throw UsageError ("block size must be a whole number from 1 to 65536, not " + text);
            options.blockSize = (std::uint32_t) frames;
        }
        else if (const auto equals = argument.find ('='); equals != std::string::npos && argument[0] != '-')
            options.parameters.emplace_back (argument.substr (0, equals), argument.substr (equals + 1));
        else
            throw UsageError ("unknown argument " + argument);
    }

    // The entry is checked only after the loop, so the last -e given is the one used and
    // validated.
    if (options.entry != "Viviruz3AUFactory" && options.entry != "JuceAUFactory")
        throw UsageError ("the entry must be Viviruz3AUFactory or JuceAUFactory, not " + options.entry);

    return options;
}

std::string defaultLibraryPath()
{
    std::error_code error;
    // /proc/self/exe resolves to the running program. Any error, or no library beside it, falls
    // through to the path built into the program.
    const auto beside = std::filesystem::read_symlink ("/proc/self/exe", error).parent_path() / libraryName;
    if (! error && std::filesystem::exists (beside, error))
        return beside.string();

    return VIVIRUZ3_AU_LIBRARY_BUILD_PATH;
}

void listParameters (const std::vector<HostedParameter>& parameters)
{
    // IDs are printed in quotes because they may contain spaces.
    for (const auto& p : parameters)
        std::printf ("%2u  %-18s %-17s %g .. %g, default %g\n", p.index, ("\"" + std::string (p.info.identifier) + "\"").c_str(),
                     p.info.name, (double) p.info.minValue, (double) p.info.maxValue, (double) p.info.defaultValue);
}

struct Setting
{
    // Refers into the vector returned by host.parameters(), which must outlive every Setting. In
    // run() both live until it returns.
    const HostedParameter& parameter;
    float value;
};

// Every value is checked before anything is read, set or written.
std::vector<Setting> resolveSettings (const std::vector<HostedParameter>& parameters,
                                      const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<Setting> resolved;

    for (const auto& [id, text] : settings)
    {
        // The ID must match exactly, letter case included. If two parameters share an ID, the
        // first one wins.
        const auto found = std::find_if (parameters.begin(), parameters.end(),
                                         [&id = id] (const HostedParameter& p) { return id == p.info.identifier; });
        if (found == parameters.end())
            throw UsageError ("no parameter has the ID \"" + id + "\" (see --list)");

        const auto value = parameterValueFromText (*found, text);
        if (! value)
            throw UsageError ("\"" + id + "\" takes " + describeAcceptedValues (*found) + ", not \"" + text + "\"");

        // Settings are applied later in this same order, so an ID given twice ends at its last
        // value.
        resolved.push_back ({ *found, *value });
    }

    return resolved;
}

void applySettings (AudioUnitHost& host, const std::vector<Setting>& settings)
{
    for (const auto& [parameter, value] : settings)
    {
        host.setParameter (parameter.index, value);
        std::printf ("set: \"%s\" (%s) = %g\n", parameter.info.identifier, parameter.info.name, (double) value);
    }
}

void render (AudioUnitHost& host, AudioData& audio, std::uint32_t blockSize)
{
    const auto frames = audio.numFrames();
    std::vector<float*> pointers (audio.channels.size());

    // Splits the audio into host-sized blocks: 1000 frames at 512 become one block of 512 and one
    // of 488. Each block points every channel at its own start, and the same arrays later go to
    // writeWavFile.
    for (std::size_t start = 0; start < frames; start += blockSize)
    {
        const auto length = (std::uint32_t) std::min<std::size_t> (blockSize, frames - start);
        for (std::size_t channel = 0; channel < pointers.size(); ++channel)
            pointers[channel] = audio.channels[channel].data() + start;
        host.render (pointers, length);
    }
}

std::string peakText (const AudioData& audio)
{
    float peak = 0.0f;
    for (const auto& channel : audio.channels)
        for (const auto sample : channel)
            peak = std::max (peak, std::abs (sample));

    // Silence or an empty signal would need log10 of zero, so it is reported as -inf. Otherwise a
    // peak of 0.5 prints -6.02 dBFS.
    if (peak <= 0.0f)
        return "-inf dBFS";

    char text[32];
    std::snprintf (text, sizeof (text), "%.2f dBFS", 20.0 * std::log10 ((double) peak));
    return text;
}

int run (const Options& options)
{
    const auto libraryPath = options.plugin.empty() ? defaultLibraryPath() : options.plugin;
    // The path is checked before the library is loaded.
    refuseIfNotRegularFile (libraryPath);
    AudioUnitHost host (libraryPath, options.entry.c_str());
    // Parameters are read before any audio is touched, so --list needs no input and settings can
    // be checked first.
    const auto parameters = host.parameters();

    if (options.list)
    {
        listParameters (parameters);
        return 0;
    }

    // Settings are resolved before the input is read, so a bad ID or value fails before the WAV
    // file is opened.
    const auto settings = resolveSettings (parameters, options.parameters);
    auto audio = options.input.empty() ? makeDemoSignal() : readWavFile (options.input);
    std::printf ("plug-in: %s (%s, %s)\n", host.name().c_str(), libraryPath.c_str(), options.entry.c_str());
    std::printf ("input: %s, %g Hz, %zu channel%s, %zu frames\n", options.input.empty() ? "demo signal" : options.input.c_str(),
                 audio.sampleRate, audio.channels.size(), audio.channels.size() == 1 ? "" : "s", audio.numFrames());

    // Parameters are set before initialise, as the usage text says. The block size is also the
    // maximum frames per slice, and no render block exceeds it.
    applySettings (host, settings);
    host.initialise (audio.sampleRate, (std::uint32_t) audio.channels.size(), options.blockSize);
    render (host, audio, options.blockSize);

    // Latency is read after rendering, at the input's own sample rate.
    std::printf ("latency: %d samples\n", host.latencySamples (audio.sampleRate));
    std::printf ("peak: %s\n", peakText (audio).c_str());

    // The output is written last, so any earlier failure writes nothing.
    writeWavFile (options.output, audio);
    std::printf ("output: %s\n", options.output.c_str());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    try
    {
        // --help counts only after the whole command line parses, so a bad argument beside it
        // still reports an error.
        const auto options = parseCommandLine (argc, argv);
        if (options.help)
        {
            std::fputs (usage, stdout);
            return 0;
        }

        return run (options);
    }
    catch (const UsageError& error)
    {
        // Usage errors and refused files exit with 2, and only usage errors add the hint to use
        // --help.
        std::fprintf (stderr, "viviruz3_render: %s\nTry viviruz3_render --help.\n", error.what());
        return 2;
    }
    catch (const FileRefused& error)
    {
        std::fprintf (stderr, "viviruz3_render: %s\n", error.what());
        return 2;
    }
    catch (const std::exception& error)
    {
        // Everything else, including failed statuses from the plug-in, exits with 1. UsageError is
        // caught first because it is also a std::exception.
        std::fprintf (stderr, "viviruz3_render: %s\n", error.what());
        return 1;
    }
}
