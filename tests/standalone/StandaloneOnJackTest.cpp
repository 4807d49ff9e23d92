// The Standalone and JACK: the device types that it offers, and the app itself playing through a JACK server
// that each test starts on the dummy driver (no sound card needed) under a name of its own.
#include "SpawnedProcess.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

// Waits until the condition holds or the limit has passed: a guard against hangs, not a speed check.
template <typename Condition>
bool waitFor (Condition&& condition, std::chrono::milliseconds limit)
{
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (20ms);
    }

    return condition();
}

std::string inHome (const char* fileName)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fileName).getFullPathName().toStdString();
}

// Every JACK client of this process and of the programs it starts, the framework's included, talks to the
// server of this name and never starts one of its own.
std::string useServerNamed (const std::string& name)
{
    setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    return name;
}

// A client of ours: plays a 1 kHz tone from "feed" and counts the blocks in which "listen" hears sound.
class SignalProbe
{
public:
    SignalProbe()
    {
        // The server takes a moment to accept clients after it starts; keep the library quiet meanwhile.
        jack_set_error_function ([] (const char*) {});
        jack_set_info_function ([] (const char*) {});
        waitFor ([this] { return (client = jack_client_open ("viviruz3-probe", JackNoStartServer, nullptr)) != nullptr; }, 10s);

        if (client == nullptr)
            return;

        feed = jack_port_register (client, "feed", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        listen = jack_port_register (client, "listen", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (client, process, this);
        jack_activate (client);
    }

    ~SignalProbe()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    bool isConnected() const { return client != nullptr && feed != nullptr && listen != nullptr; }

    bool hasPort (const char* name) const { return jack_port_by_name (client, name) != nullptr; }

    // True once connected, also when it was already.
    bool connect (const char* source, const char* destination) const
    {
        const auto result = jack_connect (client, source, destination);
        return result == 0 || result == EEXIST;
    }

    std::atomic<int> blocksHeard { 0 };

private:
    static int process (jack_nframes_t numFrames, void* self)
    {
        auto& probe = *static_cast<SignalProbe*> (self);
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.feed, numFrames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.listen, numFrames));
        constexpr auto twoPi = juce::MathConstants<double>::twoPi;
        const auto step = twoPi * 1000.0 / (double) jack_get_sample_rate (probe.client);
        float peak = 0.0f;

        for (jack_nframes_t n = 0; n < numFrames; ++n)
        {
            out[n] = 0.25f * (float) std::sin (probe.phase);
            probe.phase = std::fmod (probe.phase + step, twoPi);
            peak = std::max (peak, std::abs (in[n]));
        }

        if (peak > 0.05f)
            probe.blocksHeard.fetch_add (1);

        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* feed = nullptr;
    jack_port_t* listen = nullptr;
    double phase = 0.0;
};

class StandaloneOnJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.started());
        ASSERT_TRUE (probe.isConnected()) << server.output();
    }

    // What the Standalone reads when it starts, in its own settings file: JACK with the server's "system"
    // ports on both sides, and the input not muted (it mutes it by default against feedback).
    static void writeStandaloneSettings()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Viviruz3";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";

        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioInputDeviceName", "system");
        setup.setAttribute ("audioOutputDeviceName", "system");

        juce::PropertiesFile settings (options);
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("shouldMuteInput", false);
        ASSERT_TRUE (settings.save());
    }

    const std::string serverName = useServerNamed ("viviruz3-test-" + std::to_string (getpid()));
    SpawnedProcess server { { VIVIRUZ3_JACKD, "--no-realtime", "--name", serverName,
                              "-d", "dummy", "--rate", "48000", "--period", "256", "--wait", "5333" },
                            inHome ("jackd.log") };
    SignalProbe probe;
};
} // namespace

// ALSA stays first, so it remains the default where it has devices.
TEST_F (StandaloneOnJack, OffersJackNextToAlsa)
{
    juce::AudioDeviceManager devices;
    juce::StringArray typeNames;
    juce::AudioIODeviceType* jack = nullptr;

    for (auto* type : devices.getAvailableDeviceTypes())
    {
        typeNames.add (type->getTypeName());
        if (type->getTypeName() == "JACK")
            jack = type;
    }

    EXPECT_EQ (typeNames.joinIntoString (", "), "ALSA, JACK");
    ASSERT_NE (jack, nullptr);
    EXPECT_TRUE (jack->getDeviceNames (false).contains ("system")) << "the running server's ports";
}

TEST_F (StandaloneOnJack, StandaloneOpensTheJackDeviceAndProcessesBlocks)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the Standalone needs a display: run under xvfb-run";

    ASSERT_NO_FATAL_FAILURE (writeStandaloneSettings());
    SpawnedProcess app ({ VIVIRUZ3_STANDALONE }, inHome ("standalone.log"));
    ASSERT_TRUE (app.started());

    // Its ports appear when it creates the JACK device.
    ASSERT_TRUE (waitFor ([&] { return probe.hasPort ("Viviruz3:out_1") || ! app.isRunning(); }, 30s));
    ASSERT_TRUE (app.isRunning()) << app.output();
    ASSERT_TRUE (probe.hasPort ("Viviruz3:in_1") && probe.hasPort ("Viviruz3:in_2")) << app.output();

    // JACK refuses connections to a client until it is activated, which the app does when it opens the device.
    EXPECT_TRUE (waitFor ([&]
    {
        return probe.connect ("viviruz3-probe:feed", "Viviruz3:in_1")
            && probe.connect ("viviruz3-probe:feed", "Viviruz3:in_2")
            && probe.connect ("Viviruz3:out_1", "viviruz3-probe:listen");
    }, 10s)) << app.output();

    // The tone comes back through the plug-in only while the app's device processes blocks.
    EXPECT_TRUE (waitFor ([&] { return probe.blocksHeard.load() >= 20; }, 10s))
        << probe.blocksHeard.load() << " blocks heard\n" << app.output();
    EXPECT_TRUE (app.isRunning());
}
