// Building the preset box's menu (refreshMenu, as at every refresh of the window: the folder walk of the menu's
// model, then the popup menu drawn from it) for large preset folders: 20,000 presets in one folder, and 1,000
// folders nested one inside the next with a preset in each. Prints the wall-clock time of one build.
#include "editor/PresetBox.h"
#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int flatPresets = 20000;
constexpr int nestedFolders = 1000;

juce::File folderInHome (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
}

// Names of mixed case, created in an order unlike the sorted one.
juce::File flatFolder()
{
    const auto folder = folderInHome ("flat");

    if (! folder.isDirectory())
    {
        folder.createDirectory();
        juce::Random random (7);

        for (int i = 0; i < flatPresets; ++i)
            folder.getChildFile ((random.nextBool() ? "Preset " : "preset ") + juce::String (random.nextInt (1000000))
                                 + " " + juce::String (i) + ".rcp").create();
    }

    return folder;
}

// One-letter names keep the deepest path within the system's path length limit.
juce::File nestedFolder()
{
    const auto root = folderInHome ("nested");

    if (! root.isDirectory())
    {
        auto folder = root;

        for (int depth = 0; depth < nestedFolders; ++depth)
        {
            folder = folder.getChildFile ("n");
            folder.createDirectory();
            folder.getChildFile ("p.rcp").create();
        }
    }

    return root;
}

void buildMenu (benchmark::State& state, const juce::File& folder)
{
    ReruderezAudioProcessor processor;
    ProcessorPresetManager manager (processor, *processor.apvts, folder);
    folder.getChildFile ("Default.rcp").deleteFile();
    PresetBox box (manager);

    for (auto _ : state)
        box.refreshMenu();

    state.counters["presets"] = manager.presetFiles.size();
}

void presetMenuFlat (benchmark::State& state) { buildMenu (state, flatFolder()); }
void presetMenuNested (benchmark::State& state) { buildMenu (state, nestedFolder()); }
} // namespace

BENCHMARK (presetMenuFlat)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (presetMenuNested)->Unit (benchmark::kMillisecond)->UseRealTime();
