// The render tool run as a user runs it: through its command line, reading and writing real files.

#include "tools/render/WavFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Exit code stays -1 when popen fails or when the shell did not exit normally, so a test that
// expects 0 or 2 fails in those cases rather than passing on a default.
struct RunResult
{
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Wraps the argument in single quotes for the shell and turns each embedded quote into '\''
// (close, escaped quote, reopen), so "it's" becomes 'it'\''s' and "dswitcH power=1" reaches the
// tool as one argument, space included.
std::string quoted (const std::string& argument)
{
    std::string result = "'";
    for (const auto c : argument)
        result += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return result + "'";
}

// The timeout only guards against a tool that hangs (on a fifo, say); it is far beyond any normal run.
RunResult runRenderTool (const std::vector<std::string>& arguments)
{
    // coreutils timeout sends TERM after 120 seconds and KILL five seconds later, so a hung run
    // ends and the test fails instead of blocking the suite.
    std::string command = "timeout -k 5 120 " + quoted (VIVIRUZ3_RENDER_TOOL);
    for (const auto& argument : arguments)
        command += " " + quoted (argument);
    // Merging stderr into the pipe lets refusal messages and the "set:" and "latency:" lines be
    // searched in one string.
    command += " 2>&1";

    RunResult result;
    auto* pipe = popen (command.c_str(), "r");
    if (pipe == nullptr)
        return result;

    char buffer[512];
    // fgets reads at most 511 characters per call; longer lines arrive in pieces that are appended
    // unchanged, so the output is kept whole.
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
        result.output += buffer;

    // pclose gives the wait status of the shell; WEXITSTATUS is read only when it exited normally.
    const auto status = pclose (pipe);
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return result;
}

// Returns the number from the first "latency: N samples" line, or -1 when none was printed, so
// tests expecting 0 or more fail when the line is missing.
int printedLatency (const std::string& output)
{
    std::smatch match;
    return std::regex_search (output, match, std::regex ("latency: (-?[0-9]+) samples")) ? std::stoi (match[1]) : -1;
}

// A 16-bit PCM file written byte by byte, independent of the tool's own writer.
void writePcm16 (const std::string& path, const std::vector<std::int16_t>& interleaved, int channels, std::uint32_t sampleRate)
{
    // Two bytes per 16-bit sample; 1000 mono samples give 2000 data bytes.
    const auto dataSize = (std::uint32_t) (interleaved.size() * 2);
    std::string bytes = "RIFF";
    const auto put = [&bytes] (std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
    };

    // The RIFF size counts everything after its own 8-byte header: "WAVE" (4), the fmt chunk (8 +
    // 16) and the data header (8) make 36, so 2000 data bytes give 2036.
    put (36 + dataSize, 4);
    bytes += "WAVEfmt ";
    // fmt chunk of 16 bytes: format 1 (PCM), channels, rate, byte rate, block align and 16 bits;
    // at 44100 Hz mono the byte rate is 88200 and the block align 2.
    put (16, 4);
    put (1, 2);
    put ((std::uint32_t) channels, 2);
    put (sampleRate, 4);
    put (sampleRate * (std::uint32_t) channels * 2, 4);
    put ((std::uint32_t) (channels * 2), 2);
    put (16, 2);
    bytes += "data";
    put (dataSize, 4);
    // Each sample goes out little-endian through its unsigned bit pattern, so -32768 becomes the
    // bytes 00 80.
    for (const auto sample : interleaved)
        put ((std::uint16_t) sample, 2);

    // The temporary stream closes at the end of this statement, so the file is flushed before the
    // tool reads it.
    std::ofstream (path, std::ios::binary).write (bytes.data(), (std::streamsize) bytes.size());
}

class RenderToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All files of a test go into a render folder under HOME, created when absent; names
        // repeat across tests, so later writes replace earlier files.
        folder = std::filesystem::path (std::getenv ("HOME")) / "render";
        std::filesystem::create_directories (folder);
    }

    std::string file (const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};
} // namespace

TEST_F (RenderToolTest, RendersTheDemoSignalAndReportsLatencyAndPeak)
{
    const auto output = file ("demo.wav");
    // The drive switch's ID holds a space and the oversampling value is given by its name.
    const auto run = runRenderTool ({ "--output", output, "knob6=4.5", "knob16=1.5", "dswitcH power=1", "os=2x" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The name 2x is applied as its step index 1.
    EXPECT_NE (run.output.find ("set: \"os\" (OverSampling) = 1"), std::string::npos) << run.output;
    EXPECT_GT (printedLatency (run.output), 0) << "2x oversampling delays the signal\n" << run.output;
    EXPECT_TRUE (std::regex_search (run.output, std::regex ("peak: -?[0-9]+\\.[0-9]{2} dBFS"))) << run.output;

    ASSERT_TRUE (std::filesystem::exists (output));
    const auto rendered = readWavFile (output);
    EXPECT_EQ (rendered.sampleRate, 48000.0);
    ASSERT_EQ (rendered.channels.size(), 2u);
    // With no input the tool renders four seconds of stereo at 48000 Hz, which is 192000 frames.
    EXPECT_EQ (rendered.numFrames(), 4u * 48000u);
}

// With the power switch off the plug-in passes audio untouched, so what comes out is what the tool read.
TEST_F (RenderToolTest, PassesA16BitMonoFileThroughUntouchedWithPowerOff)
{
    std::vector<std::int16_t> samples;
    // Sample i is (i * 97) % 65536 - 32768: i = 0 gives -32768, i = 1 gives -32671, and i = 676
    // wraps to 36 - 32768 = -32732, so values spread over the 16-bit range.
    for (int i = 0; i < 1000; ++i)
        samples.push_back ((std::int16_t) ((i * 97) % 65536 - 32768));

    const auto input = file ("pcm16.wav");
    const auto output = file ("pcm16-out.wav");
    writePcm16 (input, samples, 1, 44100);

    // Ten blocks of 100 frames, with the power switch set by its name off.
    const auto run = runRenderTool ({ "-i", input, "-o", output, "--block", "100", "poweR power=off" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (printedLatency (run.output), 0) << run.output;

    const auto rendered = readWavFile (output);
    EXPECT_EQ (rendered.sampleRate, 44100.0);
    ASSERT_EQ (rendered.channels.size(), 1u);
    ASSERT_EQ (rendered.numFrames(), samples.size());
    // Dividing by 32768, a power of two, is exact in float, so the comparison can be exact: -32768
    // reads back as -1.0f.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ (rendered.channels[0][i], (float) samples[i] / 32768.0f) << "frame " << i;
}

TEST_F (RenderToolTest, EitherFactoryGivesTheSameResult)
{
    const auto viaPrefix = file ("prefix.wav");
    const auto viaJuce = file ("juce.wav");
    // The same setting rendered through the default entry and through the one named JuceAUFactory
    // must give identical samples.
    ASSERT_EQ (runRenderTool ({ "-o", viaPrefix, "knob5=3" }).exitCode, 0);
    ASSERT_EQ (runRenderTool ({ "-o", viaJuce, "knob5=3", "--entry", "JuceAUFactory" }).exitCode, 0);

    EXPECT_EQ (readWavFile (viaPrefix).channels, readWavFile (viaJuce).channels);
}

TEST_F (RenderToolTest, HelpDescribesTheCommandLine)
{
    const auto run = runRenderTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    // Each long option and the ID=VALUE form must appear somewhere in the help text.
    for (const auto* option : { "--input", "--output", "--plugin", "--block", "--entry", "--list", "ID=VALUE" })
        EXPECT_NE (run.output.find (option), std::string::npos) << option;
}

//==============================================================================
// Mistakes on the command line stop the tool with a message and write nothing.
struct BadCommandLine
{
    // Arguments that follow the --output that the test puts first.
    std::vector<std::string> arguments;
    // 2 for mistakes in the command line, 1 for a library that cannot be loaded.
    int exitCode;
    const char* message;
};

class RenderToolRefusalTest : public RenderToolTest, public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P (RenderToolRefusalTest, ExitsWithAMessage)
{
    const auto output = file ("refused.wav");
    auto arguments = GetParam().arguments;
    // Putting --output first means every refusal is checked for leaving no file behind at a known
    // path.
    arguments.insert (arguments.begin(), { "--output", output });

    const auto run = runRenderTool (arguments);
    EXPECT_EQ (run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_NE (run.output.find (GetParam().message), std::string::npos) << run.output;
    EXPECT_FALSE (std::filesystem::exists (output));
}

// "poweR  power" with two spaces is refused even though the parameter's printed name has two
// spaces: an ID must match exactly.
INSTANTIATE_TEST_SUITE_P (Cases, RenderToolRefusalTest, ::testing::Values (
    BadCommandLine { { "bogus=1" },                      2, "no parameter has the ID \"bogus\"" },
    BadCommandLine { { "poweR  power=1" },               2, "no parameter has the ID" },
    BadCommandLine { { "knob6=40" },                     2, "takes values from -10 to 10" },
    BadCommandLine { { "--block", "0" },                 2, "block size" },
    BadCommandLine { { "--entry", "createPluginFilter" }, 2, "the entry must be" },
    BadCommandLine { { "--frobnicate" },                 2, "unknown argument" },
    BadCommandLine { { "--input", "/nonexistent/in.wav" }, 2, "cannot open" },
    BadCommandLine { { "--plugin", "/nonexistent/lib.so" }, 1, "cannot load" }));

//==============================================================================
// A value is a whole number text within the parameter's range (a step of it, for a switch or a choice), or a
// name that the parameter gives one of its steps. Anything else would be read by the plug-in as some other value.
struct BadValue
{
    const char* setting;
    const char* message;

    // Lets gtest print the setting itself when a row fails.
    friend std::ostream& operator<< (std::ostream& out, const BadValue& row) { return out << row.setting; }
};

class RenderToolBadValueTest : public RenderToolTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P (RenderToolBadValueTest, IsRefusedWithWhatTheParameterTakes)
{
    const auto output = file ("bad-value.wav");
    const auto run = runRenderTool ({ "--output", output, GetParam().setting });

    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_NE (run.output.find (GetParam().message), std::string::npos) << run.output;
    // No "set:" line may appear, so the value must be checked before any parameter is changed.
    EXPECT_EQ (run.output.find ("set: "), std::string::npos) << "nothing may be set before the refusal\n" << run.output;
    EXPECT_FALSE (std::filesystem::exists (output));
}

// The high band's range, quoted in the message for every refused form of its value.
constexpr const char* highBandTakes = "\"knob3\" takes values from 600 to 8000";
constexpr const char* oversamplingTakes = "\"os\" takes 0, 1, 2, 3 or the names off, 2x, 4x, 8x";
constexpr const char* driveTakes = "\"dswitcH power\" takes 0, 1 or the names Off, On";

// Refused forms: empty, surrounding spaces, hex, nan, inf, 1e40 beyond float, values just outside
// the range such as 599.9 and 8000.5, suffixes and doubled signs; for steps, 4 past the last index
// 3 and 1.5 between steps.
INSTANTIATE_TEST_SUITE_P (Table, RenderToolBadValueTest, ::testing::Values (
    BadValue { "knob3=abc",               highBandTakes },
    BadValue { "knob3=1.5k",              highBandTakes },
    BadValue { "knob3=",                  highBandTakes },
    BadValue { "knob3= 1000",             highBandTakes },
    BadValue { "knob3=1000 ",             highBandTakes },
    BadValue { "knob3=0x3e8",             highBandTakes },
    BadValue { "knob3=nan",               highBandTakes },
    BadValue { "knob3=inf",               highBandTakes },
    BadValue { "knob3=1e40",              highBandTakes },
    BadValue { "knob3=599.9",             highBandTakes },
    BadValue { "knob3=8000.5",            highBandTakes },
    BadValue { "knob3=++1000",            highBandTakes },
    BadValue { "knob6=4.5dB",             "\"knob6\" takes values from -10 to 10" },
    BadValue { "os=16x",                  oversamplingTakes },
    BadValue { "os=4",                    oversamplingTakes },
    BadValue { "os=-1",                   oversamplingTakes },
    BadValue { "os=1.5",                  oversamplingTakes },
    BadValue { "os=2x ",                  oversamplingTakes },
    BadValue { "os=",                     oversamplingTakes },
    BadValue { "dswitcH power=maybe",     driveTakes },
    BadValue { "dswitcH power=2",         driveTakes },
    BadValue { "dswitcH power=0.5",       driveTakes },
    BadValue { "dswitcH power=onn",       driveTakes },
    BadValue { "dswitcH power=",          driveTakes }));

// Values that must keep working, with the value the plug-in is given for each.
struct GoodValue
{
    const char* setting;
    const char* printed;

    friend std::ostream& operator<< (std::ostream& out, const GoodValue& row) { return out << row.setting; }
};

class RenderToolGoodValueTest : public RenderToolTest, public ::testing::WithParamInterface<GoodValue> {};

TEST_P (RenderToolGoodValueTest, IsSet)
{
    const auto output = file ("good-value.wav");
    const auto run = runRenderTool ({ "--output", output, GetParam().setting });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_NE (run.output.find (GetParam().printed), std::string::npos) << run.output;
    EXPECT_TRUE (std::filesystem::exists (output));
}

// Accepted forms: names in any case (2X, OFF, On), a whole-number step written as 3.0, an exponent
// (8e3), a leading sign (+10) and a missing leading digit (.5).
INSTANTIATE_TEST_SUITE_P (Table, RenderToolGoodValueTest, ::testing::Values (
    GoodValue { "os=8x",              "set: \"os\" (OverSampling) = 3" },
    GoodValue { "os=off",             "set: \"os\" (OverSampling) = 0" },
    GoodValue { "os=2X",              "set: \"os\" (OverSampling) = 1" },
    GoodValue { "os=2",               "set: \"os\" (OverSampling) = 2" },
    GoodValue { "os=3.0",             "set: \"os\" (OverSampling) = 3" },
    GoodValue { "knob6=4.5",          "set: \"knob6\" (MBandGain) = 4.5" },
    GoodValue { "knob6=-10",          "set: \"knob6\" (MBandGain) = -10" },
    GoodValue { "knob6=+10",          "set: \"knob6\" (MBandGain) = 10" },
    GoodValue { "knob9=0.1",          "set: \"knob9\" (LBandQ) = 0.1" },
    GoodValue { "knob3=8e3",          "set: \"knob3\" (HBandFreq) = 8000" },
    GoodValue { "knob3=600",          "set: \"knob3\" (HBandFreq) = 600" },
    GoodValue { "knob15=.5",          "set: \"knob15\" (Dry/Wet) = 0.5" },
    GoodValue { "dswitcH power=1",    "set: \"dswitcH power\" (dswitcH Power) = 1" },
    GoodValue { "dswitcH power=0",    "set: \"dswitcH power\" (dswitcH Power) = 0" },
    GoodValue { "dswitcH power=on",   "set: \"dswitcH power\" (dswitcH Power) = 1" },
    GoodValue { "dswitcH power=On",   "set: \"dswitcH power\" (dswitcH Power) = 1" },
    GoodValue { "poweR power=OFF",    "set: \"poweR power\" (poweR  Power) = 0" }));

//==============================================================================
// The input is opened only when it is a regular file, without blocking, and a file larger than any WAV file can be
// is refused unread.
// A 16-bit stereo PCM file whose data chunk holds dataBytes of silence, without writing them (a sparse file).
void writeSparsePcm16Stereo (const std::filesystem::path& path, std::uint32_t dataBytes)
{
    // Same header layout as writePcm16, fixed at two channels and 48000 Hz: byte rate 192000 and
    // block align 4.
    std::string header = "RIFF";
    const auto put = [&header] (std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            header.push_back ((char) ((value >> (8 * i)) & 0xff));
    };
    put (36 + dataBytes, 4);
    header += "WAVEfmt ";
    put (16, 4);
    put (1, 2);          // PCM
    put (2, 2);          // channels
    put (48000, 4);
    put (48000 * 4, 4);
    put (4, 2);
    put (16, 2);
    header += "data";
    put (dataBytes, 4);

    std::ofstream (path, std::ios::binary).write (header.data(), (std::streamsize) header.size());
    // Extending the file fills the data with zeros, usually without writing them to disk, so a 2
    // GiB data chunk is cheap to create.
    std::filesystem::resize_file (path, header.size() + dataBytes);
}

struct BadInput
{
    const char* name;
    // Builds the bad input at the given path.
    std::function<void (const std::filesystem::path&)> make;
    const char* message;

    friend std::ostream& operator<< (std::ostream& out, const BadInput& row) { return out << row.name; }
};

class RenderToolBadInputTest : public RenderToolTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P (RenderToolBadInputTest, IsRefusedPromptlyWithoutOutput)
{
    const auto input = folder / GetParam().name;
    // A leftover from an earlier run would make mkfifo or create_symlink fail, so the path is
    // cleared first.
    std::filesystem::remove_all (input);
    GetParam().make (input);

    const auto output = file ("bad-input.wav");
    const auto run = runRenderTool ({ "--input", input.string(), "--output", output });

    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_NE (run.output.find (GetParam().message), std::string::npos) << run.output;
    EXPECT_FALSE (std::filesystem::exists (output));
    std::filesystem::remove_all (input);
}

// A fifo, a link to the /dev/zero device and a folder are refused as not regular files; a link to
// a missing target cannot be opened.
INSTANTIATE_TEST_SUITE_P (Table, RenderToolBadInputTest, ::testing::Values (
    BadInput { "fifo.wav", [] (const auto& path) { ASSERT_EQ (mkfifo (path.c_str(), 0600), 0); }, "is not a regular file" },
    BadInput { "zero.wav", [] (const auto& path) { std::filesystem::create_symlink ("/dev/zero", path); },
               "is not a regular file" },
    BadInput { "folder.wav", [] (const auto& path) { std::filesystem::create_directory (path); }, "is not a regular file" },
    BadInput { "dangling.wav", [] (const auto& path) { std::filesystem::create_symlink (path.string() + "-gone", path); },
               "cannot open" },
    // A sparse file one byte past the largest that RIFF's 32-bit sizes allow.
    BadInput { "huge.wav", [] (const auto& path)
               {
                   std::ofstream (path).put ('R');
                   // 4294967304 is 2^32 + 8: a RIFF size field tops out at 4294967295, plus the
                   // 8-byte header makes 4294967303 the largest file, and this is one byte more.
                   std::filesystem::resize_file (path, 4294967304u);
               },
               "larger than 4294967303 bytes" },
    // 16-bit stereo whose render, as 32-bit float, needs more than the 4 GiB that RIFF's sizes can count.
    BadInput { "long.wav", [] (const auto& path) { writeSparsePcm16Stereo (path, 0x80000000u); },
               "too long; its render would not fit" },
    // Rates that the plug-in does not serve, up to the largest a header can claim.
    BadInput { "rate-0.wav", [] (const auto& path) { writePcm16 (path, { 0, 0 }, 1, 0); },
               "sample rate 0 Hz is outside 1000 to 768000 Hz" },
    BadInput { "rate-999.wav", [] (const auto& path) { writePcm16 (path, { 0, 0 }, 1, 999); },
               "sample rate 999 Hz is outside 1000 to 768000 Hz" },
    BadInput { "rate-768001.wav", [] (const auto& path) { writePcm16 (path, { 0, 0 }, 2, 768001); },
               "sample rate 768001 Hz is outside 1000 to 768000 Hz" },
    BadInput { "rate-4294967295.wav", [] (const auto& path) { writePcm16 (path, { 0, 0 }, 2, 0xffffffffu); },
               "sample rate 4294967295 Hz is outside 1000 to 768000 Hz" }));

// The lowest and the highest rate served still render.
class RenderToolRateTest : public RenderToolTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P (RenderToolRateTest, RendersAFileAtThatRate)
{
    const auto input = file ("rate.wav");
    const auto output = file ("rate-out.wav");
    // 2000 interleaved samples at two channels make 1000 frames.
    writePcm16 (input, std::vector<std::int16_t> (2000, 1000), 2, GetParam());

    // 1000 frames in blocks of 16 are 62 full blocks and a last one of 8.
    const auto run = runRenderTool ({ "-i", input, "-o", output, "--block", "16" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto rendered = readWavFile (output);
    EXPECT_EQ (rendered.sampleRate, (double) GetParam());
    EXPECT_EQ (rendered.numFrames(), 1000u);
}

// The lowest and the highest rates the refusal messages allow.
INSTANTIATE_TEST_SUITE_P (Edges, RenderToolRateTest, ::testing::Values (1000u, 768000u));

// A library the user names is checked as well: opening a fifo would block.
TEST_F (RenderToolTest, PluginThatIsNotARegularFileIsRefusedPromptly)
{
    const auto plugin = folder / "fifo.so";
    // Clears a fifo left by an earlier run, since mkfifo fails on an existing path.
    std::filesystem::remove (plugin);
    ASSERT_EQ (mkfifo (plugin.c_str(), 0600), 0);

    const auto output = file ("fifo-plugin.wav");
    const auto run = runRenderTool ({ "--plugin", plugin.string(), "--output", output });

    // Exit 2, a refusal of the command line, and not the 1 that a library that cannot be loaded
    // gives.
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_NE (run.output.find ("is not a regular file"), std::string::npos) << run.output;
    EXPECT_FALSE (std::filesystem::exists (output));
    std::filesystem::remove (plugin);
}
