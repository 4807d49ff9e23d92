// processBlock at 48 kHz, stereo, every stage and the drive on, for each oversampling choice, in
// 512-sample blocks and in the 64-sample blocks of low-latency hosts. Prints nanoseconds per sample
// frame and the real-time factor (seconds of audio per second of CPU time).
#include "engine/PluginProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;

// Reads the calling thread's CPU time, so work on other threads and time spent descheduled are not
// counted.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

void setParameter (ReruderezAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.apvts->getParameter (id);
    // Values are given in the parameter's own units and normalised here.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void processBlock (benchmark::State& state)
{
    const auto choice = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    ReruderezAudioProcessor processor;
    for (auto* id : { "dswitcH power", "lcutswitcH power", "lswitcH power", "mswitcH power", "hswitcH power", "aswitcH power" })
        setParameter (processor, id, 1.0f);
    for (auto* id : { "knob5", "knob6", "knob7", "knob8" })
        setParameter (processor, id, 4.0f);
    setParameter (processor, "knob16", 1.5f);
    setParameter (processor, "knob15", 80.0f);
    // Picks the oversampling choice under test by its index, 0 to 3.
    setParameter (processor, "os", static_cast<float> (choice));

    // The processor must know the block size before prepareToPlay, as a host would set it.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    // Uniform noise in −0.5 to 0.5 on both channels, fixed by seed 1 so every run processes the
    // same signal.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < blockSize; ++n)
            source.setSample (ch, n, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    juce::MidiBuffer midi;
    const auto started = threadCpuSeconds();

    for (auto _ : state)
    {
        // Each iteration restarts from the same input rather than feeding the previous output back
        // in.
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto cpuSeconds = threadCpuSeconds() - started;
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_frame"] = cpuSeconds * 1.0e9 / frames;
    // For example, 1000 blocks of 512 frames is 512,000 frames, about 10.67 s of audio; if that
    // took 1 s of CPU, the factor is about 10.67 and ns_per_frame about 1953.
    state.counters["x_realtime"] = (frames / sampleRate) / cpuSeconds;
    state.SetLabel (processor.oversamplingChoices[choice].toStdString()
                    + ", latency " + std::to_string (processor.getLatencySamples()));
}
} // namespace

BENCHMARK (processBlock)->ArgNames ({ "os", "block" })->ArgsProduct ({ { 0, 1, 2, 3 }, { 512, 64 } })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Runs with its own home folder and gives exit code 2 when that folder could not be made.
    const TemporaryHome home ("viviruz3-bench-home");
    if (! home.exists())
        return 2;

    benchmark::Initialize (&argc, argv);

    {
        // The JUCE initialiser lives only for the runs, so JUCE shuts down before the benchmark
        // library does.
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
    }

    benchmark::Shutdown();
    return 0;
}
