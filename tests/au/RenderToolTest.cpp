// The render tool run as a user runs it: through its command line, reading and writing real files.

#include "tools/render/WavFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
struct RunResult
{
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

std::string quoted (const std::string& argument)
{
    std::string result = "'";
    for (const auto c : argument)
        result += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return result + "'";
}

RunResult runRenderTool (const std::vector<std::string>& arguments)
{
    std::string command = quoted (VIVIRUZ3_RENDER_TOOL);
    for (const auto& argument : arguments)
        command += " " + quoted (argument);
    command += " 2>&1";

    RunResult result;
    auto* pipe = popen (command.c_str(), "r");
    if (pipe == nullptr)
        return result;

    char buffer[512];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
        result.output += buffer;

    const auto status = pclose (pipe);
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return result;
}

int printedLatency (const std::string& output)
{
    std::smatch match;
    return std::regex_search (output, match, std::regex ("latency: (-?[0-9]+) samples")) ? std::stoi (match[1]) : -1;
}

// A 16-bit PCM file written byte by byte, independent of the tool's own writer.
void writePcm16 (const std::string& path, const std::vector<std::int16_t>& interleaved, int channels, int sampleRate)
{
    const auto dataSize = (std::uint32_t) (interleaved.size() * 2);
    std::string bytes = "RIFF";
    const auto put = [&bytes] (std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
    };

    put (36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put (16, 4);
    put (1, 2);
    put ((std::uint32_t) channels, 2);
    put ((std::uint32_t) sampleRate, 4);
    put ((std::uint32_t) (sampleRate * channels * 2), 4);
    put ((std::uint32_t) (channels * 2), 2);
    put (16, 2);
    bytes += "data";
    put (dataSize, 4);
    for (const auto sample : interleaved)
        put ((std::uint16_t) sample, 2);

    std::ofstream (path, std::ios::binary).write (bytes.data(), (std::streamsize) bytes.size());
}

class RenderToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    const auto run = runRenderTool ({ "--output", output, "knob6=4.5", "knob16=1.5", "dswitcH power=1", "os=2x" });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_NE (run.output.find ("set: \"os\" (OverSampling) = 1"), std::string::npos) << run.output;
    EXPECT_GT (printedLatency (run.output), 0) << "2x oversampling delays the signal\n" << run.output;
    EXPECT_TRUE (std::regex_search (run.output, std::regex ("peak: -?[0-9]+\\.[0-9]{2} dBFS"))) << run.output;

    ASSERT_TRUE (std::filesystem::exists (output));
    const auto rendered = readWavFile (output);
    EXPECT_EQ (rendered.sampleRate, 48000.0);
    ASSERT_EQ (rendered.channels.size(), 2u);
    EXPECT_EQ (rendered.numFrames(), 4u * 48000u);
}

// With the power switch off the plug-in passes audio untouched, so what comes out is what the tool read.
TEST_F (RenderToolTest, PassesA16BitMonoFileThroughUntouchedWithPowerOff)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 1000; ++i)
        samples.push_back ((std::int16_t) ((i * 97) % 65536 - 32768));

    const auto input = file ("pcm16.wav");
    const auto output = file ("pcm16-out.wav");
    writePcm16 (input, samples, 1, 44100);

    const auto run = runRenderTool ({ "-i", input, "-o", output, "--block", "100", "poweR power=off" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (printedLatency (run.output), 0) << run.output;

    const auto rendered = readWavFile (output);
    EXPECT_EQ (rendered.sampleRate, 44100.0);
    ASSERT_EQ (rendered.channels.size(), 1u);
    ASSERT_EQ (rendered.numFrames(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ (rendered.channels[0][i], (float) samples[i] / 32768.0f) << "frame " << i;
}

TEST_F (RenderToolTest, EitherFactoryGivesTheSameResult)
{
    const auto viaPrefix = file ("prefix.wav");
    const auto viaJuce = file ("juce.wav");
    ASSERT_EQ (runRenderTool ({ "-o", viaPrefix, "knob5=3" }).exitCode, 0);
    ASSERT_EQ (runRenderTool ({ "-o", viaJuce, "knob5=3", "--entry", "JuceAUFactory" }).exitCode, 0);

    EXPECT_EQ (readWavFile (viaPrefix).channels, readWavFile (viaJuce).channels);
}

TEST_F (RenderToolTest, HelpDescribesTheCommandLine)
{
    const auto run = runRenderTool ({ "--help" });
    EXPECT_EQ (run.exitCode, 0);
    for (const auto* option : { "--input", "--output", "--plugin", "--block", "--entry", "--list", "ID=VALUE" })
        EXPECT_NE (run.output.find (option), std::string::npos) << option;
}

//==============================================================================
// Mistakes on the command line stop the tool with a message and write nothing.
struct BadCommandLine
{
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

class RenderToolRefusalTest : public RenderToolTest, public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P (RenderToolRefusalTest, ExitsWithAMessage)
{
    const auto output = file ("refused.wav");
    auto arguments = GetParam().arguments;
    arguments.insert (arguments.begin(), { "--output", output });

    const auto run = runRenderTool (arguments);
    EXPECT_EQ (run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_NE (run.output.find (GetParam().message), std::string::npos) << run.output;
    EXPECT_FALSE (std::filesystem::exists (output));
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderToolRefusalTest, ::testing::Values (
    BadCommandLine { { "bogus=1" },                      2, "no parameter has the ID \"bogus\"" },
    BadCommandLine { { "poweR  power=1" },               2, "no parameter has the ID" },
    BadCommandLine { { "knob6=40" },                     2, "takes values from -10 to 10" },
    BadCommandLine { { "--block", "0" },                 2, "block size" },
    BadCommandLine { { "--entry", "createPluginFilter" }, 2, "the entry must be" },
    BadCommandLine { { "--frobnicate" },                 2, "unknown argument" },
    BadCommandLine { { "--input", "/nonexistent/in.wav" }, 1, "cannot open" },
    BadCommandLine { { "--plugin", "/nonexistent/lib.so" }, 1, "cannot load" }));
