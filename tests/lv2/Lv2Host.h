#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A small LV2 host on lilv, as DAWs outside the framework are: it maps URIs, offers the options and bounded
// block length that the plug-in requires, sends patch:Set messages and reads what the plug-in writes to
// its notification port.
namespace Lv2Host
{
// One patch:Set: the parameter's property URI and its value in the parameter's own units.
struct PatchSet
{
    std::string property;
    float value;
};

class UridMap
{
public:
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid);

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle self, const char* uri)
                                    { return static_cast<UridMap*> (self)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle self, LV2_URID urid)
                                        { return static_cast<UridMap*> (self)->unmap (urid); } };

private:
    std::mutex lock;
    std::map<std::string, LV2_URID> urids;
    std::vector<std::string> uris;
};

// The lilv world with one bundle loaded, and the features that every instance gets.
class World
{
public:
    World (const std::string& bundlePath, const std::string& pluginUri, int blockSize);
    ~World();

    World (const World&) = delete;
    World& operator= (const World&) = delete;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    const int blockSize;

    const LV2_Feature* const* features() const { return featureList.data(); }

private:
    int32_t minBlockLength = 1, maxBlockLength, sequenceSize = 1 << 16;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> featureList;
};

class Instance
{
public:
    explicit Instance (World& world, double sampleRate = 48000.0);
    ~Instance();

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool isValid() const { return instance != nullptr; }
    void activate();

    // Runs one block of the input channels (silence unless a test fills them) after sending the given messages;
    // returns the patch:Set messages that the plug-in wrote to its notification port during that block.
    std::vector<PatchSet> run (const std::vector<PatchSet>& messages = {});

    // The two input channels, one block long each, and what the last run wrote to the two outputs.
    std::vector<float>& input (int channel) { return audio[(size_t) channel]; }
    const std::vector<float>& output (int channel) const { return audio[2 + (size_t) channel]; }

    // The plug-in's state as a host saves it in a session (Turtle text), and back.
    std::string saveState();
    bool restoreState (const std::string& savedState);

private:
    void connect (const char* symbol, void* data);

    World& host;
    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge {};
    std::vector<uint64_t> controlIn, notifyOut;  // 64-bit words keep the atoms aligned
    std::vector<std::vector<float>> audio;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    bool active = false;
};
} // namespace Lv2Host
