/*
 * Hosts one LV2 plug-in through lilv so tests can drive it as an outside host does. UridMap hands
 * out URIDs and maps them back. World loads the bundle and the plug-in's description and builds
 * the options array and null-terminated feature list that every instantiation and state call
 * receives. Instance connects each port to its own buffer, forges patch:Set messages into the
 * control sequence before each block, and reads patch:Set objects back from the notification
 * sequence. Construct a World, then an Instance, check isValid, activate, then run. Instances
 * borrow the World's map and features, so the World must outlive them.
 */
#include "Lv2Host.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cstring>

namespace Lv2Host
{
LV2_URID UridMap::map (const char* uri)
{
    const std::lock_guard<std::mutex> guard (lock);
    // emplace never overwrites, so a repeated URI keeps its first URID. The size is read before
    // push_back, so numbering starts at 1 and 0 stays free as the LV2 'no URID' value: the first
    // new URI gets 1, the second gets 2, and the first again gets 1.
    const auto [it, added] = urids.emplace (uri, (LV2_URID) uris.size() + 1);
    if (added)
        uris.push_back (uri);
    return it->second;
}

const char* UridMap::unmap (LV2_URID urid)
{
    const std::lock_guard<std::mutex> guard (lock);
    // URID 0 and any number never handed out give nullptr rather than an out-of-range index.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

//==============================================================================
World::World (const std::string& bundlePath, const std::string& pluginUri, int blockSizeIn)
    : world (lilv_world_new()), blockSize (blockSizeIn), maxBlockLength (blockSizeIn)
{
    // lilv takes a bundle as a file URI that ends in a slash; the parameter descriptions are in the files
    // that the bundle's manifest points to, which lilv reads only when asked.
    auto* bundle = lilv_new_file_uri (world, nullptr, (bundlePath + "/").c_str());
    lilv_world_load_bundle (world, bundle);
    lilv_node_free (bundle);

    auto* uri = lilv_new_uri (world, pluginUri.c_str());
    lilv_world_load_resource (world, uri);
    // plugin stays null when the URI is not in the loaded bundle; Instance then never instantiates
    // and isValid is false.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);

    const auto intType = urids.map (LV2_ATOM__Int);
    // Each option points at a member field, so the fields must live as long as the World, which is
    // why it cannot be copied. The all-zero entry ends the array. maxBlockLength equals the block
    // size that every run uses.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    // featureList below takes pointers into this vector, so it must not grow after this point or
    // those pointers would dangle.
    featureStorage = {
        { LV2_URID__map, &urids.mapFeature },
        { LV2_URID__unmap, &urids.unmapFeature },
        { LV2_OPTIONS__options, options.data() },
        { LV2_BUF_SIZE__boundedBlockLength, nullptr },
    };

    for (auto& feature : featureStorage)
        featureList.push_back (&feature);
    // LV2 feature arrays end with a null pointer.
    featureList.push_back (nullptr);
}

World::~World()
{
    // Frees the plugin description too, since plugin belongs to the world.
    lilv_world_free (world);
}

//==============================================================================
Instance::Instance (World& worldIn, double sampleRate)
    : host (worldIn),
      instance (host.plugin != nullptr ? lilv_plugin_instantiate (host.plugin, sampleRate, host.features()) : nullptr),
      controlIn (1024),
      notifyOut (1 << 13),
      audio (4, std::vector<float> ((size_t) host.blockSize, 0.0f))
{
    // Covers both a missing plugin and a failed instantiation; the object stays inert and isValid
    // reports false.
    if (instance == nullptr)
        return;

    lv2_atom_forge_init (&forge, &host.urids.mapFeature);

    // audio[0] and audio[1] are the inputs, audio[2] and audio[3] the outputs, matching input()
    // and output().
    connect ("audio_in_1", audio[0].data());
    connect ("audio_in_2", audio[1].data());
    connect ("audio_out_1", audio[2].data());
    connect ("audio_out_2", audio[3].data());
    connect ("in", controlIn.data());
    connect ("out", notifyOut.data());
    connect ("latency", &latency);
    connect ("freeWheeling", &freeWheeling);
    connect ("enabled", &enabled);
}

Instance::~Instance()
{
    if (instance == nullptr)
        return;

    // Deactivate only what activate() started.
    if (active)
        lilv_instance_deactivate (instance);

    lilv_instance_free (instance);
}

void Instance::connect (const char* symbol, void* data)
{
    auto* node = lilv_new_string (host.world, symbol);
    const auto* port = lilv_plugin_get_port_by_symbol (host.plugin, node);
    lilv_node_free (node);

    if (port == nullptr)
    {
        // A port that we cannot connect would be written through a null pointer: treat as not loaded.
        lilv_instance_free (instance);
        instance = nullptr;
        return;
    }

    lilv_instance_connect_port (instance, lilv_port_get_index (host.plugin, port), data);
}

void Instance::activate()
{
    lilv_instance_activate (instance);
    active = true;
}

std::vector<PatchSet> Instance::run (const std::vector<PatchSet>& messages)
{
    auto& urids = host.urids;
    const auto patchSet = urids.map (LV2_PATCH__Set);
    const auto propertyKey = urids.map (LV2_PATCH__property);
    const auto valueKey = urids.map (LV2_PATCH__value);

    // The buffer size is given in bytes: 1024 words of 8 bytes make 8192. The sequence head uses
    // unit 0, and each message below is an event at frame 0 of the block.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()), controlIn.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& message : messages)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, propertyKey);
        // Mapping here also assigns a URID to a property URI the map has not seen before.
        lv2_atom_forge_urid (&forge, urids.map (message.property.c_str()));
        lv2_atom_forge_key (&forge, valueKey);
        lv2_atom_forge_float (&forge, message.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);

    // Before each run an output sequence port holds an empty chunk the size of its buffer.
    auto* notifications = reinterpret_cast<LV2_Atom_Sequence*> (notifyOut.data());
    // 8192 words of 8 bytes are 65536 bytes; minus the 8-byte atom header, that gives 65528 bytes
    // of room.
    notifications->atom.type = urids.map (LV2_ATOM__Chunk);
    notifications->atom.size = (uint32_t) (notifyOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));

    lilv_instance_run (instance, (uint32_t) host.blockSize);

    std::vector<PatchSet> written;
    // A plug-in that wrote nothing valid leaves the chunk type in place, and the result is empty.
    if (notifications->atom.type != urids.map (LV2_ATOM__Sequence))
        return written;

    const auto objectType = urids.map (LV2_ATOM__Object);
    const auto uridType = urids.map (LV2_ATOM__URID);
    const auto floatType = urids.map (LV2_ATOM__Float);

    LV2_ATOM_SEQUENCE_FOREACH (notifications, event)
    {
        if (event->body.type != objectType)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, propertyKey, &property, valueKey, &value, 0);

        // Only a URID property with a float value is kept; any other patch:Set is dropped
        // silently.
        if (property != nullptr && property->type == uridType && value != nullptr && value->type == floatType)
            written.push_back ({ urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                                 reinterpret_cast<const LV2_Atom_Float*> (value)->body });
    }

    return written;
}

std::string Instance::saveState()
{
    // Stores the enabled and freeWheeling port values as floats; any other port gets size and type
    // 0 and nullptr, which keeps it out of the saved state.
    const auto portValue = [] (const char* symbol, void* user, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& self = *static_cast<Instance*> (user);
        *size = sizeof (float);
        *type = self.host.urids.map (LV2_ATOM__Float);

        if (std::strcmp (symbol, "enabled") == 0)
            return &self.enabled;

        if (std::strcmp (symbol, "freeWheeling") == 0)
            return &self.freeWheeling;

        *size = 0;
        *type = 0;
        return nullptr;
    };

    auto* state = lilv_state_new_from_instance (host.plugin, instance, &host.urids.mapFeature,
                                                nullptr, nullptr, nullptr, nullptr, portValue, this,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, host.features());
    if (state == nullptr)
        return {};

    auto* text = lilv_state_to_string (host.world, &host.urids.mapFeature, &host.urids.unmapFeature, state,
                                       "urn:viviruz3:saved-session", nullptr);
    lilv_state_free (state);

    // A null text becomes an empty string, which callers treat as a failed save.
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    return result;
}

bool Instance::restoreState (const std::string& savedState)
{
    auto* state = lilv_state_new_from_string (host.world, &host.urids.mapFeature, savedState.c_str());
    if (state == nullptr)
        return false;

    // true reports only that the text parsed; this call returns nothing to check.
    lilv_state_restore (state, instance, nullptr, nullptr, 0, host.features());
    lilv_state_free (state);
    return true;
}
} // namespace Lv2Host
